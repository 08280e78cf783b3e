/*
 * Builds the keyboard's command blocks for one profile and sends them in a fixed order.
 * ApplyKeyboard reads the 136-byte header and writes it back once with H13 and H14 cleared. It
 * then re-encodes the effect settings into the header and sends the effect colour table when not
 * in per-key mode. Next come the per-key colour group transfers, then the macro blocks and the key
 * matrix built by FillMatrix, and last the encoded header. Every block is wrapped by
 * KbCommandBlock. A failed step ends the apply unless bGoWithNoDev is set, and any failure makes
 * the result 0.
 */
#include "device/keyboard_protocol.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/bytes.h"
#include "base/log.h"
#include "device/apply_flags.h"
#include "device/function_codes.h"
#include "device/progress.h"

namespace quobel {

namespace {

// Profile header (H) and its profile part (P) byte offsets.
constexpr std::size_t kHeaderCfg = 0;
// Only used to log the first 8 header bytes as the global part; the 64-byte profile part follows
// at H8 and ends at H71, inside the 136-byte header.
constexpr std::size_t kHeaderGlobalLen = 8;  // H0..H7
constexpr std::size_t kHeaderProfile = 8;    // H8..H71
constexpr std::size_t kProfilePartLen = 64;
// Cleared only in the copy sent by the pass write; the header that is re-encoded and sent last
// keeps the values read from the device.
constexpr std::size_t kHeaderPassClear = 13;  // H13, H14: cleared in the first write-back
constexpr std::size_t kProfileSignature = 62; // P62, P63: 0x5A, 0xA5
constexpr std::size_t kColourTableLead = 21;  // C7..C27 zero before the colour table
// 8 slots of 128 bytes make 1024 bytes per macro command, so the 4096-byte macro memory splits
// into at most four commands.
constexpr std::size_t kMacroBlockLen = 8 * kKbMacroSlot;  // one macro command: eight slots
// Example: colour group pair 2 (groups 4 and 5) goes to byGaoshouAddr + 8, and the second macro
// block goes to kKbAddrMacro + 4.
constexpr std::uint8_t kAddrStep = 4;         // between colour group pairs and macro blocks
constexpr std::size_t kPlaneLen = 132;
// 396 bytes per group; two groups fill the 792-byte transfer exactly.
constexpr std::size_t kGroupLen = 3 * kPlaneLen;
// Seven colours of three bytes per effect; 13 effects times 21 gives the 273-byte table.
constexpr std::size_t kEffectColours = 21;
// Highest accepted LED index, the last position of a 132-byte plane; also bounds macro targets in
// FillMatrix.
constexpr int kMaxLed = 131;

std::uint8_t U8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }

// Caps every effect loop at kKbEffects even when the description lists more effects.
int EffectCount(const KeyboardProtoDesc& d) { return std::min<int>(d.byEffectNum, kKbEffects); }

// An nEffect equal to byEffectNum, one past the listed effects, selects per-key colours instead of
// an effect.
bool PerKeyMode(const KbProfile& kb, const KeyboardProtoDesc& d) { return kb.nEffect == d.byEffectNum; }

// Wraps the Fn-combination function in a KeyInfo so the codec can code it; nFnInx is set to -1 on
// the copy.
KeyInfo AsKey(const KeyFunction& f) {
    KeyInfo k;
    SetFunction(k, f);
    k.nFnInx = -1;
    return k;
}

// With no codec installed every key yields kNoDeviceCode and takes the invalid-code path in
// FillMatrix.
std::uint32_t Code(const ApplyEnv& env, const KeyInfo& k) {
    return env.codec.code ? env.codec.code(k) : kNoDeviceCode;
}

}  // namespace

// Starts from a zeroed block, so the header command leaves C1 and C3 at 0. Data past the 1024
// bytes after C7 is cut off without notice.
KbBlock KbCommandBlock(std::uint8_t cmd, std::uint8_t addr, std::span<const std::uint8_t> data) {
    KbBlock c{};
    c[kKbCmdByte] = cmd;
    if (cmd != kKbCmdHeader) {
        c[kKbAddrByte] = addr;
        c[kKbWriteFlagByte] = 0x40;
    }
    std::copy_n(data.begin(), std::min(data.size(), c.size() - kKbDataByte), c.begin() + kKbDataByte);
    return c;
}

void EncodeKbHeader(std::span<std::uint8_t, kKbHeaderLen> h, const KbProfile& kb, const KeyboardProtoDesc& d,
                    bool reset) {
    // A reset puts the description's default marker in H0, otherwise its own marker.
    h[kHeaderCfg] = reset ? d.byDefCfg : d.byOurCfg;
    // Offsets below are relative to H8; an offset reaching past the 64-byte part is reported
    // through w.ok() at the end.
    ByteWriter w(h.subspan(kHeaderProfile, kProfilePartLen));
    const std::size_t sel = d.byLedModeSelectOffset;
    // With the default description (sel 4, byEffectBase 1, byStartGp 32) and nEffect 13: P4 = 1,
    // P5 = 14, and P6 = current group + 32.
    w.u8(sel, PerKeyMode(kb, d) ? 1 : 0);
    w.u8(sel + 1, static_cast<std::uint32_t>(kb.nEffect) + d.byEffectBase);
    w.u8(sel + 2, (kb.nCurGameGroup & 0xFFu) + d.byStartGp);
    for (int i = 0; i < EffectCount(d); ++i) {
        const LedEffect& e = kb.Effects[i];
        // Colourful effects send code 7; otherwise the low nibble of the colour index is used.
        const std::uint32_t colour = e.bColorful ? 7u : (static_cast<std::uint32_t>(e.nColorIndex) & 0xFu);
        const std::size_t at = d.byEffectOffset + 2 * static_cast<std::size_t>(i);
        // Bit 7 marks direction 2.
        w.u8(at, colour | (e.nDir == 2 ? 0x80u : 0u));
        // Speed minus one goes in the high nibble and brightness minus one in the low nibble;
        // speed 3 and brightness 5 give 0x24.
        w.u8(at + 1, (static_cast<std::uint32_t>(e.nSpeed - 1) << 4) | (static_cast<std::uint32_t>(e.nBright - 1) & 0xFu));
    }
    // Fixed signature 0x5A, 0xA5 at P62 and P63.
    w.u8(kProfileSignature, 0x5A);
    w.u8(kProfileSignature + 1, 0xA5);
    if (!w.ok()) LogPrint("Keyboard header: offsets reach past the 64-byte profile part");
}

std::array<std::uint8_t, kKbColourTableLen> BuildKbColourTable(const KbProfile& kb, const KeyboardProtoDesc& d) {
    std::array<std::uint8_t, kKbColourTableLen> t{};
    ByteWriter w(t);
    for (int i = 0; i < EffectCount(d); ++i) {
        // Effect i takes bytes 21i..21i+20 and colour k the triple at 3k; byRGBIndex places each
        // channel. With the default {2,1,0} the order is blue, green, red, so the red of effect 1,
        // colour 2 lands at 21 + 6 + 2 = 29.
        const std::size_t base = kEffectColours * static_cast<std::size_t>(i);
        for (std::size_t k = 0; k < 7; ++k) {
            const Colour c = kb.Effects[i].clr[k];
            w.u8(base + 3 * k + d.byRGBIndex[0], Red(c));
            w.u8(base + 3 * k + d.byRGBIndex[1], Green(c));
            w.u8(base + 3 * k + d.byRGBIndex[2], Blue(c));
        }
    }
    return t;  // effects past the thirteenth do not fit the command and are dropped
}

// Returns nothing unless a colour-group flag is set and the profile is in per-key mode. The
// group-pair flag wins over the all-groups flag.
std::vector<KbLedTransfer> KbLedTransfers(const KbProfile& kb, const KeyboardProtoDesc& d, std::uint32_t flags) {
    std::vector<KbLedTransfer> out;
    if (!(flags & (kKbApplyAllGroups | kKbApplyGroupPair)) || !PerKeyMode(kb, d)) return out;
    if (flags & kKbApplyGroupPair) {
        // Example: nCurGameGroup 3 gives pair 1, so the transfer starts at group 2 and goes to
        // byGaoshouAddr + 4 (176 by default).
        const int pair = kb.nCurGameGroup / 2;
        out.push_back({pair * 2, U8(d.byGaoshouAddr + (pair > 0 ? static_cast<std::uint32_t>(pair) * kAddrStep : 0u))});
        return out;
    }
    // Rounds up: 5 groups make 3 transfers at 172, 176 and 180, and the third carries group 4 plus
    // a zero group 5.
    const int transfers = (d.byGaoshouGroupNum + 1) / 2;
    for (int t = 0; t < transfers; ++t)
        out.push_back({2 * t, U8(d.byGaoshouAddr + kAddrStep * static_cast<std::uint32_t>(t))});
    return out;
}

std::array<std::uint8_t, kKbLedTransferLen> BuildKbLedTransfer(const KbProfile& kb, const KeyboardProtoDesc& d,
                                                               int first_group, const KeyCodec& codec) {
    std::array<std::uint8_t, kKbLedTransferLen> buf{};
    for (int gi = 0; gi < 2; ++gi) {
        const int g = first_group + gi;
        // Groups past the configured count go as zero (a lone last group).
        if (g >= d.byGaoshouGroupNum || g >= kColourGroups) continue;
        // Each group is a blue plane, then a green plane, then a red plane, each indexed by LED
        // number.
        const std::size_t base = kGroupLen * static_cast<std::size_t>(gi);
        auto put = [&](int led, Colour c) {
            const auto l = static_cast<std::size_t>(led);
            buf[base + l] = Blue(c);
            buf[base + kPlaneLen + l] = Green(c);
            buf[base + 2 * kPlaneLen + l] = Red(c);
        };
        // kb.Keys and d.keys are read with the same index, so the profile's key table runs
        // parallel to the description's.
        const std::size_t n = std::min<std::size_t>(d.keys.size(), kKbConfigKeys);
        for (std::size_t k = 0; k < n; ++k) {
            const KeyInfo& dk = d.keys[k];
            // Keys without a function in the description are skipped; their LEDs stay zero.
            if (dk.FunID == 0) continue;
            const int led = kb.Keys[k].nLedInx;
            const int m = dk.nMatrixInx;
            // The range check keeps the LED write inside a plane and the clrKey read inside its
            // row. The log names the key by its codec caption, or by FunID in hex.
            if (led < 0 || led > kMaxLed || m < 0 || m >= kKbKeySlots) {
                char fun[16];
                std::snprintf(fun, sizeof fun, "0x%08x", dk.FunID);
                const std::string cap = codec.caption ? codec.caption(dk) : std::string(fun);
                LogPrint("ERROR: GET Key(Func=%s, MatrixInx=%d)", cap.c_str(), m);
                continue;
            }
            // The colour is looked up by matrix index and written at the key's LED index.
            const Colour c = kb.clrKey[g][m];
            // The LEDs at 35, 57 and 100 light together.
            if (c != 0 && (led == 35 || led == 57 || led == 100)) {
                put(35, c);
                put(57, c);
                put(100, c);
            } else {
                // A zero colour at LED 35, 57 or 100 writes only that one LED, so a later zero
                // there can blank one LED of the three.
                put(led, c);
            }
        }
    }
    return buf;
}

// Codes 0..131 hold the key matrix, 132..179 the Fn-single layer, and 180..227 the Fn-combination
// layer. An Fn key's matrix entry holds 0x02000000 plus its Fn index.
void FillMatrix(const KbProfile& kb, const KeyboardProtoDesc& d, const ApplyEnv& env, KbMatrix& out) {
    LogPrint("FillMatrix 0x%08X---------------------------------------",
             static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&kb)));
    // Clearing matters: a code of 0 marks a free matrix position for the duplicate check below.
    out.codes.fill(0);
    out.macros.fill(0);
    out.macro_keys = 0;
    auto& code = out.codes;

    for (int k = 0; k < kKbConfigKeys; ++k) {
        const KeyInfo& key = kb.Keys[k];
        if (key.FunID == 0) continue;
        const std::uint32_t a = Code(env, key);
        // The matrix position comes from the description; it is -1 when the description has fewer
        // keys.
        const int m = static_cast<std::size_t>(k) < d.keys.size() ? d.keys[static_cast<std::size_t>(k)].nMatrixInx : -1;
        if (a == kNoDeviceCode) {
            char text[96];
            std::snprintf(text, sizeof text, "Get Invaild keycode, key index=%d, MatrixInx=%d", k, m);
            env.Box("Warning", text);
        } else if (m < 0 || m >= kKbConfigKeys) {
            LogPrint("Error: nMatrixInx=%d", m);
        } else if (code[static_cast<std::size_t>(m)] != 0) {
            LogPrint("Error: Matrix[ %d ]=0x%x", m, code[static_cast<std::size_t>(m)]);
        } else if (key.nFnInx == -1) {
            code[static_cast<std::size_t>(m)] = a;
        } else if (key.nFnInx < 0 || key.nFnInx >= kKbFnKeys) {
            // The Fn layers hold 48 keys; a larger index would write into the next layer.
            LogPrint("Error: nFnInx=%d", key.nFnInx);
        } else {
            const auto f = static_cast<std::size_t>(key.nFnInx);
            const std::uint32_t c = Code(env, AsKey(key.FnFun));
            // If the Fn-combination function has no code, nothing is written and the key's
            // position stays 0.
            if (c != kNoDeviceCode) {
                code[kKbFnSingle + f] = a;
                code[kKbFnCombo + f] = c;
                // Example: nFnInx 5 writes code 137 with the key's own code, code 185 with the Fn
                // function's code, and position m with 0x02000005.
                code[static_cast<std::size_t>(m)] = 0x02000000u | static_cast<std::uint32_t>(f);
            }
        }
    }
    // Codes 75 and 80 are made equal: a non-zero 80 overrides 75, otherwise 80 copies 75.
    if (code[75] != code[80]) {
        if (code[80] != 0) code[75] = code[80];
        else code[80] = code[75];
    }
    // Gesture keys run after the duplicate checks and overwrite whatever code is at their
    // position.
    for (const KeyInfo& gk : kb.Gest) {
        const std::uint32_t c = Code(env, gk);
        if (c != kNoDeviceCode && gk.nMatrixInx >= 0 && gk.nMatrixInx < kKbConfigKeys)
            code[static_cast<std::size_t>(gk.nMatrixInx)] = c;
    }

    // Macro slots, keys first then gesture keys; slots are numbered in the order met.
    if (env.macros != nullptr) {
        MacroSlotAssigner slots(MacroDevice::Keyboard, *env.macros, env.limits, out.macros);
        // Index i numbers the keys from 0 and the gesture keys after them, so gesture i has index
        // kKbConfigKeys + i.
        for (int i = 0; i < kKbConfigKeys + kProfileGestKeys; ++i) {
            const bool gest = i >= kKbConfigKeys;
            const KeyInfo& key = gest ? kb.Gest[i - kKbConfigKeys] : kb.Keys[i];
            if (FunType(key.FunID) != kFunMacro) continue;
            int target = key.nMatrixInx;
            // A macro on an Fn key targets that key's Fn-single code instead of its matrix
            // position.
            if (!gest && key.nFnInx != -1) {
                // An Fn index outside the 48 Fn keys got no code above: its slot number
                // alone would be read as a key code, so the key stays disabled.
                if (key.nFnInx < 0 || key.nFnInx >= kKbFnKeys) {
                    LogPrint("Key[0][%d]: Fn index %d has no Fn key, sent disabled", i, key.nFnInx);
                    continue;
                }
                target = kKbFnSingle + key.nFnInx;
            } else if (target < 0 || target > kMaxLed) {
                env.Box("Warning", "Matrix inx warning");
                continue;
            }
            (void)slots.Assign(FunctionOf(key), 0, i, code[static_cast<std::size_t>(target)]);
        }
        // ApplyKeyboard turns this count into the number of 1024-byte macro blocks it sends.
        out.macro_keys = slots.KeysWithSlot();
    }

    LogPrint("Gest------");
    for (const KeyInfo& gk : kb.Gest) {
        if (gk.nMatrixInx >= 0 && gk.nMatrixInx < kKbMatrixCodes)
            LogPrint("Matrix[%d] = 0x%08x", gk.nMatrixInx, code[static_cast<std::size_t>(gk.nMatrixInx)]);
    }
}

// Example: codes 79 = 0, 75 = 0x10 and 80 = 0x20 set all three to 0x10. All three zero leaves them
// unchanged.
void EqualizeKbArrowCodes(std::array<std::uint32_t, kKbMatrixCodes>& codes) {
    for (std::size_t from : {79u, 75u, 80u}) {
        if (codes[from] != 0) {
            codes[75] = codes[79] = codes[80] = codes[from];
            return;
        }
    }
}

std::array<std::uint8_t, kKbMatrixLen> EncodeKbMatrix(const std::array<std::uint32_t, kKbMatrixCodes>& codes) {
    std::array<std::uint8_t, kKbMatrixLen> out{};
    ByteWriter w(out);
    // 256 codes of 4 bytes each fill the 1024 bytes.
    for (std::size_t i = 0; i < codes.size(); ++i) w.be32(4 * i, codes[i]);
    return out;
}

// Only H0, all eight bits.
std::vector<OwnedBits> KbHeaderOwned() { return {{kHeaderCfg, 0xFF}}; }

// Asks for the header through report 5 and reads the answer 10 ms later through report 6. The
// answer must echo the read command, and the header is taken from C7 on.
CommandResult KbGetProfile(const ApplyEnv& env, std::span<std::uint8_t, kKbHeaderLen> h) {
    const std::array<std::uint8_t, kKbRequestLen> req{kKbReadHeader, 0, 0, 0, 0, 0};
    if (const CommandResult r = env.io->SetReport(kKbRequestId, req); !r) return r;
    env.Sleep(10);
    KbBlock answer{};
    if (const CommandResult r = env.io->GetReport(kKbBlockId, answer); !r) return r;
    if (answer[kKbCmdByte] != kKbReadHeader) return {false, 0};
    std::copy_n(answer.begin() + kKbDataByte, kKbHeaderLen, h.begin());
    return {true, 0};
}

CommandResult KbSetProfile(const ApplyEnv& env, std::span<const std::uint8_t, kKbHeaderLen> h) {
    return env.io->SetReport(kKbBlockId, KbCommandBlock(kKbCmdHeader, 0, h));
}

// The early return leaves bReset untouched; every later path clears it.
int ApplyKeyboard(const ApplyEnv& env, const KeyboardProtoDesc& d, const ProfileData& p, ProgressSink* sink,
                  std::uint32_t flags, std::int32_t& bReset) {
    if (p.dwProfileID == 0 || env.io == nullptr) return 0;
    if (sink == nullptr) LogPrint("ApplySetting: hWnd=0");
    const KbProfile& kb = p.Kb;
    int result = 0;
    bool stop = false;
    bool any_failed = false;
    // One failed step: with GoWithNoDev it is only logged and the apply goes on, but
    // the apply as a whole has failed; otherwise it ends here.
    auto failed = [&](const char* what, const CommandResult& r) {
        LogPrint("%s, err=0x%x", what, static_cast<unsigned>(r.err));
        any_failed = true;
        // Recomputed on each failure, so with GoWithNoDev the apply continues with any_failed set.
        stop = !env.bGoWithNoDev;
    };

    PostProgress(sink, 20);
    std::array<std::uint8_t, kKbHeaderLen> h{};
    if (flags & kKbApplyHeader) {
        // A failed read skips the whole header step, including the pass write.
        if (const CommandResult r = KbGetProfile(env, h); !r) failed("GetProfile error", r);
        if (!stop) {
            if (env.bDetailedLog) {
                LogHexDump(std::span(h).first(kHeaderGlobalLen), 8, "Cfg(Load-Global): ");
                LogHexDump(std::span(h).subspan(kHeaderProfile, kProfilePartLen), 8, "Cfg(Load-Pro1): ");
            }
            env.Sleep(10);
            // The device takes the new effect settings only after this pass.
            std::array<std::uint8_t, kKbHeaderLen> pass = h;
            pass[kHeaderPassClear] = 0;
            pass[kHeaderPassClear + 1] = 0;
            (void)KbSetProfile(env, pass);
            env.Sleep(10);
            // The re-encode works on the bytes just read, so bytes outside H0 and the profile
            // fields keep the device's values.
            EncodeKbHeader(h, kb, d, bReset != 0);
            // The effect colour table is sent only when an effect, not per-key colour, is
            // selected.
            if (!PerKeyMode(kb, d)) {
                const auto table = BuildKbColourTable(kb, d);
                LogHexDumpGrouped("rgbTab: ", table, kEffectColours, 3);
                // 21 zero bytes come before the 273-byte table: 294 bytes, well within the block's
                // data area.
                std::array<std::uint8_t, kColourTableLead + kKbColourTableLen> data{};
                std::copy(table.begin(), table.end(), data.begin() + kColourTableLead);
                const CommandResult r =
                    env.io->SetReport(kKbBlockId, KbCommandBlock(kKbCmdColours, kKbAddrColours, data));
                if (!r) failed("SetProfile error", r);
                env.Sleep(10);
            }
            if (!stop) PostProgress(sink, 40);
        }
    }

    if (!stop) {
        // Transfers go out in group order with 15 ms after each; a stop ends the loop after that
        // pause.
        for (const KbLedTransfer& t : KbLedTransfers(kb, d, flags)) {
            const auto buf = BuildKbLedTransfer(kb, d, t.first_group, env.codec);
            if (env.bDetailedLog) {
                LogPrint("ColorGroup[%d]: Addr=%x", t.first_group, t.addr);
                LogHexDump(buf, kPlaneLen, nullptr);
            }
            if (const CommandResult r = env.io->SetReport(kKbBlockId, KbCommandBlock(kKbCmdLed, t.addr, buf)); !r) {
                LogPrint("SetLedMatrix(0x%X), err=0x%x", t.addr, static_cast<unsigned>(r.err));
                any_failed = true;
                stop = !env.bGoWithNoDev;
            }
            env.Sleep(15);
            if (stop) break;
        }
    }

    if (!stop && (flags & kKbApplyKeys)) {
        KbMatrix mx;
        FillMatrix(kb, d, env, mx);
        constexpr int kMacroBlocks = static_cast<int>(kKbMacroMemLen / kMacroBlockLen);
        // Rounds up to whole blocks of eight keys, capped at four: 9 macro keys give 2 blocks, at
        // 0xCC and 0xD0.
        const int blocks = std::min(kMacroBlocks, (mx.macro_keys + 7) / 8);
        for (int i = 0; i < blocks && !stop; ++i) {
            const auto addr = U8(kKbAddrMacro + kAddrStep * static_cast<std::uint32_t>(i));
            LogPrint("Macro(0x%X):", addr);
            const auto part =
                std::span(mx.macros).subspan(kMacroBlockLen * static_cast<std::size_t>(i), kMacroBlockLen);
            // The detailed log shows the first 1024 bytes whichever block is sent.
            if (env.bDetailedLog) LogHexDump(std::span(mx.macros).first(kMacroBlockLen), kKbMacroSlot, nullptr);
            if (const CommandResult r = env.io->SetReport(kKbBlockId, KbCommandBlock(kKbCmdMacro, addr, part)); !r) {
                LogPrint("SetMacroData(%x) error, err=0x%x", addr, static_cast<unsigned>(r.err));
                any_failed = true;
                stop = !env.bGoWithNoDev;
            }
            env.Sleep(15);
        }
        // The matrix goes out only if no macro block stopped the apply.
        if (!stop) {
            if (env.bDetailedLog) {
                // The codes as built, in memory order (little-endian), before the copy
                // between 75, 79 and 80.
                std::array<std::uint8_t, kKbMatrixLen> le{};
                ByteWriter lw(le);
                // The log uses little-endian for memory order, while the device gets big-endian
                // through EncodeKbMatrix.
                for (std::size_t k = 0; k < mx.codes.size(); ++k) lw.le32(4 * k, mx.codes[k]);
                LogPrint("Key Matrix----------------------------");
                constexpr auto kFnLen = static_cast<std::size_t>(4 * kKbFnKeys);
                constexpr auto kFnSingleAt = static_cast<std::size_t>(4 * kKbFnSingle);
                constexpr auto kFnComboAt = static_cast<std::size_t>(4 * kKbFnCombo);
                LogHexDump(std::span(le).first(kFnSingleAt), 32, nullptr);
                LogPrint("Fn Matrix (Single key func)----------------------------");
                LogHexDump(std::span(le).subspan(kFnSingleAt, kFnLen), 32, nullptr);
                LogPrint("Fn Matrix (Fn Combo key func)----------------------------");
                LogHexDump(std::span(le).subspan(kFnComboAt, kFnLen), 32, nullptr);
            }
            // Equalizing after the log keeps the logged codes as FillMatrix built them.
            EqualizeKbArrowCodes(mx.codes);
            const auto& c = mx.codes;
            LogPrint("Matrix[79]=0x%08x(|), Matrix[88]=0x%08x(<>)", c[79], c[88]);
            LogPrint("Matrix[%d]=0x%08x, Matrix[%d]=0x%08x", 81, c[81], 130, c[130]);
            LogPrint("LCtrl=0x%08x, LWin=0x%08x, LAlt=0x%08x, LShift=0x%08x", c[5], c[11], c[17], c[4]);
            const auto bytes = EncodeKbMatrix(c);
            const CommandResult r = env.io->SetReport(kKbBlockId, KbCommandBlock(kKbCmdMatrix, kKbAddrMatrix, bytes));
            if (!r) failed("SetKeyMatrix error", r);
            env.Sleep(10);
        }
    }

    // The encoded header is sent last, after the colour groups, macros and matrix.
    if (!stop && (flags & kKbApplyHeader)) {
        if (env.bDetailedLog) {
            LogHexDump(std::span(h).first(kHeaderGlobalLen), 8, "Cfg(Save-Global): ");
            LogHexDump(std::span(h).subspan(kHeaderProfile, kProfilePartLen), 8, "Cfg(Save-Pro1): ");
        }
        if (const CommandResult r = KbSetProfile(env, h); !r) failed("SetProfile error", r);
        env.Sleep(10);
    }
    // A step that failed under GoWithNoDev still makes the result 0.
    if (!stop && !any_failed) result = 1;

    bReset = 0;
    if (sink != nullptr) {
        PostProgress(sink, 100);
        // The 500 ms pause happens only when a progress sink exists; the 20 ms pause always
        // follows.
        env.ClosingPause(500);
    }
    env.ClosingPause(20);
    return result;
}

}  // namespace quobel
