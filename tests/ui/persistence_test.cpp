// What the user set outlives the window, and no failure looks like success: the window
// over the simulated devices, closed and started again on the same data folder.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <memory>

#include "config/key_info.h"
#include "profile/profile_store.h"
#include "sim/sim_device.h"
#include "ui/main/end_signals.h"
#include "ui/main/progress_dlg.h"
#include "ui/mouse_fixture.h"
#include "ui/pages/dpi_dlg.h"
#include "ui/pages/key_ms_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/tree_ctrl.h"
#include "ui/window_fixture.h"

namespace quobel::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kKeyOffFunction = (kFunSpecial << 24) | kCodeKeyOff;

// Closes the window as its exit button does and waits until it is closed.
void CloseWithExitButton(WindowFixture& f) {
    QSignalSpy closed(f.wnd.get(), &CQuobelDlg::closed);
    WindowFixture::Click(f.wnd->Btn(CQuobelDlg::kExit));
    ASSERT_TRUE(closed.count() == 1 || closed.wait(2000));
}

// A second start on the first one's data folder: its files copied over before the
// window loads them.
std::unique_ptr<WindowFixture> Restart(const WindowFixture& first) {
    auto next = std::make_unique<WindowFixture>();
    for (const char* name : {kProDctName, kCurIdName}) {
        const fs::path from = first.data / name;
        if (fs::exists(from)) fs::copy_file(from, next->data / name, fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(next->Start());
    return next;
}

// The profile as pro.dct holds it; an empty record when it is not there.
ProfileData Stored(const WindowFixture& f, std::uint32_t id) {
    CProList list;
    (void)LoadProfiles(list, f.config.szDataPath);
    const ProfileData* p = list.Find(id);
    return p ? *p : ProfileData{};
}

TEST(Persistence, AButtonSetAndTheWindowClosedIsThereAtTheNextStart) {
    WindowFixture f;
    f.config.gVar.bApplyNow = 0;
    ASSERT_TRUE(f.Start());
    const std::uint32_t id = f.wnd->CurrentProfile()->dwProfileID;
    const int mode = f.wnd->CurrentProfile()->Ms.nMode;
    ASSERT_TRUE(ChooseFunction(*f.wnd->MouseButtons(), 2, static_cast<int>(kKeyOffFunction)));
    ASSERT_EQ(f.wnd->CurrentProfile()->Ms.Keys[mode][2].FunID, kKeyOffFunction);
    CloseWithExitButton(f);
    const ProfileData stored = Stored(f, id);
    ASSERT_EQ(stored.dwProfileID, id);
    EXPECT_EQ(stored.Ms.Keys[mode][2].FunID, kKeyOffFunction);

    f.wnd.reset();
    const auto next = Restart(f);
    ASSERT_EQ(next->wnd->CurrentProfile()->dwProfileID, id);
    EXPECT_EQ(next->wnd->CurrentProfile()->Ms.Keys[mode][2].FunID, kKeyOffFunction);
}

// With ApplyNow a slider's change reaches the mouse at once; a stream of them is saved
// once, after a quiet time, and SIGTERM before that time still saves it.
TEST(Persistence, ApplyNowChangesAreSavedOnceAndSigtermSavesWhatIsPending) {
    WindowFixture f;
    f.config.gVar.bApplyNow = 1;
    ASSERT_TRUE(f.Start());
    CDpiDlg* dpi = f.wnd->DpiPage();
    ASSERT_NE(dpi, nullptr);
    dpi->SelectDpiLevel(0);
    const ProfileData& p = *f.wnd->CurrentProfile();
    const fs::path store = f.data / kProDctName;
    const auto written = fs::last_write_time(store);
    const std::vector<std::uint8_t> block = f.sim->Mouse()->Block(4);

    // A slider's stream of changes: nothing written while it flows, one save after.
    ASSERT_GE(dpi->LevelCount(), 3);
    const int target = p.Ms.Dpi[1].nDpiX;
    for (int i = 2; i < dpi->LevelCount(); ++i) dpi->XSlider()->SetPos(p.Ms.Dpi[i].nDpiX, true);
    dpi->XSlider()->SetPos(target, true);
    EXPECT_TRUE(f.wnd->SavePending());
    EXPECT_EQ(fs::last_write_time(store), written);
    QTRY_VERIFY(!f.wnd->SavePending());
    EXPECT_NE(fs::last_write_time(store), written);
    EXPECT_EQ(Stored(f, p.dwProfileID).Ms.Dpi[0].nDpiX, target);
    QTRY_VERIFY(f.sim->Mouse()->Block(4) != block);  // the mouse has it too

    // Another change, then the end is asked from outside before the quiet time is over.
    EndSignals ends;
    QObject::connect(&ends, &EndSignals::received, f.wnd.get(), [&f](int) {
        f.wnd->FlushSave();
        f.wnd->Exit();
    });
    ASSERT_TRUE(ends.Start());
    const int last = p.Ms.Dpi[2].nDpiX;
    dpi->XSlider()->SetPos(last, true);
    ASSERT_TRUE(f.wnd->SavePending());
    QSignalSpy closed(f.wnd.get(), &CQuobelDlg::closed);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_EQ(Stored(f, p.dwProfileID).Ms.Dpi[0].nDpiX, last);

    f.wnd.reset();
    const auto next = Restart(f);
    EXPECT_EQ(next->wnd->CurrentProfile()->Ms.Dpi[0].nDpiX, last);
    EXPECT_EQ(next->wnd->DpiPage()->Row(0)->X(), last);
}

// An unplugged mouse is greyed and named so in the list; Apply says the device is not
// there before any progress window, and nothing is written.
TEST(Persistence, AnUnpluggedDeviceIsMarkedAndApplyToItSaysSo) {
    WindowFixture f;  // the shipped GoWithNoDev=0
    ASSERT_EQ(f.config.gVar.bGoWithNoDev, 0);
    ASSERT_TRUE(f.Start());
    const TreeItem* item = f.wnd->DeviceList()->FindTopLevel(static_cast<std::uint32_t>(DeviceKind::Mouse));
    ASSERT_NE(item, nullptr);
    const QString connected = item->caption;
    ASSERT_FALSE(f.wnd->Skin().Text("tc_devoff").isEmpty());
    EXPECT_FALSE(item->dimmed);
    f.sim->Mouse()->Unplug();
    QTRY_VERIFY(item->dimmed);
    EXPECT_EQ(item->caption, connected);
    EXPECT_EQ(item->note, f.wnd->Skin().Text("tc_devoff"));
    const std::vector<std::uint8_t> before = f.sim->Mouse()->Block(4);
    WindowFixture::Click(f.wnd->Btn(CQuobelDlg::kApply));
    ASSERT_EQ(f.modals.opened.size(), 1u);  // the message, no progress window
    ASSERT_EQ(f.modals.messages.size(), 1u);
    EXPECT_EQ(f.modals.messages[0], f.wnd->Skin().Text("tc_msg13"));
    EXPECT_EQ(f.sim->Mouse()->Block(4), before);

    f.sim->Mouse()->Plug();
    QTRY_VERIFY(!item->dimmed);
    EXPECT_EQ(item->caption, connected);
}

// With GoWithNoDev=1 the apply to an absent mouse runs its steps, every one fails, and
// the window says so instead of closing as if it had worked.
TEST(Persistence, WithGoWithNoDevAFailedApplyEndsWithTheFailureMessage) {
    WindowFixture f;
    f.config.gVar.bGoWithNoDev = 1;
    ASSERT_TRUE(f.Start());
    f.sim->Mouse()->Unplug();
    QTRY_VERIFY(f.wnd->Transport(DeviceKind::Mouse)->GetHandle() == nullptr);
    f.modals.AnswerNext(f.RunProgress());
    WindowFixture::Click(f.wnd->Btn(CQuobelDlg::kApply));
    EXPECT_EQ(f.progressResult, 1);
    QTRY_VERIFY(!f.reporter.messages.empty());
    EXPECT_EQ(f.reporter.messages.back(), (ReportedMessage{"Error", "   Update settings failed!      "}));
}

// The program's profile while it runs; the one before comes back once it has ended
// (after a short debounce); a profile chosen by hand while it runs holds.
TEST(Persistence, TheAutomaticSwitchGoesBackAndAManualChoiceHolds) {
    WindowFixture f;
    f.config.gVar.nProfileNum = 3;
    ASSERT_TRUE(f.Start());
    CProList& list = f.wnd->Profiles();
    ASSERT_GE(list.Count(), 3u);
    const std::uint32_t a = list.FirstProfile()->dwProfileID;
    const std::uint32_t b = std::next(list.begin())->dwProfileID;
    const std::uint32_t c = std::next(list.begin(), 2)->dwProfileID;
    ASSERT_TRUE(LinkProgram(*list.Find(b), "quobelgame"));
    f.wnd->SelectProfile(a);

    f.processes.names = {"QuobelGame.x86_64"};
    f.wnd->AutoSwitch();
    EXPECT_EQ(f.wnd->CurrentProfile()->dwProfileID, b);
    EXPECT_EQ(ReadCurrentId(f.config.szDataPath), b);
    f.processes.names = {};
    f.wnd->AutoSwitch();  // one tick without it: not yet
    EXPECT_EQ(f.wnd->CurrentProfile()->dwProfileID, b);
    f.wnd->AutoSwitch();
    EXPECT_EQ(f.wnd->CurrentProfile()->dwProfileID, a);
    EXPECT_EQ(ReadCurrentId(f.config.szDataPath), a);

    // A choice by hand while the program runs holds, and stays after it ends.
    f.processes.names = {"QuobelGame.x86_64"};
    f.wnd->AutoSwitch();
    ASSERT_EQ(f.wnd->CurrentProfile()->dwProfileID, b);
    f.wnd->SelectProfile(c);
    for (int i = 0; i < 3; ++i) f.wnd->AutoSwitch();
    EXPECT_EQ(f.wnd->CurrentProfile()->dwProfileID, c);
    f.processes.names = {};
    for (int i = 0; i < 3; ++i) f.wnd->AutoSwitch();
    EXPECT_EQ(f.wnd->CurrentProfile()->dwProfileID, c);
}

// A single click on the tray icon is left to the tray; a double click opens the window.
TEST(Persistence, TheTrayOpensTheWindowOnADoubleClickOnly) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    f.wnd->hide();
    f.wnd->OnTrayActivated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(f.wnd->isVisible());
    f.wnd->OnTrayActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(f.wnd->isVisible());
}

}  // namespace
}  // namespace quobel::test
