/*
 * Reads the command line into AppOptions, and CQuobelApp::Run then makes one window run followed
 * by Shutdown. RunWindow starts the core configuration, takes the single-instance and data-folder
 * locks, and sets Qt's language and the application font. It then picks connected or simulated
 * devices, optionally wrapped for tracing, fills a WindowEnv with them, and either renders
 * screenshots or runs the main window's event loop. Failures before the window go through
 * BoxReporter, which shows message boxes or, when rendering, writes to stderr. Shutdown removes
 * the private font only when the window ran and the font loaded.
 */
#include "quobel_app.h"

#include <QDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSessionManager>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "base/log.h"
#include "base/sleeper.h"
#include "config/data_init.h"
#include "config/sdk_options.h"
#include "device/exchange_trace.h"
#include "macro/new_id.h"
#include "platform/data_folder_lock.h"
#include "platform/hid/hidapi_backend.h"
#include "platform/hotplug/udev_monitor.h"
#include "platform/ini.h"
#include "platform/pointer.h"
#include "platform/process.h"
#include "sim/sim_backend.h"
#include "sim/sim_control.h"
#include "ui/main/end_signals.h"
#include "ui/main/quobel_dlg.h"
#include "ui/main/screenshots.h"
#include "ui/main/single_instance.h"
#include "ui/main/startup_trace.h"
#include "ui/modals.h"
#include "ui/qt_translations.h"
#include "ui/skin/accessible.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_look.h"

namespace quobel {

const char* const kAppUsage =
    "usage: quobel [--program-dir DIR] [--data-dir DIR] [--simulate] [--trace] [--screenshot DIR]\n"
    "              [--lang CODE] [--sdk-server[=PORT]]\n"
    "\n"
    "  --program-dir DIR   the program folder (cfg.ini, Text/, skins/)\n"
    "  --data-dir DIR      the data folder (profiles, macros)\n"
    "  --simulate          simulated devices instead of the connected ones\n"
    "  --trace             print every device exchange on standard output\n"
    "  --screenshot DIR    render the named window states into DIR/<name>.png and end\n"
    "                      (simulated devices, a temporary data folder unless --data-dir)\n"
    "  --lang CODE         the language of this run (a folder of Text/: en, de, pt_BR...)\n"
    "  --sdk-server[=PORT] serve the lighting SDK protocol on 127.0.0.1 (port 6742)\n";

bool ParseAppOptions(int argc, char** argv, AppOptions& o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A value option given last has no value, so its branch is skipped and it falls to the
        // final error; a trailing --lang gives "unknown option or missing value: --lang".
        const bool has_value = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            // error is dereferenced without a check here and below, so it must never be null.
            error->clear();
            return false;
        }
        if (a == "--program-dir" && has_value) {
            o.program_dir = argv[++i];
        } else if (a == "--data-dir" && has_value) {
            o.data_dir = argv[++i];
        } else if (a == "--screenshot" && has_value) {
            o.screenshot_dir = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--lang" && has_value) {
            o.language = argv[++i];
        } else if (a == "--simulate") {
            o.simulate = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--sdk-server") {
            o.sdk_port = kSdkDefaultPort;
        } else if (a.starts_with("--sdk-server=")) {
            // 13 is the length of "--sdk-server=", so v is the text after the equals sign.
            const std::string_view v = a.substr(13);
            int port = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
            // The whole text must be a decimal number in 1..65535: "80x" fails on end, "0" fails
            // the range, and an empty value fails with invalid_argument.
            if (ec != std::errc() || end != v.data() + v.size() || port < 1 || port > 65535) {
                *error = "quobel: not a port: " + std::string(v);
                return false;
            }
            o.sdk_port = port;
        } else {
            *error = "quobel: unknown option or missing value: " + std::string(a);
            return false;
        }
    }
    // Placed after the loop, so --screenshot forces simulated devices wherever it stands among the
    // options.
    if (!o.screenshot_dir.isEmpty()) o.simulate = true;
    return true;
}

namespace {

// Configuration errors in plain boxes; without a display (screenshots) on stderr.
class BoxReporter final : public Reporter {
public:
    explicit BoxReporter(bool boxes) : boxes_(boxes) {}
    // Once the options are read, the boxes take the skin's colours.
    void SetLook(const GVar* look) { look_ = look; }
    void Report(std::string_view caption, std::string_view text) override {
        const QString c = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
        const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // A rendering run has no boxes, so every report becomes one "caption: text" line on
        // stderr.
        if (!boxes_) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(c), qPrintable(t));
            return;
        }
        // Only the exact caption "Warning" gets the warning icon; any other caption, "Error"
        // included, is shown as critical.
        QMessageBox box(c == QLatin1String("Warning") ? QMessageBox::Warning : QMessageBox::Critical, c, t,
                        QMessageBox::Ok);
        if (look_ != nullptr) ApplySkinLook(&box, *look_);
        box.exec();
    }

private:
    bool boxes_;
    const GVar* look_ = nullptr;
};

// Rendering pictures opens nothing modal: every box is answered Cancel at once.
class NoModals final : public Modals {
public:
    int Exec(QDialog& dlg) override {
        // The dialog is never shown; its title on stderr names what a rendered state tried to
        // open.
        std::fprintf(stderr, "not opened while rendering: %s\n", qPrintable(dlg.windowTitle()));
        return 2;
    }
    // No file is ever chosen: both pickers give an empty name.
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

}  // namespace

CQuobelApp::CQuobelApp(int& argc, char** argv, AppOptions options) : QApplication(argc, argv), m_opt(std::move(options)) {
    // The run ends through the window's closed signal, queued to quit in RunWindow, not when its
    // last window closes.
    setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    // Qt's font database (fontconfig's configuration, caches and font list) is shared by
    // all threads and filled once: filled here on another core while the configuration is
    // read and the devices are found, it is ready for the window's first caption.
    m_fontDatabase = std::jthread([] { (void)QFontDatabase::families(); });
}

// Defaulted, yet it joins m_fontDatabase: members are destroyed before the QApplication base, so
// the join comes first.
CQuobelApp::~CQuobelApp() = default;

int CQuobelApp::Run() {
    // Shutdown follows every exit code of RunWindow, early failures included, which is why it
    // checks m_bMainWindowRan.
    const int code = RunWindow();
    Shutdown();
    return code;
}

int CQuobelApp::RunWindow() {
    const bool rendering = !m_opt.screenshot_dir.isEmpty();
    // QTemporaryDir deletes its folder when scratch is destroyed at the end of RunWindow, after
    // every rendered window is gone.
    std::optional<QTemporaryDir> scratch;
    StartupPaths paths = PlatformStartupPaths();
    paths.program_dir = m_opt.program_dir;
    paths.data_dir = m_opt.data_dir;
    paths.language = m_opt.language;
    if (rendering && paths.data_dir.empty()) {
        // Pictures never touch the user's profiles.
        scratch.emplace();
        paths.data_dir = scratch->path().toStdString() + "/";
    }

    // Boxes only outside rendering, which may have no display.
    BoxReporter reporter(!rendering);
    Config config;
    TextTable texts;
    StartupMark("app");
    const StartupResult started = StartCore(paths, config, texts, reporter, ProcessLog());
    // The colours are there only once the options are read.
    if (started == StartupResult::Ready) reporter.SetLook(&config.gVar);
    // NoProgramFolder ends with 1 and no report here; an unknown --lang ends with 2, unlike the
    // other start failures.
    switch (started) {
        case StartupResult::NoProgramFolder: return 1;
        case StartupResult::DataInitFailed: reporter.Report("Error", "     Data Init failed.     "); return 1;
        case StartupResult::NoDataFolder: reporter.Report("Error", kNoDataFolderText); return 1;
        case StartupResult::NoSuchLanguage:
            std::fprintf(stderr, "quobel: no language %s in %scfg.ini\n", m_opt.language.c_str(),
                         config.szAppPath.c_str());
            return 2;
        case StartupResult::Ready: break;
    }

    StartupMark("core");
    // The instance key is read from the text table, so it is known only after StartCore succeeded.
    SingleInstance instance(QString::fromStdString(texts.Get("tc_mutex")));
    // Rendering ignores other instances; a second normal start logs the owner's pid and ends with
    // 0, not an error.
    if (!rendering && !instance.Acquire()) {
        LogPrint("Mutex already exists, pid= %lld", instance.OwnerPid());
        return 0;
    }

    // The one writer of the data folder while the window runs.
    const DataFolderLock lock = DataFolderLock::TryAcquire(config.szDataPath, "quobel");
    // The lock is required when rendering too; a failure is logged, reported and ends the run with
    // 1.
    if (!lock.held()) {
        LogPrint("data folder lock: %s", lock.message().c_str());
        reporter.Report("Error", lock.message());
        return 1;
    }

    StartupMark("instance-lock");
    const GVar& g = config.gVar;
    // Qt's own texts (file dialogs, standard buttons) in the selected language.
    QtTranslations qt_texts;
    // An empty language folder leaves Qt's texts untranslated; a missing translation is only
    // logged and the run goes on.
    if (const std::string lang = LanguageFolder(g); !lang.empty()) {
        if (!qt_texts.Select(QString::fromStdString(lang))) LogPrint("No Qt translation for %s", lang.c_str());
    }
    SelectLanguageFace(LanguageFolder(g));
    setDesktopFileName(QStringLiteral("quobel"));

    // The application font: the private font file when a face is configured.
    const int size = g.nFontSize > 0 ? g.nFontSize : 12;
    QFont font = DialogFont(size, 400);
    // With a face name configured, appfont.ttf is loaded from the program folder; only if that
    // works does the font switch to weight 90 and the configured family, with DejaVu Sans as
    // fallback. When loading fails, m_nFontId stays below 0 and Shutdown removes nothing.
    if (!g.szFontName.empty()) {
        m_nFontId = QFontDatabase::addApplicationFont(QString::fromStdString(config.szAppPath + "appfont.ttf"));
        if (m_nFontId >= 0) {
            font = DialogFont(size, 90);
            font.setFamilies({QString::fromStdString(g.szFontName), QStringLiteral("DejaVu Sans")});
        }
    }
    setFont(font);

    // The devices: connected or simulated, each kind's exchanges traced when asked.
    std::unique_ptr<HidBackend> hid;
    // RunWindow later casts hid back to SimBackend when simulating, which holds only because of
    // this branch.
    if (m_opt.simulate) hid = MakeSimulatedDevices(config);
    else hid = std::make_unique<HidapiBackend>();
    RealSleeper real;
    TraceOut trace(m_opt.trace ? &std::cout : nullptr);
    // One wrapper per device kind, indexed by CQuobelDlg::Index; they are declared before the
    // window and so outlive it, which holds raw pointers to them through env.
    std::array<std::unique_ptr<TracingBackend>, 3> traced;
    std::array<std::unique_ptr<TracingSleeper>, 3> traced_pauses;
    NoModals no_modals;
    Modals modals;
    // Both modal sets take the skin's colours, whichever of them env ends up using.
    no_modals.SetLook(&config.gVar);
    modals.SetLook(&config.gVar);
    ProcProcessList processes;

    // Simulated devices leave the desktop's pointer settings alone.
    const std::unique_ptr<SystemPointer> pointer = m_opt.simulate ? nullptr : MakeSystemPointer();

    WindowEnv env;
    env.pointer = pointer.get();
    env.config = &config;
    env.texts = &texts;
    env.reporter = &reporter;
    env.modals = rendering ? static_cast<Modals*>(&no_modals) : &modals;
    env.processes = &processes;
    env.ids = &SystemIdGenerator();
    env.font = font;
    env.qtTexts = &qt_texts;
    // The lighting SDK server: the command line's, else as [OPT] and lang.ini say.
    const SdkOptions sdk = ReadSdkOptions(IniFile::Load(config.szAppPath + "cfg.ini"),
                                          IniFile::Load(config.szDataPath + "lang.ini"));
    // Rendering never serves; otherwise a port from --sdk-server wins over the ini files, which
    // count only when they turn the server on. --sdk-server=7000 gives 7000 whatever the ini files
    // say.
    env.sdkPort = rendering ? 0 : m_opt.sdk_port > 0 ? static_cast<std::uint16_t>(m_opt.sdk_port) : sdk.on ? sdk.port : 0;
    for (DeviceKind kind : kDeviceKinds) {
        const std::size_t i = CQuobelDlg::Index(kind);
        env.hid[i] = hid.get();
        env.sleeper[i] = &real;
        // When tracing, each kind's entries point at wrappers built over hid and real and labelled
        // with the kind's name.
        if (m_opt.trace) {
            traced[i] = std::make_unique<TracingBackend>(*hid, std::string(KindName(kind)), trace);
            traced_pauses[i] = std::make_unique<TracingSleeper>(real, std::string(KindName(kind)), trace);
            env.hid[i] = traced[i].get();
            env.sleeper[i] = traced_pauses[i].get();
        }
    }

    if (rendering) {
        // Each state gets a window of its own over fresh simulated devices.
        int failures = RenderScreenshots(m_opt.screenshot_dir, [&]() -> std::unique_ptr<CQuobelDlg> {
            hid = MakeSimulatedDevices(config);
            for (auto& h : env.hid) h = hid.get();
            auto wnd = std::make_unique<CQuobelDlg>(env);
            if (!wnd->OnInitDialog()) return nullptr;
            return wnd;
        });
        // A single failed state makes the exit code 1.
        return failures == 0 ? 0 : 1;
    }

    // Arrival and removal: from udev, or from the simulated devices, which
    // `quobelctl sim ...` plugs, unplugs and makes report through the control socket.
    UdevHotplugMonitor udev;
    SimControlServer sim_control;
    if (m_opt.simulate) {
        // Holds because simulate made hid with MakeSimulatedDevices above.
        auto& sim = static_cast<SimBackend&>(*hid);
        env.hotplug = &sim;
        std::string why;
        // A socket that cannot start only prints a warning; the window still runs, though nothing
        // can plug or unplug its simulated devices from outside.
        if (sim_control.Start(sim, SimControlSocketPath(), &why)) {
            LogPrint("simulated devices: control socket %s", SimControlSocketPath().c_str());
        } else {
            std::fprintf(stderr, "quobel: the simulated devices cannot be controlled: %s\n", why.c_str());
        }
    } else {
        env.hotplug = &udev;
    }

    StartupMark("env");
    // Set before the window starts, so Shutdown removes the font even when OnInitDialog fails
    // below.
    m_bMainWindowRan = true;
    CQuobelDlg wnd(env);
    // Queued, so quit runs only once the code emitting closed has returned to the event loop.
    connect(&wnd, &CQuobelDlg::closed, this, &QApplication::quit, Qt::QueuedConnection);
    connect(&instance, &SingleInstance::activated, &wnd, &CQuobelDlg::OnConfig);
    // An end asked from outside closes the window as its exit does; the session's end
    // and the application's quit save what the user set.
    EndSignals end_signals;
    connect(&end_signals, &EndSignals::received, &wnd, [&wnd](int) {
        // Saving first, so what the user set is written before the window's exit runs.
        wnd.FlushSave();
        wnd.Exit();
    });
    (void)end_signals.Start();
    connect(this, &QGuiApplication::commitDataRequest, &wnd, [&wnd](QSessionManager&) { wnd.FlushSave(); });
    connect(this, &QCoreApplication::aboutToQuit, &wnd, &CQuobelDlg::FlushSave);
    // A window that fails to start ends the run with 0, not an error code.
    if (!wnd.OnInitDialog()) return 0;
    return exec();
}

void CQuobelApp::Shutdown() {
    // Both checks keep a run that ended before the window, or whose font never loaded, away from
    // the font database.
    if (m_bMainWindowRan && m_nFontId >= 0) QFontDatabase::removeApplicationFont(m_nFontId);
    LogPrint("Driver exit");
}

}  // namespace quobel
