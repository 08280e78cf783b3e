#pragma once
// Which configured devices are attached, for `quobelctl devices` and support.

#include <cstdint>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/device_kinds.h"
#include "platform/hid/hid.h"
#include "platform/open_files.h"
#include "device/verify.h"
#include "base/reporter.h"
#include "base/sleeper.h"

namespace quobel {

struct DeviceStatus {
    DeviceKind kind = DeviceKind::Mouse;
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    Presence presence = Presence::Absent;
    // Other processes that have the device's nodes open (attached devices only).
    std::vector<ProcessHolder> holders;
};

// One entry per configured kind, mouse first. hid may be null (no HID access): every
// kind is then absent. Nothing stays open and nothing is written to a device.
[[nodiscard]] std::vector<DeviceStatus> ConfiguredDeviceStatus(Config& cfg, HidBackend* hid);

// "<kind> <vid>:<pid> present|absent|no access", ids as four lower-case hex digits,
// then ", also open in <name> (pid <pid>), ..." when other processes hold it.
[[nodiscard]] std::string FormatDeviceStatus(const DeviceStatus& s);

// The other processes that have the nodes of the device with these ids open.
[[nodiscard]] std::vector<ProcessHolder> DeviceHolders(HidBackend& hid, std::uint16_t vid, std::uint16_t pid);
// "Also open in openrgb (pid 4242)." for a message, empty when nobody else holds it.
[[nodiscard]] std::string HolderNote(const std::vector<ProcessHolder>& holders);

// One device read back against a profile (quobelctl verify).
struct DeviceCheck {
    DeviceStatus status;
    VerifyResult result;  // of a present device that was opened
};

// Opens the configured device of kind over hid as discovery does (boxes go to
// reporter), reads it back against p and closes it. Writes nothing.
[[nodiscard]] DeviceCheck CheckDevice(DeviceKind kind, Config& cfg, HidBackend& hid, Reporter& reporter,
                                      Sleeper& sleeper, const ProfileData& p);

// The lines of one check:
//   "mouse 1209:5307 holds the current profile"
//   "mouse 1209:5307 differs: general block (report 04): byte 20 device 00 profile 21, ..." (a line per block)
//   "mouse 1209:5307 not checked: <why>" (a read failed; other holders of the device named)
//   "pad 1209:0640 absent", "... no access" (as `devices` prints them)
[[nodiscard]] std::vector<std::string> FormatDeviceCheck(const DeviceCheck& check);

// 0 when every present device holds the profile and at least one was present; else 1.
[[nodiscard]] int DeviceCheckExitCode(const std::vector<DeviceCheck>& checks);

}  // namespace quobel
