/*
 * Reports which configured devices are attached, which other processes hold their nodes, and
 * whether an attached device holds a given profile. ConfiguredDeviceStatus only probes each
 * configured kind through a throwaway transport. CheckDevice builds a transport and data object
 * pair, opens the device, reads it back and then tears the pair down. The formatting functions
 * turn these results into text lines, and DeviceCheckExitCode folds a list of checks into 0 or 1.
 */
#include "device/device_status.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/reporter.h"
#include "base/sleeper.h"
#include "config/device_ident.h"
#include "device/device_pair.h"
#include "device/hid_drv.h"

namespace quobel {

std::vector<DeviceStatus> ConfiguredDeviceStatus(Config& cfg, HidBackend* hid) {
    CollectingReporter reporter;  // probing raises no boxes; kept for the transports' shape
    RecordingSleeper sleeper;
    const DeviceEnv env{hid, &cfg, &reporter, &sleeper};
    std::vector<DeviceStatus> out;
    for (const DeviceKind kind : kDeviceKinds) {
        if (!IsConfigured(cfg.gVar, kind)) continue;
        const std::unique_ptr<CHidDrv> drv = MakeTransport(kind, env);
        const DeviceIdent id = IdentOf(cfg, kind);
        // The base Init only checks HID access; the mouse's service thread is not wanted.
        (void)drv->CHidDrv::Init(nullptr);
        DeviceStatus st{kind, id.vid, id.pid, drv->Probe(), {}};
        // Holders are searched only for a device that was seen, whether present or without access,
        // and only when there is HID access.
        if (st.presence != Presence::Absent && hid != nullptr) st.holders = DeviceHolders(*hid, id.vid, id.pid);
        out.push_back(std::move(st));
    }
    return out;
}

std::string FormatDeviceStatus(const DeviceStatus& s) {
    const char* state = s.presence == Presence::Present ? "present"
                        : s.presence == Presence::NoAccess ? "no access"
                                                            : "absent";
    // snprintf cuts an over-long line at 64 bytes rather than writing past buf.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %04x:%04x %s", std::string(KindName(s.kind)).c_str(), unsigned{s.vid},
                  unsigned{s.pid}, state);
    std::string out = buf;
    if (!s.holders.empty()) out += ", also open in " + FormatHolders(s.holders);
    return out;
}

std::vector<ProcessHolder> DeviceHolders(HidBackend& hid, std::uint16_t vid, std::uint16_t pid) {
    std::vector<ProcessHolder> out;
    for (const std::string& node : hid.Nodes(FormatPathFilter(vid, pid, false))) {
        for (ProcessHolder& h : ProcessesHolding(node)) {
            // A process that holds several of the device's nodes is listed once, in order of first
            // appearance.
            if (std::find(out.begin(), out.end(), h) == out.end()) out.push_back(std::move(h));
        }
    }
    return out;
}

std::string HolderNote(const std::vector<ProcessHolder>& holders) {
    return holders.empty() ? std::string() : "Also open in " + FormatHolders(holders) + ".";
}

DeviceCheck CheckDevice(DeviceKind kind, Config& cfg, HidBackend& hid, Reporter& reporter, Sleeper& sleeper,
                        const ProfileData& p) {
    const DeviceEnv env{&hid, &cfg, &reporter, &sleeper};
    DevicePair pair = MakeDevicePair(kind, env, nullptr);
    const DeviceIdent id = IdentOf(cfg, kind);
    // The check starts as absent with a failed "not opened" result. Any path that never reaches
    // Verify keeps that failure text.
    DeviceCheck c{{kind, id.vid, id.pid, Presence::Absent, {}}, {VerifyState::Failed, {}, "not opened"}};
    (void)pair.drv->Init([](std::uint32_t) {});  // the mouse's reports are not wanted here
    // A FindDev result of 1 means the device opened. Otherwise Probe tells absent from no access,
    // and a present device that would not open gets its own failure text.
    if (pair.drv->FindDev() == 1) {
        c.status.presence = Presence::Present;
        c.result = pair.dev->Verify(p);
    } else {
        c.status.presence = pair.drv->Probe();
        if (c.status.presence == Presence::Present) c.result.failure = "the device could not be opened";
    }
    if (c.status.presence != Presence::Absent) c.status.holders = DeviceHolders(hid, id.vid, id.pid);
    // The data object is dropped first, before the transport it works over is shut down and its
    // handle cleared.
    pair.dev.reset();
    pair.drv->Uninit();
    pair.drv->ClearHandle();
    return c;
}

std::vector<std::string> FormatDeviceCheck(const DeviceCheck& c) {
    DeviceStatus plain = c.status;
    plain.holders.clear();
    const std::string head = FormatDeviceStatus(plain);
    // Only a present device gets verify lines. Any other device gets its plain status line,
    // holders included.
    if (c.status.presence != Presence::Present) return {FormatDeviceStatus(c.status)};
    // "mouse 1209:5307" without the state word.
    const std::string dev = head.substr(0, head.rfind(' '));
    switch (c.result.state) {
    case VerifyState::Equal: return {dev + " holds the current profile"};
    case VerifyState::Different: {
        std::vector<std::string> out;
        for (const BlockDiff& d : c.result.diffs) out.push_back(dev + " differs: " + FormatBlockDiff(d));
        return out;
    }
    case VerifyState::Failed: break;
    }
    std::string line = dev + " not checked: " + c.result.failure;
    if (!c.status.holders.empty()) line += "; also open in " + FormatHolders(c.status.holders);
    return {line};
}

int DeviceCheckExitCode(const std::vector<DeviceCheck>& checks) {
    bool any = false;
    for (const DeviceCheck& c : checks) {
        if (c.status.presence == Presence::Absent) continue;
        // Absent devices are skipped. A seen device without access or not Equal gives 1, and so
        // does a list with no present device.
        if (c.status.presence != Presence::Present || c.result.state != VerifyState::Equal) return 1;
        any = true;
    }
    return any ? 0 : 1;
}

}  // namespace quobel
