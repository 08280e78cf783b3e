/*
 * Builds the page tests' host and its helpers. NoPauses hands out one shared sleeper that never
 * waits. ScriptedModals records each dialog and file chooser and answers from queues. TestPageHost
 * starts the core on a program folder and a fresh data folder, loads the start-up profiles and
 * macros, and gives each configured device kind a simulated transport, a device and an apply
 * thread. The destructor stops those threads before the transports are shut down. RequestApply
 * copies the current profile into the published copy before queuing the apply.
 */
#include "ui/page_fixture.h"

#include "config/data_init.h"
#include "device/device_pair.h"
#include "macro/macro_folder.h"
#include "macro/new_id.h"
#include "profile/profile_store.h"
#include "ui/skin/msg_dlg.h"

namespace quobel::test {

Sleeper& NoPauses() {
    class Skipping final : public Sleeper {
    public:
        void Sleep(std::chrono::milliseconds) override {}
    };
    // One static instance with no state, so all fixtures share it and it lives until the program
    // ends.
    static Skipping s;
    return s;
}

int ScriptedModals::Exec(QDialog& dlg) {
    // Records the window title, or the class name when the title is empty, so untitled dialogs can
    // still be told apart.
    opened.push_back(dlg.windowTitle().isEmpty() ? QString(dlg.metaObject()->className()) : dlg.windowTitle());
    if (auto* box = qobject_cast<CMsgDlg*>(&dlg)) {
        messages.push_back(box->Message());
        signs.push_back(box->ShownSign());
    }
    // A dialog with no queued answer is counted in unanswered and gets 2, without the answer being
    // shown.
    if (dialogs_.empty()) {
        ++unanswered;
        return 2;
    }
    // Answers are used in the order they were queued; each one gets the dialog and returns its
    // result code.
    DialogAnswer answer = std::move(dialogs_.front());
    dialogs_.pop_front();
    return answer(dlg);
}

QString ScriptedModals::NextFile(FileAsk ask) {
    fileAsks.push_back(std::move(ask));
    // With no queued path, the chooser is counted as unanswered and gives an empty QString.
    if (files_.empty()) {
        ++unanswered;
        return {};
    }
    QString f = files_.front();
    files_.pop_front();
    return f;
}

TestPageHost::TestPageHost(const std::string& program_dir) {
    // The application has to exist before StartCore and the widgets are made.
    App();
    StartupPaths paths;
    paths.executable = std::string(QUOBEL_PROGRAM_DIR) + "/quobel";
    paths.program_dir = program_dir.empty() ? std::string(QUOBEL_PROGRAM_DIR) + "/" : program_dir;
    // The trailing slash is needed because paths are built by adding names straight onto data_dir.
    paths.data_dir = data.path() + "/";
    (void)StartCore(paths, config, texts, reporter, ProcessLog());

    ctx.gvar = &config.gVar;
    ctx.texts = &texts;
    ctx.reporter = &reporter;
    ctx.szAppPath = config.szAppPath;
    // A font size of 0 or less in the configuration falls back to 12, at weight 400.
    ctx.font = DialogFont(config.gVar.nFontSize > 0 ? config.gVar.nFontSize : 12, 400);

    StartupProfiles(profiles, config, texts.Get("tc_proname"));
    LoadMacroFolder(MacroFolderOf(config.szDataPath), macros, config.gVar.nMacroDir,
                    static_cast<std::uint32_t>(config.gVar.bMacroHasMsKey));

    sim = MakeSimulatedDevices(config);
    threads = std::make_unique<ApplyThreads>(published, reporter);
    const DeviceEnv env{sim.get(), &config, &reporter, &NoPauses()};
    for (DeviceKind kind : kDeviceKinds) {
        // Kinds that are not configured keep null entries, so Transport and Device return nullptr
        // for them.
        if (!IsConfigured(config.gVar, kind)) continue;
        DevicePair p = MakeDevicePair(kind, env, &macros);
        (void)p.drv->Init([](std::uint32_t) {});
        (void)p.drv->FindDev();
        // Index maps a kind to a 0-based slot, using kind − 1.
        drv[Index(kind)] = std::move(p.drv);
        dev[Index(kind)] = std::move(p.dev);
        // The thread's target lives as long as the threads: they are stopped first.
        targets_[Index(kind)] = std::make_unique<DeviceApplyTarget>(*dev[Index(kind)]);
        threads->StartApplyThread(kind, *targets_[Index(kind)]);
    }
    window.resize(800, 600);
}

TestPageHost::~TestPageHost() {
    // The threads are stopped first, because they apply through the devices that the transports
    // serve; Uninit only runs on slots that were filled.
    threads->StopApplyThreads();
    for (auto& d : drv) {
        if (d) d->Uninit();
    }
}

QImage TestPageHost::WindowBackground() const { return LoadPicture(ctx.SkinPath(QStringLiteral("main_nr.png"))); }

void TestPageHost::RequestApply(DeviceKind kind, std::uint32_t flags) {
    ++applyRequests;
    // The profile and macros are published before the request, so the thread applies the latest
    // edits. With no current profile, the published copy keeps what it held before.
    if (ProfileData* p = profiles.Current()) published.Set(*p, macros);
    threads->RequestApply(kind, flags);
}

void TestPageHost::RequestApplyJoining(DeviceKind kind, std::uint32_t flags) {
    ++applyRequests;
    if (ProfileData* p = profiles.Current()) published.Set(*p, macros);
    // Works like RequestApply; it differs only in calling RequestApplyJoining on the threads.
    threads->RequestApplyJoining(kind, flags);
}

}  // namespace quobel::test
