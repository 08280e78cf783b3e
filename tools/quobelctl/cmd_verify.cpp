// quobelctl verify: whether the devices hold the current profile, read back through the
// same exchanges as the window's check on arrival; writes nothing.

#include <algorithm>
#include <memory>
#include <ostream>

#include "commands.h"
#include "ctl_store.h"
#include "device/device_status.h"
#include "device/exchange_trace.h"
#include "platform/hid/hidapi_backend.h"
#include "sim/sim_backend.h"

namespace quobel::ctl {

namespace {
int CmdVerifyUsage(const Globals& g) {
    *g.err << "usage: quobelctl verify [--kind mouse|keyboard|pad|all] [--trace]\n";
    return 2;
}
}  // namespace

int CmdVerify(const Globals& g, const Args& args) {
    // Indexed by the kind's integer value; slots 1 to 3 start true and slot 0 false, which sets
    // which kinds a run with no --kind checks.
    bool kinds[4] = {false, true, true, true};
    bool trace_on = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--trace") {
            trace_on = true;
        } else if (args[i] == "--kind" && i + 1 < args.size()) {
            const std::string& k = args[++i];
            if (k != "all" && k != "mouse" && k != "keyboard" && k != "pad") return CmdVerifyUsage(g);
            // Every kind's slot is overwritten by whether it matches, so a later --kind replaces
            // an earlier one: "--kind mouse --kind pad" checks only the pad.
            for (DeviceKind d : kDeviceKinds) kinds[static_cast<int>(d)] = k == "all" || k == KindName(d);
        } else {
            return CmdVerifyUsage(g);
        }
    }
    Store s;
    if (!OpenStore(g, s, Access::kRead)) return 1;
    const ProfileData* profile = s.profiles.Current();
    if (profile == nullptr) {
        *g.err << "quobelctl: no current profile to compare with\n";
        return 1;
    }
    std::unique_ptr<HidBackend> hid;
    if (g.simulate) hid = MakeSimulatedDevices(s.config);
    else hid = std::make_unique<HidapiBackend>();
    StreamReporter reporter(*g.err);
    RecordingSleeper recorded;
    RealSleeper real;
    Sleeper& pauses = g.simulate ? static_cast<Sleeper&>(recorded) : real;
    // Trace lines go to g.out only with --trace; otherwise the trace gets a null stream.
    TraceOut trace(trace_on ? g.out : nullptr);
    std::vector<DeviceCheck> checks;
    for (DeviceKind kind : kDeviceKinds) {
        if (!kinds[static_cast<int>(kind)] || !IsConfigured(s.config.gVar, kind)) continue;
        const std::string name(KindName(kind));
        // Wrapped per device with its kind name, so the trace lines of several devices can be told
        // apart.
        TracingBackend traced(*hid, name, trace);
        TracingSleeper sleeper(pauses, name, trace);
        checks.push_back(CheckDevice(kind, s.config, traced, reporter, sleeper, *profile));
        // Each device's result is printed as soon as it is checked, before the next device is
        // opened.
        for (const std::string& line : FormatDeviceCheck(checks.back())) *g.out << line << "\n";
    }
    const int code = DeviceCheckExitCode(checks);
    // The note is added only on a failing exit code when no check found a device; an empty list of
    // checks also counts as none attached.
    if (code != 0 && std::none_of(checks.begin(), checks.end(), [](const DeviceCheck& c) {
            return c.status.presence != Presence::Absent;
        }))
        *g.err << "quobelctl: no configured device is attached\n";
    return code;
}

}  // namespace quobel::ctl
