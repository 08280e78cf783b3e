#include "device/pad_protocol.h"

#include "base/bytes.h"
#include "base/log.h"
#include "device/progress.h"

namespace quobel {

namespace {

// General block (P) byte offsets.
constexpr std::size_t kEffectByte = 2;
constexpr std::size_t kSpeedByte = 3;   // high nibble: brightness code; low: speed
constexpr std::size_t kCountByte = 4;   // colour count or direction flag
constexpr std::size_t kColours = 5;     // P5..P25: seven colour triples

std::uint32_t BrightCode(std::int32_t bright) {
    switch (bright) {
    case 32: return 1;
    case 80: return 2;
    case 112: return 3;
    default: return 4;
    }
}

}  // namespace

void EncodePadGeneral(std::span<std::uint8_t, kPadGeneralLen> g, const PadProfile& pad) {
    ByteWriter w(g);
    if (pad.nEffect < 0 || pad.nEffect >= kPadEffects) {
        // A stored index outside the table: lighting off rather than a read past it.
        LogPrint("Pad effect index %d out of range", pad.nEffect);
        for (std::size_t i = kEffectByte; i < kPadGeneralLen; ++i) w.u8(i, 0);
        return;
    }
    const LedEffect& e = pad.Effects[pad.nEffect];
    const std::uint32_t code = pad.nEffect == 10 ? 0 : static_cast<std::uint32_t>(pad.nEffect + 1);
    w.u8(kEffectByte, code);
    w.u8(kSpeedByte, (BrightCode(e.nBright) << 4) | (static_cast<std::uint32_t>(e.nSpeed) & 0x0Fu));
    std::uint32_t t = 0;
    for (std::size_t i = kColours; i < kPadGeneralLen; ++i) w.u8(i, 0);
    for (int k = 0; k < 7; ++k) {
        if (((e.dwColorMask >> k) & 1u) == 0) continue;
        const std::size_t at = kColours + 3 * static_cast<std::size_t>(t);
        w.u8(at, Red(e.clr[k]));
        w.u8(at + 1, Green(e.clr[k]));
        w.u8(at + 2, Blue(e.clr[k]));
        ++t;
    }
    std::uint32_t p4 = 0;
    if (code == 4) p4 = t;
    else if (code == 1 || code == 3) p4 = e.nDir == 6 ? 0x80 : 0;
    w.u8(kCountByte, p4);
}

int ApplyPad(const ApplyEnv& env, int nPadFw, const ProfileData& p, ProgressSink* sink) {
    LogPrint("Apply_PAD_STD");
    if (nPadFw != kPadFwStd) return 0;
    if (env.io == nullptr || p.dwProfileID == 0) return 0;
    if (sink == nullptr) LogPrint("hWnd=0");
    if (sink != nullptr) sink->SetPos(20);

    // With GoWithNoDev a failed step is only logged and the apply goes on, but the
    // apply as a whole has failed.
    bool any_failed = false;
    std::array<std::uint8_t, kPadGeneralLen> g{};
    if (const CommandResult r = env.io->GetReport(kPadGeneralId, g); !r) {
        LogPrint("Get general data error, err=0x%x", static_cast<unsigned>(r.err));
        if (!env.bGoWithNoDev) return 0;
        any_failed = true;
    }
    LogHexDump(g, 10, "General(Load): ");
    EncodePadGeneral(g, p.Pad);
    LogPrint("General(Save):-------------");
    LogHexDump(g, 10, nullptr);
    env.Sleep(20);
    if (const CommandResult r = env.io->SetReport(kPadGeneralId, g); !r) {
        LogPrint("Set general data error, err=0x%x", static_cast<unsigned>(r.err));
        if (!env.bGoWithNoDev) return 0;
        any_failed = true;
    }
    PostProgress(sink, 80);
    PostProgress(sink, 100);
    env.ClosingPause(500);
    return any_failed ? 0 : 1;
}

}  // namespace quobel
