// Apply's click to the window back, on the real window over the simulated mouse with
// the device's real pauses, against the waits the mouse's protocol makes before its
// closing pause (the least a person can wait for an apply). Run by
// scripts/window_vs_bare.py.
//   apply_click [RUNS]

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/reporter.h"
#include "base/sleeper.h"
#include "config/data_init.h"
#include "device/apply_flags.h"
#include "device/device_pair.h"
#include "macro/new_id.h"
#include "sim/sim_backend.h"
#include "ui/main/quobel_dlg.h"
#include "ui/modals.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin.h"

namespace {

using namespace quobel;

void RunUntil(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

class NoProgress final : public ProgressSink {
public:
    void SetPos(int) override {}
    void Close() override {}
};

// The waits of one apply of the current profile before its closing pause.
long long WaitsBeforeClosingPause(Config& cfg, SimBackend& sim, const ProfileData& profile, MacroList& macros) {
    RecordingSleeper pauses;
    CollectingReporter reporter;
    DevicePair pair = MakeDevicePair(DeviceKind::Mouse, DeviceEnv{&sim, &cfg, &reporter, &pauses}, &macros);
    (void)pair.drv->Init([](std::uint32_t) {});
    (void)pair.drv->FindDev();
    ProfileData copy = profile;
    ClosingPauses closing;
    NoProgress sink;
    MacroList mine = macros;
    (void)pair.dev->ApplySetting(copy, mine, &sink, kApplyProgress | ApplyAllFlags(DeviceKind::Mouse), &closing);
    pair.dev.reset();
    pair.drv->Uninit();
    return pauses.TotalMs();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QApplication app(argc, argv);
    std::string scratch = (std::filesystem::temp_directory_path() / "quobel-apply-click-XXXXXX").string();
    if (::mkdtemp(scratch.data()) == nullptr) return 1;
    StartupPaths paths;
    paths.program_dir = std::string(QUOBEL_PROGRAM_DIR) + "/";
    paths.data_dir = scratch + "/";
    Config config;
    TextTable texts;
    CollectingReporter reporter;
    if (StartCore(paths, config, texts, reporter, ProcessLog()) != StartupResult::Ready) return 1;
    std::unique_ptr<SimBackend> sim = MakeSimulatedDevices(config);
    RealSleeper real;
    Modals modals;
    WindowEnv env;
    env.config = &config;
    env.texts = &texts;
    env.reporter = &reporter;
    env.modals = &modals;
    env.ids = &SystemIdGenerator();
    env.font = DialogFont(config.gVar.nFontSize > 0 ? config.gVar.nFontSize : 12, 400);
    env.trayAvailable = false;
    env.hotplug = sim.get();
    for (std::size_t i = 0; i < 3; ++i) {
        env.hid[i] = sim.get();
        env.sleeper[i] = &real;
    }
    int code = 0;
    {
        CQuobelDlg wnd(env);
        if (!wnd.OnInitDialog() || wnd.CurrentProfile() == nullptr) return 1;
        RunUntil([] { return false; }, 300);  // shown, the pictures of the start gone
        // The start's check of the mouse ends with a closing pause too; a click during it
        // would measure that wait, not the apply's.
        RunUntil([&] { return !wnd.Threads().Busy(DeviceKind::Mouse); }, 5000);
        MacroList macros;
        const long long waits = WaitsBeforeClosingPause(config, *sim, *wnd.CurrentProfile(), macros);
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            wnd.Btn(CQuobelDlg::kApply)->click();  // returns when the window is back
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            // The next click finds the device after its closing pause.
            RunUntil([&] { return !wnd.Threads().Busy(DeviceKind::Mouse); }, 5000);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf("apply click to window back (mouse): median %.1f ms, min %.1f, max %.1f over %d\n", median,
                    ms.front(), ms.back(), runs);
        std::printf("protocol waits before the closing pause: %lld ms\n", waits);
        std::printf("ratio %.2f (min %.2f, max %.2f)\n", median / static_cast<double>(waits),
                    ms.front() / static_cast<double>(waits), ms.back() / static_cast<double>(waits));
        if (!reporter.messages.empty()) code = 1;
    }
    std::filesystem::remove_all(scratch);
    return code;
}
