/*
 * Checks a device against a profile by reading its blocks back and comparing them with the blocks
 * an apply of that profile would write. Each expected block is built by running the same encoders
 * over the bytes just read, so bytes the layout does not name match by construction, and bits the
 * device changes itself are masked out through OwnedBits lists. Differences are gathered per block
 * into a VerifyResult, which turns Different at the first one. A read error or a sensor mismatch
 * returns a Failed result with a message instead, dropping any diffs already gathered.
 */
#include "device/verify.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/log.h"
#include "config/mouse_desc.h"
#include "device/apply_flags.h"
#include "device/pad_protocol.h"

namespace quobel {

namespace {

// Ors the masks of every entry at this offset, so an offset listed twice owns the union of its
// bits; zero when no entry names it.
std::uint8_t OwnedMask(std::span<const OwnedBits> owned, std::size_t offset) {
    std::uint8_t m = 0;
    for (const OwnedBits& o : owned) {
        if (o.offset == offset) m = static_cast<std::uint8_t>(m | o.mask);
    }
    return m;
}

// Adds the diff of one block to the result; logs it.
void Compare(VerifyResult& r, const char* name, std::uint8_t id, std::span<const std::uint8_t> device,
             std::span<const std::uint8_t> expected, std::span<const OwnedBits> owned) {
    std::vector<ByteDiff> bytes = CompareBlock(device, expected, owned);
    if (bytes.empty()) return;
    r.state = VerifyState::Different;
    r.diffs.push_back({name, id, std::move(bytes)});
    LogPrint("Verify: %s", FormatBlockDiff(r.diffs.back()).c_str());
}

// The message is cut to 95 characters by snprintf; with err 0 it still ends in ", err=0x0".
VerifyResult Failed(const char* what, int err) {
    VerifyResult r;
    r.state = VerifyState::Failed;
    char text[96];
    std::snprintf(text, sizeof text, "%s, err=0x%x", what, static_cast<unsigned>(err));
    r.failure = text;
    LogPrint("Verify: %s", text);
    return r;
}

}  // namespace

// Only the common length is compared, so extra bytes on either side are ignored. Example: mask
// 0x0F at offset 2, device 0x35, expected 0x3A: keep is 0xF0, both sides give 0x30, so no diff. A
// recorded diff holds the whole bytes, owned bits included.
std::vector<ByteDiff> CompareBlock(std::span<const std::uint8_t> device, std::span<const std::uint8_t> expected,
                                   std::span<const OwnedBits> owned) {
    std::vector<ByteDiff> out;
    const std::size_t n = std::min(device.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto keep = static_cast<std::uint8_t>(~OwnedMask(owned, i));
        if ((device[i] & keep) != (expected[i] & keep)) out.push_back({i, device[i], expected[i]});
    }
    return out;
}

// Encodes with reset false, matching an apply that does not reset the device.
std::vector<std::uint8_t> ExpectedMouseGeneral(std::span<const std::uint8_t> read, const ProfileData& p,
                                               const MouseProtoDesc& d, MouseVariant v) {
    std::vector<std::uint8_t> g(read.begin(), read.end());
    EncodeMouseGeneral(g, p, d, v, false);
    return g;
}

std::array<std::uint8_t, kMouseModeLen> ExpectedMouseMode(std::span<const std::uint8_t> read, const ProfileData& p,
                                                          const MouseProtoDesc& d, MouseVariant v) {
    // The rates the apply writes are those of the profile as the apply amends it.
    auto amended = std::make_unique<ProfileData>(p);
    AmendMouseProfile(*amended, v, kMsApplyGeneral);
    const std::array<std::uint32_t, 3> rates{amended->Ms.dwRate[0], amended->Ms.dwRate[1], amended->Ms.dwRate[2]};
    // With reset false the encoder takes the default DPI level and the fixed bytes from the read
    // block.
    return EncodeMouseMode(read, amended->Ms.nMode, rates, false, d.nDefLevel);
}

std::array<std::uint8_t, kKbHeaderLen> ExpectedKbHeader(std::span<const std::uint8_t, kKbHeaderLen> read,
                                                        const KbProfile& kb, const KeyboardProtoDesc& d) {
    std::array<std::uint8_t, kKbHeaderLen> h{};
    std::copy(read.begin(), read.end(), h.begin());
    EncodeKbHeader(h, kb, d, false);
    return h;
}

VerifyResult VerifyMouse(const ApplyEnv& env, const MouseProtoDesc& d, const ProfileData& p) {
    const auto variant = MouseVariantOf(d.nMsFw);
    if (env.io == nullptr || !variant) return Failed("no mouse to read", 0);
    const MouseVariant v = *variant;
    std::array<std::uint8_t, kMouseGeneralMax> gbuf{};
    // The buffer is sized for the longest general block and cut to this type's length, which must
    // not exceed kMouseGeneralMax.
    const auto g = std::span(gbuf).first(MouseGeneralLength(d.nMsFw));
    if (const CommandResult r = env.io->GetReport(kMouseGeneralId, g); !r)
        return Failed("Get general data error", r.err);
    // Another sensor than the configured one: the apply would refuse it too.
    const auto dev = static_cast<std::uint32_t>(SensorFromCode(g[2] >> 4));
    // The sensor is checked before any comparison, so a different sensor gives Failed rather than
    // a list of diffs.
    if (dev != d.nSensor) {
        char text[64];
        std::snprintf(text, sizeof text, "Sensor unmatch: dev=0x%04x, cfg=0x%04x", static_cast<unsigned>(dev),
                      static_cast<unsigned>(d.nSensor));
        return Failed(text, 0);
    }
    VerifyResult r;
    Compare(r, "general", kMouseGeneralId, g, ExpectedMouseGeneral(g, p, d, v), MouseGeneralOwned(d, v));
    // Only variants other than STD_2 and STD_3 have their mode block read and compared; a failed
    // mode read discards the general diffs already found.
    if (v != MouseVariant::STD_2 && v != MouseVariant::STD_3) {
        std::array<std::uint8_t, kMouseModeLen> m{};
        if (const CommandResult rm = MouseGetMode(env, m); !rm) return Failed("GetMode error", rm.err);
        Compare(r, "mode", kMouseModeId, m, ExpectedMouseMode(m, p, d, v), MouseModeOwned(d));
    }
    return r;
}

VerifyResult VerifyKeyboard(const ApplyEnv& env, const KeyboardProtoDesc& d, const ProfileData& p) {
    if (env.io == nullptr) return Failed("no keyboard to read", 0);
    std::array<std::uint8_t, kKbHeaderLen> h{};
    if (const CommandResult r = KbGetProfile(env, h); !r) return Failed("GetProfile error", r.err);
    VerifyResult r;
    Compare(r, "header", kKbBlockId, h, ExpectedKbHeader(h, p.Kb, d), KbHeaderOwned());
    return r;
}

VerifyResult VerifyPad(const ApplyEnv& env, int nPadFw, const ProfileData& p) {
    // The pad passes no owned bits, so every bit of its general block must match.
    if (env.io == nullptr || nPadFw != kPadFwStd) return Failed("no pad to read", 0);
    std::array<std::uint8_t, kPadGeneralLen> g{};
    if (const CommandResult r = env.io->GetReport(kPadGeneralId, g); !r) return Failed("Get general data error", r.err);
    std::array<std::uint8_t, kPadGeneralLen> want = g;
    EncodePadGeneral(want, p.Pad);
    VerifyResult r;
    Compare(r, "general", kPadGeneralId, g, want, {});
    return r;
}

// Lists at most eight byte diffs, then a count of the rest: eleven diffs show eight and end in "
// and 3 more". Each piece goes through a 64-byte buffer, so a long block name is cut short.
std::string FormatBlockDiff(const BlockDiff& diff) {
    constexpr std::size_t kShown = 8;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s block (report %02x):", diff.block.c_str(), unsigned{diff.report_id});
    std::string out = buf;
    for (std::size_t i = 0; i < diff.bytes.size() && i < kShown; ++i) {
        const ByteDiff& b = diff.bytes[i];
        std::snprintf(buf, sizeof buf, "%s byte %zu device %02x profile %02x", i == 0 ? "" : ",", b.offset,
                      unsigned{b.device}, unsigned{b.profile});
        out += buf;
    }
    if (diff.bytes.size() > kShown) out += " and " + std::to_string(diff.bytes.size() - kShown) + " more";
    return out;
}

// A mouse restore leaves out the pointer settings flag; every other kind gets all its apply flags.
std::uint32_t RestoreFlags(DeviceKind kind) {
    const std::uint32_t all = ApplyAllFlags(kind);
    return kind == DeviceKind::Mouse ? all & ~static_cast<std::uint32_t>(kMsApplyPointer) : all;
}

}  // namespace quobel
