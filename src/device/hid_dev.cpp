/*
 * Holds the apply and read-back skeleton shared by every device data object, plus the mouse's
 * profile amendment and the per-kind default filling. RunApply builds a DrvReportIo over the
 * driver with the caller's handle resolver and copies the environment and description under the
 * description lock. It then runs the encoder outside that lock with a snapshot of bReset.
 * RunVerify reuses RunApply with no macros and no closing pauses, and returns the check's result.
 */
#include "device/hid_dev.h"

#include <utility>

#include "device/apply_flags.h"
#include "device/macro_slots.h"
#include "device/mouse_protocol.h"
#include "profile/profile_defaults.h"

namespace quobel {

ProfileChange CHidDev::Amendment(std::uint32_t) const { return {}; }

// Only the CJ_1 variant with the general flag set gets a change; a variant of any other value (or
// none) compares unequal. The lambda captures copies, so it can run later on another thread.
ProfileChange CDev5307::Amendment(std::uint32_t flags) const {
    const auto v = MouseVariantOf(m_nType);
    if (v != MouseVariant::CJ_1 || (flags & kMsApplyGeneral) == 0) return {};
    return [v = *v, flags](ProfileData& p) { AmendMouseProfile(p, v, flags); };
}

int CHidDev::ApplySetting(ProfileData& profile, ProgressSink* progress, std::uint32_t flags) {
    // Without a macro list the apply runs with an empty one.
    MacroList macros = m_pMacros != nullptr ? MacrosOf(profile, *m_pMacros) : MacroList{};
    return ApplySetting(profile, macros, progress, flags, nullptr);
}

int CHidDev::RunApply(MacroList& macros, ClosingPauses* closing, DrvReportIo::HandleOf handles,
                      const TakeDescription& take, const RunEncoder& run) {
    CHidDrv& drv = *m_pDrv;
    // Without a configuration nothing is exchanged and the apply returns 0.
    if (drv.Env().cfg == nullptr) return 0;
    DrvReportIo io(drv, std::move(handles));
    ApplyEnv env;
    {
        const std::unique_lock lock = drv.LockDescription();
        env = EnvOf(drv, io, &macros);
        env.closing = closing;
        // Runs under the lock so a sensor switch during discovery cannot change the description
        // while it is copied.
        take(*drv.Env().cfg, env);
    }
    // If the window stores another value during the run, the compare-exchange fails and the
    // window's value stays.
    std::int32_t before = bReset.load();
    std::int32_t reset = before;
    const int result = run(env, reset);
    // Stored back only when consumed, and not over a reset the window set meanwhile.
    if (reset != before) (void)bReset.compare_exchange_strong(before, reset);
    return result;
}

VerifyResult CHidDev::RunVerify(DrvReportIo::HandleOf handles, const TakeDescription& take, const RunCheck& check) {
    MacroList none;  // a read-back packs no macros
    // Returned as is when RunApply stops before the check runs (no configuration).
    VerifyResult result{VerifyState::Failed, {}, "no configuration"};
    (void)RunApply(none, nullptr, std::move(handles), take, [&](const ApplyEnv& env, std::int32_t&) {
        result = check(env);
        return 1;
    });
    return result;
}

void CDev5307::FillDefaults(ProfileData& profile) { FillMsDefaults(profile, *m_pDrv->Env().cfg); }
void CDev642::FillDefaults(ProfileData& profile) { FillKbDefaults(profile, *m_pDrv->Env().cfg); }
void CDevPad::FillDefaults(ProfileData& profile) { FillPadDefaults(profile, *m_pDrv->Env().cfg); }

}  // namespace quobel
