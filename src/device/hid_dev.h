#pragma once
// Device data objects: one per configured device kind, turning a profile into that
// device's blocks and writing them over its transport.

#include <atomic>
#include <cstdint>
#include <functional>

#include "device/device_report_io.h"
#include "device/hid_drv.h"
#include "device/progress_sink.h"
#include "device/verify.h"
#include "macro/macro_list.h"
#include "platform/pointer.h"
#include "profile/profile_data.h"

namespace quobel {

// A change an apply made to its profile, to be made to the live one too.
using ProfileChange = std::function<void(ProfileData&)>;

// Device type codes of the data objects (the keyboard's and the pad's are fixed).
constexpr std::int32_t kKbTypeCode = 20;
constexpr std::int32_t kPadTypeCode = 40;

class CHidDev {
public:
    // nType: nMsFw, 20 or 40. drv and macros outlive the object.
    CHidDev(std::int32_t nType, CHidDrv* pDrv, MacroList* macros) : m_nType(nType), m_pDrv(pDrv), m_pMacros(macros) {}
    virtual ~CHidDev() = default;
    CHidDev(const CHidDev&) = delete;
    CHidDev& operator=(const CHidDev&) = delete;

    // Resets this device's part of profile to the configured defaults.
    virtual void FillDefaults(ProfileData& profile) = 0;
    // Encodes this device's part of profile (a snapshot owned by the caller) and writes
    // it to the device, with the macros of `macros` (the caller's copies: their slot
    // numbers are set and cleared by this apply). flags select the blocks; progress
    // may be null. Returns 1 when the apply succeeded, 0 otherwise; clears bReset at
    // the end of every apply. With `closing`, the pauses the device needs after the
    // last report are left there for the caller to sleep before the device's next
    // exchange (the apply returns as soon as its last report is written); without, the
    // apply sleeps them before it returns.
    [[nodiscard]] virtual int ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress,
                                           std::uint32_t flags, ClosingPauses* closing) = 0;
    // Reads back the blocks of this device that profile writes and compares them with
    // what it encodes to (device/verify.h); writes nothing.
    [[nodiscard]] virtual VerifyResult Verify(const ProfileData& profile) = 0;
    // The change an apply with these flags makes to the profile it writes (the mouse's
    // forced rate), for the owner of the live profile; self-contained, so it may run
    // later on another thread. Empty when there is none.
    [[nodiscard]] virtual ProfileChange Amendment(std::uint32_t flags) const;
    // The same with copies of the macros profile names from this object's macro list,
    // every pause slept before it returns; only for callers on the thread that edits
    // that list.
    [[nodiscard]] int ApplySetting(ProfileData& profile, ProgressSink* progress, std::uint32_t flags);

    [[nodiscard]] CHidDrv* Drv() const { return m_pDrv; }
    [[nodiscard]] MacroList* Macros() const { return m_pMacros; }

    const std::int32_t m_nType;
    CHidDrv* const m_pDrv;
    // Set by the window after it restored this device's defaults, consumed by the next
    // apply (on the apply thread).
    std::atomic<std::int32_t> bReset{0};

protected:
    // Takes what an apply reads of the configuration, under the description lock
    // (discovery may switch the mouse's sensor on the window's thread meanwhile).
    using TakeDescription = std::function<void(const Config& cfg, ApplyEnv& env)>;
    // Runs the encoder against the environment; it may consume `reset`.
    using RunEncoder = std::function<int(const ApplyEnv& env, std::int32_t& reset)>;
    // The skeleton every ApplySetting shares: 0 without a configuration; otherwise the
    // reports of m_pDrv through `handles`, the environment and the description taken
    // under the lock, then the encoder with bReset (stored back only when it consumed it
    // and nobody changed it meanwhile).
    [[nodiscard]] int RunApply(MacroList& macros, ClosingPauses* closing, DrvReportIo::HandleOf handles,
                               const TakeDescription& take, const RunEncoder& run);
    // The same skeleton for a read-back: the check runs against the environment and
    // leaves bReset alone; without a configuration the check failed.
    using RunCheck = std::function<VerifyResult(const ApplyEnv& env)>;
    [[nodiscard]] VerifyResult RunVerify(DrvReportIo::HandleOf handles, const TakeDescription& take,
                                         const RunCheck& check);

    MacroList* const m_pMacros;
};

class CDev5307 final : public CHidDev {
public:
    CDev5307(std::int32_t nMsFw, CDrv5307* pDrv, MacroList* macros) : CHidDev(nMsFw, pDrv, macros), m_pMs(pDrv) {}
    void FillDefaults(ProfileData& profile) override;
    using CHidDev::ApplySetting;
    [[nodiscard]] int ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress,
                                   std::uint32_t flags, ClosingPauses* closing) override;
    [[nodiscard]] VerifyResult Verify(const ProfileData& profile) override;
    [[nodiscard]] ProfileChange Amendment(std::uint32_t flags) const override;
    [[nodiscard]] CDrv5307* MsDrv() const { return m_pMs; }
    // Where flag 8 writes the pointer settings; null leaves the system's alone.
    void SetSystemPointer(SystemPointer* pointer) { m_pPointer = pointer; }

private:
    CDrv5307* const m_pMs;
    SystemPointer* m_pPointer = nullptr;
};

class CDev642 final : public CHidDev {
public:
    CDev642(CDrv642* pDrv, MacroList* macros) : CHidDev(kKbTypeCode, pDrv, macros), m_pKb(pDrv) {}
    void FillDefaults(ProfileData& profile) override;
    using CHidDev::ApplySetting;
    [[nodiscard]] int ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress,
                                   std::uint32_t flags, ClosingPauses* closing) override;
    [[nodiscard]] VerifyResult Verify(const ProfileData& profile) override;
    [[nodiscard]] CDrv642* KbDrv() const { return m_pKb; }

private:
    CDrv642* const m_pKb;
};

class CDevPad final : public CHidDev {
public:
    CDevPad(CDrvPad* pDrv, MacroList* macros) : CHidDev(kPadTypeCode, pDrv, macros), m_pPad(pDrv) {}
    void FillDefaults(ProfileData& profile) override;
    using CHidDev::ApplySetting;
    [[nodiscard]] int ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress,
                                   std::uint32_t flags, ClosingPauses* closing) override;
    [[nodiscard]] VerifyResult Verify(const ProfileData& profile) override;
    [[nodiscard]] CDrvPad* PadDrv() const { return m_pPad; }

private:
    CDrvPad* const m_pPad;
};

}  // namespace quobel
