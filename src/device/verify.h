#pragma once
// Read back and compare: whether a device still holds what a profile writes to it.
//
// Only blocks the protocols read are compared, through the same GET exchanges the
// encoders use: the mouse's general block and (RV, CJ variants) its mode block, the
// keyboard's profile header, the pad's general block. The expected block is the
// encoder's own output over the block just read (no reset), so the bytes an apply
// keeps from the device are equal by construction; the bits the device changes with
// its own buttons (OwnedBits) are left out. Nothing is written.
//
// Blocks no exchange reads (the mouse's matrix, the keyboard's key matrix, macros and
// colours) cannot be compared; a device that lost them lost its readable blocks too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "config/device_kinds.h"
#include "device/keyboard_protocol.h"
#include "device/mouse_protocol.h"
#include "device/owned_bits.h"
#include "device/report_io.h"
#include "profile/profile_data.h"

namespace quobel {

struct ByteDiff {
    std::size_t offset = 0;  // data byte after the report ID
    std::uint8_t device = 0;
    std::uint8_t profile = 0;
};

struct BlockDiff {
    std::string block;       // "general", "mode", "header"
    std::uint8_t report_id = 0;
    std::vector<ByteDiff> bytes;
};

enum class VerifyState : std::uint8_t {
    Equal,      // every compared block holds what the profile writes
    Different,  // diffs names the blocks
    Failed,     // a read failed or the device is not the configured one: failure says why
};

struct VerifyResult {
    VerifyState state = VerifyState::Equal;
    std::vector<BlockDiff> diffs;
    std::string failure;
};

// The bytes of device that differ from expected outside the owned bits; empty when
// none do. The two spans have the same length.
[[nodiscard]] std::vector<ByteDiff> CompareBlock(std::span<const std::uint8_t> device,
                                                 std::span<const std::uint8_t> expected,
                                                 std::span<const OwnedBits> owned);

// What the profile writes over the blocks read from the device (no reset): the
// encoders of the apply, without writing.
[[nodiscard]] std::vector<std::uint8_t> ExpectedMouseGeneral(std::span<const std::uint8_t> read, const ProfileData& p,
                                                             const MouseProtoDesc& d, MouseVariant v);
[[nodiscard]] std::array<std::uint8_t, kMouseModeLen> ExpectedMouseMode(std::span<const std::uint8_t> read,
                                                                       const ProfileData& p, const MouseProtoDesc& d,
                                                                       MouseVariant v);
[[nodiscard]] std::array<std::uint8_t, kKbHeaderLen> ExpectedKbHeader(std::span<const std::uint8_t, kKbHeaderLen> read,
                                                                     const KbProfile& kb, const KeyboardProtoDesc& d);

// Read back and compare one device (env.io reads it).
[[nodiscard]] VerifyResult VerifyMouse(const ApplyEnv& env, const MouseProtoDesc& d, const ProfileData& p);
[[nodiscard]] VerifyResult VerifyKeyboard(const ApplyEnv& env, const KeyboardProtoDesc& d, const ProfileData& p);
[[nodiscard]] VerifyResult VerifyPad(const ApplyEnv& env, int nPadFw, const ProfileData& p);

// "general block (report 04): byte 20 device 00 profile 21, byte 21 device 00 profile 03"
// (the first eight bytes, then "and N more").
[[nodiscard]] std::string FormatBlockDiff(const BlockDiff& diff);

// What a re-apply after a failed check writes: every block of the kind, without the
// progress window and without the mouse's system pointer settings (not the device's).
[[nodiscard]] std::uint32_t RestoreFlags(DeviceKind kind);

}  // namespace quobel
