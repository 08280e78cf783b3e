// The pad data object's apply: its general block over the pad transport.
#include "device/hid_dev.h"
#include "device/pad_protocol.h"

namespace quobel {

// Only the pad's general report ID resolves to a handle; every other ID gets null. nPadFw starts
// at 0 and is set by reference in the config callback, and VerifyPad reads that value.
VerifyResult CDevPad::Verify(const ProfileData& profile) {
    CDrvPad& drv = *m_pPad;
    int nPadFw = 0;
    return RunVerify([&drv](std::uint8_t id) { return id == kPadGeneralId ? drv.GeneralHandle() : nullptr; },
                     [&](const Config& cfg, ApplyEnv&) { nPadFw = cfg.gVar.nPadFw; },
                     [&](const ApplyEnv& env) { return VerifyPad(env, nPadFw, profile); });
}

// Uses the same handle mapping and firmware capture as Verify. The flags argument is unnamed and
// never read, so the requested blocks do not steer ApplyPad.
int CDevPad::ApplySetting(ProfileData& profile, MacroList& macros, ProgressSink* progress, std::uint32_t,
                          ClosingPauses* closing) {
    CDrvPad& drv = *m_pPad;
    int nPadFw = 0;
    return RunApply(
        macros, closing, [&drv](std::uint8_t id) { return id == kPadGeneralId ? drv.GeneralHandle() : nullptr; },
        [&](const Config& cfg, ApplyEnv&) { nPadFw = cfg.gVar.nPadFw; },
        [&](const ApplyEnv& env, std::int32_t&) { return ApplyPad(env, nPadFw, profile, progress); });
}

}  // namespace quobel
