/*
 * Encodes a mouse profile and sends it through up to three reports. The general block is read from
 * the device and patched in place with report rate, DPI levels, lighting and per-variant extras.
 * The mode report, with key mode, rates and reset defaults, is sent only for the RV and CJ
 * variants. The matrix block holds the macro memory followed by the button codes. MouseVariantOf
 * picks the variant from nMsFw, which decides the block lengths and which offsets are written.
 * ApplyMouse runs these steps in order after checking the sensor type the device reports against
 * the description. Macro slots are assigned while the button codes are built, and macro buffer ids
 * are reset at the end.
 */
#include "device/mouse_protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "base/log.h"
#include "device/apply_flags.h"
#include "device/function_codes.h"
#include "device/macro_slots.h"
#include "device/progress.h"

namespace quobel {

namespace {

// General block (G) byte offsets.
constexpr std::size_t kRateByte = 0;        // high nibble: report rate (STD)
// The low nibble is the enabled count written by DpiLevels; on a reset STD variants set the high
// nibble to the default level.
constexpr std::size_t kLevelByte = 1;       // low: enabled DPI levels; high: current level
constexpr std::size_t kSensorByte = 2;      // high: sensor type; low: XY separate
// One code per level, or an X and a Y code when XY is separate.
constexpr std::size_t kDpiFirst = 4;        // G4..G19: DPI level codes
constexpr std::size_t kDpiEnd = 20;
constexpr std::size_t kLedByte = 20;        // effect code << 4 | parameter
constexpr std::size_t kLedCountByte = 21;   // colour count or flags
constexpr std::size_t kColourArea = 22;     // colour triples
constexpr std::size_t kColourAreaLen = 21;  // seven triples
// For STD_2 the colour area is 24 bytes, G22..G45; its extra three bytes are always sent as zero.
constexpr std::size_t kColourAreaStd2 = 24; // eight triples, reaching G45
// 2 + 21 = 23 bytes, G20..G42.
constexpr std::size_t kLedLen = kColourArea + kColourAreaLen - kLedByte;  // G20..G42
constexpr std::size_t kDpiColour = 43;      // device colour codes of the DPI levels
constexpr std::size_t kGunByteStd2 = 49;
constexpr std::size_t kBreathByte = 50;     // STD: effect code 12
constexpr std::size_t kFlagsByte = 51;      // RV, CJ: 0x20 | off/breath | gun colour
constexpr std::size_t kDpiOffMask = 52;     // RV_4: disabled DPI levels
constexpr std::size_t kGunModeByte = 58;    // CJ_1
constexpr std::size_t kGunColours = 59;     // CJ_1: seven RGB triples
constexpr std::size_t kGunColoursLen = 21;

// Mode block (M) byte offsets.
constexpr std::size_t kModeKeyMode = 0;
constexpr std::size_t kModeRates = 1;       // M1..M3
constexpr std::size_t kModeDefLevel = 4;
constexpr std::size_t kModeResetBytes = 5;  // M5..M7, set only with the reset

// Matrix block: the button codes of one key mode behind the macro memory.
constexpr std::size_t kButtons = 10;
constexpr std::size_t kModeCodesLen = 4 * kButtons;

std::uint8_t U8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }

bool IsStd(MouseVariant v) { return v == MouseVariant::STD_2 || v == MouseVariant::STD_3; }

// Returns 0 for a DPI value not listed in the description.
std::uint8_t DpiCode(const MouseProtoDesc& d, std::int32_t dpi) {
    for (const DpiStep& s : d.dpiSteps) {
        if (s.nDpi == dpi) return s.byHw;
    }
    return 0;
}

// The listed brightness values map to 1..8 and every other value to 9; used as the lighting
// parameter of effect code 2.
std::uint8_t SpeedTable(std::int32_t bright) {
    switch (bright) {
    case 5: return 1;
    case 21: return 2;
    case 37: return 3;
    case 53: return 4;
    case 69: return 5;
    case 85: return 6;
    case 101: return 7;
    case 117: return 8;
    default: return 9;
    }
}

// Returns 0 for a colour missing from PickColor.
std::uint8_t DpiColourCode(const MouseProtoDesc& d, Colour c) {
    for (const PickColorEntry& e : d.PickColor) {
        if (e.clr == c) return U8(static_cast<std::uint32_t>(e.nCode));
    }
    return 0;
}

// Effect code of the selected lighting effect: 0 is "off".
std::uint8_t EffectCode(const MsProfile& ms) { return ms.nEffect == 11 ? 0 : U8(static_cast<std::uint32_t>(ms.nEffect + 1)); }

void DpiLevels(ByteWriter& w, std::span<std::uint8_t> g, const MsProfile& ms, const MouseProtoDesc& d,
               MouseVariant v) {
    // nMsFw 2 and 3 walk six levels, all others eight.
    const int walked = (d.nMsFw == 2 || d.nMsFw == 3) ? 6 : 8;
    const bool plain = v == MouseVariant::RV_4;
    // Prefill: 0 for RV_4, otherwise 0x80, the off bit, so unused positions read as disabled
    // levels.
    for (std::size_t i = kDpiFirst; i < kDpiEnd; ++i) w.u8(i, plain ? 0x00 : 0x80);
    std::size_t pos = kDpiFirst;
    int enabled = 0;
    auto put = [&](std::uint8_t code, bool off) {
        // Codes past G19 are dropped: eight levels with XY separate give 16 codes, exactly
        // G4..G19.
        if (pos >= kDpiEnd) return;
        // Except for RV_4, bit 7 flags the level off and the low seven bits carry the code.
        w.u8(pos++, plain ? code : ((code & 0x7Fu) | (off ? 0x80u : 0u)));
    };
    for (int i = 0; i < walked; ++i) {
        const DpiLevel& lv = ms.Dpi[i];
        const bool off = lv.bOff != 0;
        put(DpiCode(d, lv.nDpiX), off);
        if (ms.bXYSeparate) put(DpiCode(d, lv.nDpiY), off);
        // RV_4 counts enabled levels in the mask loop, over nDpiNum levels clamped to 0..8, rather
        // than over the walked ones.
        if (!plain && !off) ++enabled;
    }
    if (plain) {
        std::uint8_t mask = 0;
        const int levels = std::clamp(d.nDpiNum, 0, 8);
        for (int j = 0; j < levels; ++j) {
            // Example: levels 2 and 4 off (j = 1 and 3) give the mask 0x0A.
            if (ms.Dpi[j].bOff) mask = U8(mask | (1u << j));
            else ++enabled;
        }
        w.u8(kDpiOffMask, mask);
    }
    // Keeps the high nibble, the current level, as read or as set later by the reset.
    w.u8(kLevelByte, (g[kLevelByte] & 0xF0u) | (static_cast<std::uint32_t>(enabled) & 0x0Fu));
}

void Lighting(ByteWriter& w, const MsProfile& ms, const MouseProtoDesc& d, MouseVariant v) {
    const std::uint8_t c = EffectCode(ms);
    if (ms.nEffect < 0 || ms.nEffect >= kMsEffects) {
        // A stored index outside the table: send the lighting off rather than read past it.
        LogPrint("Mouse effect index %d out of range", ms.nEffect);
        w.u8(kLedByte, 0);
        w.u8(kLedCountByte, 0);
        for (std::size_t i = 0; i < kColourAreaLen; ++i) w.u8(kColourArea + i, 0);
        return;
    }
    const LedEffect& e = ms.Effects[ms.nEffect];
    // Example: nEffect 1 gives code 2, and brightness 37 gives 3 from SpeedTable, so G20 = 0x23.
    // Other codes use the speed's low nibble.
    const std::uint32_t n = c == 2 ? SpeedTable(e.nBright) : (static_cast<std::uint32_t>(e.nSpeed) & 0x0Fu);
    w.u8(kLedByte, (static_cast<std::uint32_t>(c) << 4) | n);

    std::array<std::uint8_t, kColourAreaStd2> area{};
    const std::size_t area_len = v == MouseVariant::STD_2 ? kColourAreaStd2 : kColourAreaLen;
    ByteWriter aw(std::span<std::uint8_t>(area).first(area_len));
    std::uint32_t t = 0;
    // Only colours enabled in dwColorMask are packed, one after another: mask 0b101 puts colours 0
    // and 2 in triples 0 and 1, leaving t = 2.
    for (int k = 0; k < 7; ++k) {
        if (((e.dwColorMask >> k) & 1u) == 0) continue;
        const Colour clr = e.clr[k];
        const std::size_t base = 3 * static_cast<std::size_t>(t);
        aw.u8(static_cast<std::size_t>(d.nGridRGBIndex[0]) + base, Red(clr));
        aw.u8(static_cast<std::size_t>(d.nGridRGBIndex[1]) + base, Green(clr));
        aw.u8(static_cast<std::size_t>(d.nGridRGBIndex[2]) + base, Blue(clr));
        ++t;
    }
    // The whole area is copied, zero tail included, so colour bytes from the read block don't
    // survive.
    for (std::size_t i = 0; i < area_len; ++i) w.u8(kColourArea + i, area[i]);

    std::uint32_t count = 0;
    // Count byte: code 3 sends the colour count; codes 1 and 9 send 0x80 for direction 3; code 8
    // sends 0x80 when colourful, else the count; every other code sends 0.
    switch (c) {
    case 3: count = t; break;
    case 1:
    case 9: count = e.nDir == 3 ? 0x80 : 0; break;
    case 8: count = e.bColorful ? 0x80 : t; break;
    default: count = 0; break;
    }
    w.u8(kLedCountByte, count);
}

void Extras(ByteWriter& w, const ProfileData& p, const MouseProtoDesc& d, MouseVariant v, bool reset) {
    const MsProfile& ms = p.Ms;
    const std::uint8_t c = EffectCode(ms);
    // DPI colour codes: none for STD_2, seven for STD_3 (G43..G49), eight for RV and CJ
    // (G43..G50).
    const int colour_levels = v == MouseVariant::STD_2 ? 0 : v == MouseVariant::STD_3 ? 7 : 8;
    for (int i = 0; i < colour_levels; ++i)
        w.u8(kDpiColour + static_cast<std::size_t>(i), DpiColourCode(d, ms.Dpi[i].clrDpi));

    if (v == MouseVariant::STD_2) w.u8(kGunByteStd2, ms.bGunColor ? 0 : 2);
    if (IsStd(v)) w.u8(kBreathByte, c == 12 ? 1 : 0);
    if (v == MouseVariant::STD_3 && d.nPopByte1 == 3 && d.nHandOft >= 0)
        w.u8(static_cast<std::size_t>(d.nHandOft), (reset || ms.nMode != 1) ? 1 : 2);
    if (!IsStd(v)) {
        // RV_3 treats effect code 0 as off, the other non-STD variants code 12; a match sets flag
        // 0x02.
        const std::uint8_t off_code = v == MouseVariant::RV_3 ? 0 : 12;
        w.u8(kFlagsByte, 0x20u | (c == off_code ? 0x02u : 0u) | (ms.bGunColor ? 0x01u : 0u));
    }
    if (v == MouseVariant::CJ_1) {
        // CJ_1 also sends the gun mode from the profile flag and seven gun colours as RGB triples
        // at G59..G79.
        w.u8(kGunModeByte, (p.dwFlags & kProfileFlagGun) ? 1 : 0);
        for (std::size_t i = 0; i < 7; ++i) {
            w.u8(kGunColours + 3 * i, Red(p.clrGun[i]));
            w.u8(kGunColours + 3 * i + 1, Green(p.clrGun[i]));
            w.u8(kGunColours + 3 * i + 2, Blue(p.clrGun[i]));
        }
    }
}

void Dump(std::span<const std::uint8_t> block, std::size_t from, std::size_t len, std::size_t per_line,
          const char* prefix) {
    // Clamps the dump to the block and prints nothing when the start lies past its end.
    if (from >= block.size()) return;
    LogHexDump(block.subspan(from, std::min(len, block.size() - from)), per_line, prefix);
}

// Builds the ten button codes of key mode `mode` into codes.
void ButtonCodes(const MsProfile& ms, int mode, const MouseProtoDesc& d, const ApplyEnv& env,
                 std::array<std::uint32_t, 10>& codes, MacroSlotAssigner* slots) {
    // All ten positions start disabled; keys without a function or code leave theirs that way.
    codes.fill(kMsCodeDisabled);
    const auto& keys = ms.Keys[mode];
    for (int i = 0; i < 10; ++i) {
        const KeyInfo& k = keys[i];
        if (k.FunID == 0) continue;
        const std::uint32_t code = env.codec.code ? env.codec.code(k) : kNoDeviceCode;
        if (code == kNoDeviceCode) {
            char text[96];
            std::snprintf(text, sizeof text, "Invaild key %d: FunID=0x%x, MacroID=0x%x", i, k.FunID, k.MacroID);
            env.Box("", text);
            continue;
        }
        // nButtonMatrixInx holds a position from 1 to 10; any other value leaves the key unplaced.
        const int p = d.nButtonMatrixInx[static_cast<std::size_t>(i)];
        if (p >= 1 && p <= 10) codes[static_cast<std::size_t>(p - 1)] = code;
    }
    if (d.bKeyCodeHasIndex) {
        // Example: with bKeyCodeHasIndex, 0x01000050 at position 3 becomes 0x01000053; the low
        // nibble carries the position number.
        for (std::uint32_t s = 0; s < 10; ++s) codes[s] = (codes[s] & ~0xFu) | (s + 1);
    }

    // Macro slots, in button order; a macro met again keeps its slot.
    if (slots == nullptr) return;
    for (int i = 0; i < 10; ++i) {
        const KeyInfo& k = keys[i];
        if (FunType(k.FunID) != kFunMacro) continue;
        // The macro target comes from the key's own nMatrixInx, 1-based, not from
        // nButtonMatrixInx.
        const int s = k.nMatrixInx - 1;
        if (s < 0 || s > 9) {
            env.Box("Warning", "Matrix inx warning");
            continue;
        }
        (void)slots->Assign(FunctionOf(k), mode, i, codes[static_cast<std::size_t>(s)]);
    }
}

}  // namespace

// Unknown firmware numbers give no variant, and ApplyMouse then returns 0.
std::optional<MouseVariant> MouseVariantOf(int nMsFw) {
    switch (nMsFw) {
    case 3: return MouseVariant::STD_2;
    case 5:
    case 7: return MouseVariant::RV_3;
    case 8: return MouseVariant::STD_3;
    case 9: return MouseVariant::RV_4;
    case 10: return MouseVariant::CJ_1;
    default: return std::nullopt;
    }
}

const char* MouseVariantName(MouseVariant v) {
    switch (v) {
    case MouseVariant::STD_2: return "Apply_M_STD_5307_2";
    case MouseVariant::STD_3: return "Apply_M_STD_5307_3";
    case MouseVariant::RV_3: return "Apply_M_RV_5307_3";
    case MouseVariant::RV_4: return "Apply_M_RV_5307_4";
    case MouseVariant::CJ_1: return "Apply_M_CJ_5307_1";
    }
    return "";
}

// Only nMsFw 10 (CJ_1) uses the longer general block.
std::size_t MouseGeneralLength(int nMsFw) { return nMsFw == 10 ? kMouseGeneralMax : kMouseGeneralLen; }

std::size_t MouseMatrixLength(int nMsFw) {
    // nMsFw 2, 3 and 8 send the macro area plus one mode's 40 code bytes; the others send
    // kMouseMatrixMax bytes.
    return (nMsFw == 2 || nMsFw == 3 || nMsFw == 8) ? kMouseMacroArea + kModeCodesLen : kMouseMatrixMax;
}

// Example: 0x500 gives 3; an unlisted rate code gives `other`.
std::uint8_t RateNumber(std::uint32_t rate_code, std::uint8_t other) {
    switch (rate_code) {
    case 0x125: return 1;
    case 0x250: return 2;
    case 0x500: return 3;
    case 0x1000: return 4;
    default: return other;
    }
}

void EncodeMouseGeneral(std::span<std::uint8_t> g, const ProfileData& p, const MouseProtoDesc& d,
                        MouseVariant v, bool reset) {
    ByteWriter w(g);
    const MsProfile& ms = p.Ms;
    // STD variants put the rate number in the high nibble, 3 for an unknown rate, and keep the low
    // nibble.
    if (IsStd(v)) w.u8(kRateByte, (g[kRateByte] & 0x0Fu) | (std::uint32_t{RateNumber(ms.dwRate[0], 3)} << 4));
    DpiLevels(w, g, ms, d, v);
    // Runs after DpiLevels so the enabled count in the low nibble survives; nDefLevel 1 puts 2 in
    // the high nibble.
    if (IsStd(v) && reset && d.nDefLevel >= 0)
        w.u8(kLevelByte, (g[kLevelByte] & 0x0Fu) | ((static_cast<std::uint32_t>(d.nDefLevel + 1) & 0x0Fu) << 4));
    // Keeps the sensor type in the high nibble, the value ApplyMouse checked.
    w.u8(kSensorByte, (g[kSensorByte] & 0xF0u) | (ms.bXYSeparate ? 1u : 0u));
    Lighting(w, ms, d, v);
    Extras(w, p, d, v, reset);
    if (!w.ok()) LogPrint("General block: a byte fell outside the %zu-byte block", g.size());
}

std::array<std::uint8_t, kMouseModeLen> EncodeMouseMode(std::span<const std::uint8_t> read, int nMode,
                                                        std::span<const std::uint32_t, 3> rates, bool reset,
                                                        int nDefLevel) {
    std::array<std::uint8_t, kMouseModeLen> m{};
    // Starts from the bytes read, so anything not set below is sent back as the device gave it.
    std::copy_n(read.begin(), std::min(read.size(), m.size()), m.begin());
    m[kModeKeyMode] = U8(static_cast<std::uint32_t>(nMode + 1));
    for (std::size_t i = 0; i < 3; ++i) m[kModeRates + i] = RateNumber(rates[i], 0);
    if (reset) {
        // On a reset, M4 gets the default level plus one, or 2 when none is set, and M5..M7 get 3,
        // 1, 0.
        m[kModeDefLevel] = nDefLevel >= 0 ? U8(static_cast<std::uint32_t>(nDefLevel + 1)) : 2;
        m[kModeResetBytes] = 3;
        m[kModeResetBytes + 1] = 1;
        m[kModeResetBytes + 2] = 0;
    }
    return m;
}

MouseMatrix BuildMouseMatrix(const MsProfile& ms, const MouseProtoDesc& d, MouseVariant v, const ApplyEnv& env) {
    MouseMatrix mx;
    mx.length = MouseMatrixLength(d.nMsFw);
    // With no macro store the assigner stays empty and ButtonCodes skips slot assignment.
    std::optional<MacroSlotAssigner> slots;
    if (env.macros != nullptr)
        slots.emplace(MacroDevice::Mouse, *env.macros, env.limits, std::span(mx.bytes).first(kMouseMacroArea),
                      env.nMacProtocol);
    MacroSlotAssigner* assigner = slots ? &*slots : nullptr;
    ByteWriter w(mx.bytes);
    // The full length carries all three modes, mode m's codes at kMouseMacroArea + 40m.
    if (mx.length == kMouseMatrixMax) {
        for (int mode = 0; mode < kMsModes; ++mode) {
            ButtonCodes(ms, mode, d, env, mx.codes[static_cast<std::size_t>(mode)], assigner);
            for (std::size_t s = 0; s < 10; ++s)
                w.le32(kMouseMacroArea + kModeCodesLen * static_cast<std::size_t>(mode) + 4 * s,
                       mx.codes[static_cast<std::size_t>(mode)][s]);
        }
    } else {
        // STD_2 without bModeSWBySw always sends mode 0.
        int mode = (v == MouseVariant::STD_2 && !d.bModeSWBySw) ? 0 : ms.nMode;
        if (mode < 0 || mode >= kMsModes) {
            LogPrint("Mouse key mode %d out of range, mode 1 sent", mode + 1);
            mode = 0;
        }
        // All three modes are built, so their macros get slots numbered across the
        // modes in key order; only the sent mode's codes go behind the macro memory.
        for (int m = 0; m < kMsModes; ++m)
            ButtonCodes(ms, m, d, env, mx.codes[static_cast<std::size_t>(m)], assigner);
        for (std::size_t s = 0; s < 10; ++s)
            w.le32(kMouseMacroArea + 4 * s, mx.codes[static_cast<std::size_t>(mode)][s]);
    }
    for (int mode = 0; mode < kMsModes; ++mode) {
        LogPrint("-------KeyMode%d", mode + 1);
        for (int s = 0; s < 10; ++s)
            LogPrint("Matrix[%d][%d] = 0x%08x", mode, s,
                     mx.codes[static_cast<std::size_t>(mode)][static_cast<std::size_t>(s)]);
    }
    return mx;
}

std::vector<OwnedBits> MouseGeneralOwned(const MouseProtoDesc& d, MouseVariant v) {
    std::vector<OwnedBits> out;
    // With nPopByte1 2, the STD rate nibble is left as the read-back found it.
    if (IsStd(v) && d.nPopByte1 == 2) out.push_back({kRateByte, 0xF0});
    if (v == MouseVariant::STD_3 && d.nPopByte1 == 3 && d.nHandOft >= 0)
        out.push_back({static_cast<std::size_t>(d.nHandOft), 0xFF});
    return out;
}

std::vector<OwnedBits> MouseModeOwned(const MouseProtoDesc& d) {
    // M0, the key mode, is always owned; the three rate bytes only with nPopByte1 2.
    std::vector<OwnedBits> out{{kModeKeyMode, 0xFF}};
    if (d.nPopByte1 == 2) {
        for (std::size_t i = 0; i < 3; ++i) out.push_back({kModeRates + i, 0xFF});
    }
    return out;
}

CommandResult MouseGetMode(const ApplyEnv& env, std::array<std::uint8_t, kMouseModeLen>& out) {
    // Fails with ENODEV when there is no report interface.
    if (env.io == nullptr) return {false, ENODEV};
    const CommandResult r = env.io->GetReport(kMouseModeId, out);
    if (r) LogPrint("GetMode: %x,%x,%x,%x,%x", out[0], out[1], out[2], out[3], out[4]);
    return r;
}

CommandResult MouseSetMode(const ApplyEnv& env, int nMode, std::span<const std::uint32_t, 3> rates, bool reset,
                           int nDefLevel) {
    std::array<std::uint8_t, kMouseModeLen> read{};
    // The read comes first because EncodeMouseMode keeps the read bytes it doesn't set.
    if (const CommandResult r = MouseGetMode(env, read); !r) return r;
    env.Sleep(20);
    const auto m = EncodeMouseMode(read, nMode, rates, reset, nDefLevel);
    LogPrint("SetMode: %x,%x,%x,%x,%x", m[0], m[1], m[2], m[3], m[4]);
    return env.io->SetReport(kMouseModeId, m);
}

void AmendMouseProfile(ProfileData& p, MouseVariant v, std::uint32_t flags) {
    // The change is written into the caller's profile and is sent by MouseSetMode as rate number
    // 2.
    if (v == MouseVariant::CJ_1 && (flags & kMsApplyGeneral)) p.Ms.dwRate[1] = 0x250;
}

int ApplyMouse(const ApplyEnv& env, const MouseProtoDesc& d, ProfileData& p, ProgressSink* sink,
               std::uint32_t flags, std::int32_t& bReset, SystemPointer* pointer) {
    if (env.io == nullptr) return 0;
    // An absent device is only written to when GoWithNoDev is set.
    if (!env.io->Present() && !env.bGoWithNoDev) return 0;
    const auto variant = MouseVariantOf(d.nMsFw);
    if (!variant) return 0;
    const MouseVariant v = *variant;
    LogPrint("%s", MouseVariantName(v));
    if (p.dwProfileID == 0) return 0;
    if (sink == nullptr) LogPrint("hWnd=0");

    const bool reset = bReset != 0;
    const std::size_t glen = MouseGeneralLength(d.nMsFw);
    std::array<std::uint8_t, kMouseGeneralMax> gbuf{};
    const auto g = std::span(gbuf).first(glen);
    int result = 0;
    bool any_failed = false;

    // One failed step: with GoWithNoDev it is only logged and the apply goes on, but
    // the apply as a whole has failed; otherwise it ends here.
    auto step_failed = [&](const char* what, const CommandResult& r) {
        LogPrint("%s, err=0x%x", what, static_cast<unsigned>(r.err));
        any_failed = true;
        return !env.bGoWithNoDev;
    };

    PostProgress(sink, 20);
    bool stop = false;
    // The general block is read on every apply, whatever the flags, for the sensor check and as
    // the base for encoding.
    if (const CommandResult r = env.io->GetReport(kMouseGeneralId, g); !r) {
        stop = step_failed("Get general data error", r);
    } else {
        LogHexDump(g, 10, "General(Load): ");
        // Sensor type is the high nibble of G2.
        const int type = g[kSensorByte] >> 4;
        const auto dev = static_cast<std::uint32_t>(SensorFromCode(type));
        LogPrint("GetSenosr: nSensor=0x%x, nValue=%d", dev, type);
        if (dev != d.nSensor && !env.bGoWithNoDev) {
            char text[64];
            std::snprintf(text, sizeof text, "Sensor unmatch: dev=0x%04x, cfg=0x%04x", dev, d.nSensor);
            env.Box("Error", text);
            return 0;  // the reset stays pending for the next apply
        }
    }

    if (!stop && (flags & kMsApplyPointer)) {
        const PointerSettings ps{p.Ms.nWheelLines, p.Ms.nDblClickTime, p.Ms.nPointerSpeed,
                                 p.Ms.bEnhancePrecision, p.Ms.nTrails};
        if (pointer == nullptr) {
            LogPrint("Pointer settings: no system pointer");
        } else {
            const PointerApplyResult r = pointer->Apply(ps);
            for (PointerValue pv : r.unsupported) LogPrint("Pointer settings: %s not supported", PointerValueName(pv));
            for (PointerValue pv : r.failed) LogPrint("Pointer settings: setting %s failed", PointerValueName(pv));
        }
    }
    if (!stop) PostProgress(sink, 40);

    if (!stop && (flags & kMsApplyGeneral)) {
        // Encoding patches g in place, so fields not set here go back as the device reported them.
        EncodeMouseGeneral(g, p, d, v, reset);
        PostProgress(sink, 60);
        Dump(g, kDpiFirst, kDpiEnd - kDpiFirst, 16, "DPI: ");
        Dump(g, kDpiColour, 7, 7, "DPI-COLOR: ");
        Dump(g, kLedByte, kLedLen, kLedLen, "LED: ");
        if (v == MouseVariant::CJ_1) Dump(g, kGunColours, kGunColoursLen, kGunColoursLen, "GUN-COLOR: ");
        if (IsStd(v)) {
            LogPrint("General(Save):-------------");
            LogHexDump(g, 10, nullptr);
        } else {
            LogHexDump(g, 10, "General(Save): ");
        }
        env.Sleep(20);
        if (const CommandResult r = env.io->SetReport(kMouseGeneralId, g); !r)
            stop = step_failed("Set general data error", r);
        // The mode report follows only for RV and CJ variants, and only after the general write
        // didn't stop the apply; progress steps back to 40 here.
        if (!stop && !IsStd(v)) {
            PostProgress(sink, 40);
            env.Sleep(20);
            AmendMouseProfile(p, v, flags);
            const std::array<std::uint32_t, 3> rates{p.Ms.dwRate[0], p.Ms.dwRate[1], p.Ms.dwRate[2]};
            if (const CommandResult r = MouseSetMode(env, p.Ms.nMode, rates, reset, d.nDefLevel); !r)
                stop = step_failed("SetMode", r);
        }
    }
    if (!stop) PostProgress(sink, 80);

    if (!stop && (flags & kMsApplyKeys)) {
        // The matrix length depends on nMsFw, so only the first mx.length bytes are sent.
        const MouseMatrix mx = BuildMouseMatrix(p.Ms, d, v, env);
        const auto block = std::span(mx.bytes).first(mx.length);
        env.Sleep(20);
        LogPrint("Matrix_Data:");
        LogHexDump(block, 32, nullptr);
        if (const CommandResult r = env.io->SetReport(kMouseMatrixId, block); !r)
            stop = step_failed("Set matrix error", r);
    }

    // A stopped apply skips the final progress and pause; a failure under GoWithNoDev still gives
    // 0.
    if (!stop) {
        result = any_failed ? 0 : 1;
        PostProgress(sink, 100);
        env.ClosingPause(500);
    }
    // Reached after any step, stopped or not: the pending reset is cleared and macro buffer ids
    // are reset.
    bReset = 0;
    if (env.macros != nullptr) ResetMacroBufferIDs(*env.macros);
    return result;
}

}  // namespace quobel
