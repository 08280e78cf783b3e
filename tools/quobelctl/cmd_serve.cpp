// quobelctl serve --sdk: the lighting SDK server without the window, for a user who
// does not keep the window open. It holds the data folder like any writer, writes the
// devices through the same apply threads as the window, and stores a client's change
// in the current profile only when the client saves its mode. Ends on SIGINT/SIGTERM.

#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <ostream>
#include <pthread.h>

#include "base/log.h"
#include "base/sleeper.h"
#include "commands.h"
#include "config/device_kinds.h"
#include "ctl_store.h"
#include "device/apply_thread.h"
#include "device/device_pair.h"
#include "platform/hid/hidapi_backend.h"
#include "sdk/published_host.h"
#include "sdk/sdk_server.h"
#include "sim/sim_backend.h"
#include "sim/sim_control.h"

namespace quobel::ctl {
namespace {

int Usage(const Globals& g) {
    *g.err << "usage: quobelctl serve --sdk [--port N]\n";
    return 2;
}

class ErrReporter final : public Reporter {
public:
    explicit ErrReporter(std::ostream& err) : err_(err) {}
    void Report(std::string_view caption, std::string_view text) override {
        const std::lock_guard lock(mutex_);  // apply threads report from their own thread
        err_ << (caption.empty() ? std::string_view("Message") : caption) << ": " << text << "\n";
    }

private:
    std::mutex mutex_;
    std::ostream& err_;
};

}  // namespace

int CmdServe(const Globals& g, const Args& args) {
    bool sdk = false;
    long port = kSdkDefaultPort;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--sdk") {
            sdk = true;
        } else if (args[i] == "--port" && i + 1 < args.size()) {
            char* end = nullptr;
            port = std::strtol(args[++i].c_str(), &end, 10);
            if (end == nullptr || *end != '\0' || port < 0 || port > 0xFFFF) return Usage(g);
        } else {
            return Usage(g);
        }
    }
    if (!sdk) return Usage(g);

    // The signals that end the server are taken by sigwait below; every thread started
    // from here on inherits the block.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    Store s;
    if (!OpenStore(g, s, Access::kWrite)) return 1;
    ProfileData* current = s.profiles.Current();
    if (current == nullptr) {
        *g.err << "quobelctl: no current profile\n";
        return 1;
    }

    std::unique_ptr<HidBackend> hid;
    if (g.simulate) hid = MakeSimulatedDevices(s.config);
    else hid = std::make_unique<HidapiBackend>();
    SimControlServer sim_control;
    if (g.simulate) {
        std::string why;
        if (!sim_control.Start(static_cast<SimBackend&>(*hid), SimControlSocketPath(), &why))
            *g.err << "quobelctl: the simulated devices cannot be controlled: " << why << "\n";
    }

    ErrReporter reporter(*g.err);
    RealSleeper real;
    RecordingSleeper recorded;
    Sleeper& pauses = g.simulate ? static_cast<Sleeper&>(recorded) : real;
    const DeviceEnv env{hid.get(), &s.config, &reporter, &pauses};
    LockedProfile published;
    published.Set(*current, s.macros);
    ApplyThreads threads(published, reporter);
    std::vector<DevicePair> pairs;
    std::vector<std::unique_ptr<DeviceApplyTarget>> targets;
    for (DeviceKind kind : kDeviceKinds) {
        if (!IsConfigured(s.config.gVar, kind)) continue;
        DevicePair& pair = pairs.emplace_back(MakeDevicePair(kind, env, &s.macros));
        (void)pair.drv->Init([](std::uint32_t) {});
        (void)pair.drv->FindDev();
        targets.push_back(std::make_unique<DeviceApplyTarget>(*pair.dev));
        (void)threads.StartApplyThread(kind, *targets.back());
    }

    // Runs on the server's thread, the only one touching the store from here on. The
    // profile in memory follows every change, as the window's does; the file only a
    // saved mode.
    sdk::PublishedHost host(published, [&](DeviceKind kind, ProfileChange change, std::uint32_t flags, bool save) {
        if (flags != 0) (void)threads.RequestApplyJoining(kind, flags);
        if (ProfileData* p = s.profiles.Current()) change(*p);
        if (save && SaveStore(g, s)) LogPrint("SDK: the current profile is stored");
    });
    sdk::Server server({sdk::MakeDevices(s.config, s.texts), &host});
    std::string note, error;
    if (!server.Start(static_cast<std::uint16_t>(port), port == kSdkDefaultPort, &note, &error)) {
        *g.err << "quobelctl: " << error << "\n";
        return 1;
    }
    if (!note.empty()) *g.err << "quobelctl: " << note << "\n";
    *g.out << "lighting SDK server on 127.0.0.1:" << server.Port() << std::endl;

    int sig = 0;
    while (sigwait(&stop_signals, &sig) != 0) {
    }
    server.Stop();
    threads.StopApplyThreads();
    sim_control.Stop();
    for (DevicePair& pair : pairs) {
        pair.dev.reset();
        pair.drv->Uninit();
    }
    return 0;
}

}  // namespace quobel::ctl
