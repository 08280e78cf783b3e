// The keyboard data object's apply: the command blocks over the keyboard transport.
#include "device/function_codes.h"
#include "device/hid_dev.h"
#include "device/keyboard_protocol.h"

namespace quobel {

namespace {
// Any transport id other than these two yields no handle.
HidHandle KeyboardHandleOf(CDrv642& drv, std::uint8_t id) {
    return id == kKbRequestId ? drv.CmdHandle() : id == kKbBlockId ? drv.DeviceHandle() : nullptr;
}
}  // namespace

// desc lives in this frame and is shared by reference: the setup callback fills it from the
// configuration and the verify callback reads it.
VerifyResult CDev642::Verify(const ProfileData& profile) {
    CDrv642& drv = *m_pKb;
    KeyboardProtoDesc desc;
    return RunVerify([&drv](std::uint8_t id) { return KeyboardHandleOf(drv, id); },
                     [&](const Config& cfg, ApplyEnv&) { desc = KeyboardDescOf(cfg); },
                     [&](const ApplyEnv& env) { return VerifyKeyboard(env, desc, profile); });
}

// Besides filling desc, setup installs the codec that turns a KeyInfo into a hardware code,
// looking up macros by reference; reset is passed through to ApplyKeyboard.
int CDev642::ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress, std::uint32_t flags,
                          ClosingPauses* closing) {
    CDrv642& drv = *m_pKb;
    KeyboardProtoDesc desc;
    return RunApply(
        macros, closing,
        [&drv](std::uint8_t id) { return KeyboardHandleOf(drv, id); },
        [&](const Config& cfg, ApplyEnv& env) {
            desc = KeyboardDescOf(cfg);
            env.codec.code = [&](const KeyInfo& k) { return keyboard::keyinfo_to_hardware_code(k, macros); };
        },
        [&](const ApplyEnv& env, std::int32_t& reset) {
            return ApplyKeyboard(env, desc, profile, progress, flags, reset);
        });
}

}  // namespace quobel
