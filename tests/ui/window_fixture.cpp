/*
 * Sets up the real main window for tests over simulated devices, with a fresh data folder and
 * scripted answers for modal dialogs. The constructor loads the configuration, and Start() then
 * builds the devices and the window from it, so settings changed in between take effect. The
 * window is given pointers into the fixture's own members, so it is destroyed first. RunProgress()
 * hands ScriptedModals an answer that records where the progress dialog ended.
 */
#include "ui/window_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include "config/data_init.h"
#include "macro/new_id.h"
#include "ui/main/progress_dlg.h"
#include "ui/ui_fixture.h"

namespace quobel::test {

// Runs App() while app_first_ is constructed, which is before the constructor body calls StartCore
// and before any Start().
WindowFixture::AppFirst::AppFirst() { App(); }

WindowFixture::WindowFixture(const std::string& program_dir) {
    StartupPaths paths;
    paths.executable = std::string(QUOBEL_PROGRAM_DIR) + "/quobel";
    // An empty program_dir means the build's program folder, given with a trailing slash like the
    // data folder below.
    paths.program_dir = program_dir.empty() ? std::string(QUOBEL_PROGRAM_DIR) + "/" : program_dir;
    paths.data_dir = data.path() + "/";
    (void)StartCore(paths, config, texts, reporter, ProcessLog());
    // Tests of other things count exchanges and applies: the read-back check is the
    // business of the tests that turn it on.
    config.gVar.bVerifyOnArrival = 0;
}

// Resetting here destroys the window before real_ and the other members it points to; member order
// alone would destroy real_ first.
WindowFixture::~WindowFixture() { wnd.reset(); }

bool WindowFixture::Start() {
    sim = noDevices ? std::make_unique<SimBackend>() : MakeSimulatedDevices(config);
    if (beforeWindow) beforeWindow(*sim);
    WindowEnv env;
    env.config = &config;
    env.texts = &texts;
    env.reporter = &reporter;
    env.modals = &modals;
    env.processes = processList;
    env.ids = &SystemIdGenerator();
    SelectLanguageFace(LanguageFolder(config.gVar));
    // A font size of zero or less in the configuration falls back to 12, at weight 400.
    env.font = DialogFont(config.gVar.nFontSize > 0 ? config.gVar.nFontSize : 12, 400);
    env.trayAvailable = false;
    env.qtTexts = qtTexts;
    env.hotplug = sim.get();
    env.systemBus = QString::fromStdString(systemBus);
    // All three device slots share the one simulated backend. Their pauses go to pauses when it is
    // set, otherwise to real_ when realPauses is true, otherwise to NoPauses().
    for (std::size_t i = 0; i < 3; ++i) {
        env.hid[i] = sim.get();
        env.sleeper[i] = pauses != nullptr ? pauses : realPauses ? static_cast<Sleeper*>(&real_) : &NoPauses();
    }
    wnd = std::make_unique<CQuobelDlg>(env);
    if (!wnd->OnInitDialog()) return false;
    // The macro folder is read on a worker; its list arrives by a queued call.
    return !waitForMacros || QTest::qWaitFor([this] { return wnd->MacrosLoaded(); }, 10000);
}

void WindowFixture::Click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// The answer captures this, so the fixture must outlive the dialog it answers. progressPos is set
// only for a CProgressDlg, while progressResult is set for any dialog.
ScriptedModals::DialogAnswer WindowFixture::RunProgress() {
    return [this](QDialog& dlg) {
        const int r = dlg.exec();
        if (auto* p = qobject_cast<CProgressDlg*>(&dlg)) progressPos = p->Pos();
        progressResult = r;
        return r;
    };
}

}  // namespace quobel::test
