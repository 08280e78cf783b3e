// The mouse data object's apply: the mouse blocks over the mouse transport.
#include <span>
#include <vector>

#include "device/function_codes.h"
#include "device/hid_dev.h"
#include "device/mouse_protocol.h"

namespace quobel {

namespace {
// Each of the three mouse transport ids has its own handle; any other id yields none.
HidHandle MouseHandleOf(CDrv5307& drv, std::uint8_t id) {
    switch (id) {
    case kMouseGeneralId: return drv.GeneralHandle();
    case kMouseMatrixId: return drv.MatrixHandle();
    case kMouseModeId: return drv.ModeHandle();
    default: return nullptr;
    }
}
}  // namespace

// Same shape as the keyboard verify: setup writes desc by reference and the verify callback reads
// it.
VerifyResult CDev5307::Verify(const ProfileData& profile) {
    CDrv5307& drv = *m_pMs;
    MouseProtoDesc desc;
    return RunVerify([&drv](std::uint8_t id) { return MouseHandleOf(drv, id); },
                     [&](const Config& cfg, ApplyEnv&) { desc = MouseDescOf(cfg); },
                     [&](const ApplyEnv& env) { return VerifyMouse(env, desc, profile); });
}

int CDev5307::ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress, std::uint32_t flags,
                           ClosingPauses* closing) {
    CDrv5307& drv = *m_pMs;
    MouseProtoDesc desc;
    // Filled during setup and read by the codec through a reference, so it must outlive the
    // RunApply call, which it does as a local of this frame.
    std::vector<std::uint8_t> lock_codes;
    return RunApply(
        macros, closing,
        [&drv](std::uint8_t id) { return MouseHandleOf(drv, id); },
        [&](const Config& cfg, ApplyEnv& env) {
            desc = MouseDescOf(cfg);
            const std::span<const std::uint8_t> codes = mouse::DpiLockCodes(cfg);
            // Copied into the vector owned by this frame so the codec reads its own list of lock
            // codes rather than the span.
            lock_codes.assign(codes.begin(), codes.end());
            env.codec.code = [&](const KeyInfo& k) { return mouse::keyinfo_to_hardware_code(k, macros, lock_codes); };
        },
        [&](const ApplyEnv& env, std::int32_t& reset) {
            // Unlike the keyboard apply, the mouse apply also receives m_pPointer.
            return ApplyMouse(env, desc, profile, progress, flags, reset, m_pPointer);
        });
}

}  // namespace quobel
