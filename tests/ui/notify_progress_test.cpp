/*
 * Tests the fading notification popup, its placement on screen, and the progress window, including
 * its use from an apply thread. Most popup tests drive the timers by calling OnTimer with the
 * timer ids, and one waits for the real timers. NotifyPlace cases check that a 180×180 popup sits
 * at a given place, centred on its owner, or in the corner of the available area, and always lies
 * wholly inside that area. The progress tests check position limits and the bar's end, that keys
 * do not close the window, that calls from another thread wait for the GUI thread's event loop,
 * and that closing and destroying the window during an apply reports nothing.
 */
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <semaphore>
#include <thread>

#include "device/apply_thread.h"
#include "ui/main/progress_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/notify_dlg.h"
#include "ui/ui_fixture.h"

namespace quobel {
namespace {

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.Init(); }
    // Fade ticks until the popup hides; the count of ticks taken.
    int TicksUntilHidden(int limit = 100) {
        // Counting starts at 1, so the result includes the tick that hid the popup; -1 means it
        // was still shown after limit ticks.
        for (int n = 1; n <= limit; ++n) {
            dlg.OnTimer(CNotifyDlg::kFadeTimerId);
            if (!dlg.isVisible()) return n;
        }
        return -1;
    }
    test::UiEnv env;
    // Declared after env, because members are built in declaration order and the dialog needs
    // env.ctx.
    CNotifyDlg dlg{env.ctx, nullptr};
};

struct PlaceCase {
    const char* name;
    // A default QPoint, as most rows give it, lets the owner or the screen corner decide the
    // place.
    QPoint given;
    std::optional<QRect> owner;
    QRect available;
    QRect expected;
};

class NotifyPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(NotifyPlaces, StandWhollyOnTheScreen) {
    const PlaceCase& c = GetParam();
    // NotifyPlace returns only the top-left corner; the size is added here to compare whole
    // rectangles.
    const QRect placed(NotifyPlace(QSize(180, 180), c.given, c.owner, c.available), QSize(180, 180));
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(c.available.contains(placed));
}

const QRect kScreen(0, 0, 1920, 1040);  // under a 40-pixel panel
const QRect kRightScreen(1920, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    Notify, NotifyPlaces,
    ::testing::Values(
        PlaceCase{"over_the_window", {}, QRect(200, 100, 1000, 650), kScreen, QRect(610, 335, 180, 180)},
        PlaceCase{"window_half_off_the_screen", {}, QRect(1500, 700, 1000, 650), kScreen,
                  QRect(1740, 860, 180, 180)},
        PlaceCase{"hidden_window_in_the_tray_corner", {}, std::nullopt, kScreen, QRect(1724, 844, 180, 180)},
        PlaceCase{"tray_corner_of_a_second_screen", {}, std::nullopt, kRightScreen, QRect(3004, 828, 180, 180)},
        PlaceCase{"a_given_place", QPoint(50, 60), QRect(200, 100, 1000, 650), kScreen, QRect(50, 60, 180, 180)},
        PlaceCase{"a_given_place_off_the_screen", QPoint(5000, 60), std::nullopt, kScreen,
                  QRect(1740, 60, 180, 180)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(NotifyTest, ShowsForTheDisplayTimeThenFadesOutInTensFromTheStartAlpha) {
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.size(), QSize(180, 180));
    dlg.Notify("DPI", "1600", "", "Mode 1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Alpha(), 200);
    EXPECT_TRUE(dlg.DisplayTimerActive());
    EXPECT_FALSE(dlg.FadeTimerActive());

    // The display timer's tick stops that timer and starts the fade timer.
    dlg.OnTimer(CNotifyDlg::kDisplayTimerId);
    EXPECT_FALSE(dlg.DisplayTimerActive());
    EXPECT_TRUE(dlg.FadeTimerActive());
    // 200, 190, ... 30 keep it shown; the tick at 20 hides it and ends the fade.
    EXPECT_EQ(TicksUntilHidden(), 19);
    EXPECT_FALSE(dlg.FadeTimerActive());
}

TEST_F(NotifyTest, ANewNotifyWhileFadingRestartsAtFullStartAlpha) {
    dlg.Notify("DPI", "800", "", "");
    dlg.OnTimer(CNotifyDlg::kDisplayTimerId);
    for (int i = 0; i < 5; ++i) dlg.OnTimer(CNotifyDlg::kFadeTimerId);
    // Five fade ticks from 200, at 10 each, leave 150.
    EXPECT_EQ(dlg.Alpha(), 150);
    // A new Notify stops the fade, sets the alpha back to the start value, restarts the display
    // timer and replaces the texts.
    dlg.Notify("DPI", "1600", "3200", "Mode 2");
    EXPECT_EQ(dlg.Alpha(), 200);
    EXPECT_TRUE(dlg.DisplayTimerActive());
    EXPECT_FALSE(dlg.FadeTimerActive());
    EXPECT_EQ(dlg.Texts()[1], "1600");
    EXPECT_EQ(dlg.Texts()[2], "3200");
}

TEST_F(NotifyTest, AStartAlphaThatSkipsTheHidingBandStillEndsTheFade) {
    // Five is already below the band where a tick hides the popup, yet the first tick still hides
    // it and stops the fade.
    dlg.SetStartAlpha(5);
    dlg.Notify("DPI", "800", "", "");
    dlg.OnTimer(CNotifyDlg::kDisplayTimerId);
    EXPECT_EQ(TicksUntilHidden(), 1);
    EXPECT_FALSE(dlg.FadeTimerActive());
}

TEST_F(NotifyTest, TheRealTimersRunTheSameCourse) {
    dlg.SetDisplayTime(10);
    dlg.Notify("DPI", "800", "", "");
    // qWaitFor runs the event loop for up to 5000 ms, so the real display and fade timers fire.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dlg.isVisible(); }, 5000));
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.SetPictures(env.ctx.CommonPath("progress_nr.png"), env.ctx.CommonPath("progress_ov.png"));
        // The bar spans x 45 to 486, so the fill grows over 441 px across the range 0 to 100.
        dlg.SetBarRect(QRect(QPoint(45, 101), QPoint(486, 123)));
        dlg.SetCaption("Updating", QRect(15, 12, 440, 20));
        dlg.SetRange(0, 100);
    }
    test::UiEnv env;
    CProgressDlg dlg{env.ctx, nullptr};
};

TEST_F(ProgressTest, OutOfRangePositionsGiveTheMinimum) {
    ASSERT_TRUE(dlg.Init());
    EXPECT_EQ(dlg.windowTitle(), "MyProgressDlg..");
    dlg.OnSetPos(60);
    EXPECT_EQ(dlg.Pos(), 60);
    // 60 × 441 / 100 is 264 in integer division, and 264 + 45 = 309.
    EXPECT_EQ(dlg.BarEnd(), 60 * 441 / 100 + 45);
    dlg.OnSetPos(150);
    // A position outside 0..100 does not clamp to the nearer end; it falls back to the minimum, so
    // the bar shrinks to its start at 45.
    EXPECT_EQ(dlg.Pos(), 0);
    EXPECT_EQ(dlg.BarEnd(), 45);
    dlg.OnSetPos(-1);
    EXPECT_EQ(dlg.Pos(), 0);
    dlg.OnSetPos(100);
    EXPECT_EQ(dlg.BarEnd(), 486);
}

TEST_F(ProgressTest, KeysDoNotCloseItAndTheApplyThreadDrivesItByQueuedCalls) {
    ASSERT_TRUE(dlg.Init());
    dlg.show();
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) QTest::keyClick(&dlg, k);
    EXPECT_TRUE(dlg.isVisible());

    // The window is used through its ProgressSink interface, as the apply thread sees it.
    ProgressSink& sink = dlg;
    std::thread apply([&sink] {
        sink.SetPos(40);
        sink.SetPos(100);
        sink.Close();
    });
    apply.join();
    EXPECT_EQ(dlg.Pos(), 0);  // nothing happens on the calling thread
    // qWaitFor runs the event loop, which delivers the queued SetPos and Close calls in order. The
    // last position kept is 100, and Close ends the window with result 1.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !dlg.isVisible(); }, 5000));
    EXPECT_EQ(dlg.Pos(), 100);
    EXPECT_EQ(dlg.result(), 1);
}

TEST_F(ProgressTest, MissingPicturesCloseTheWindowAtOnce) {
    dlg.SetPictures(env.ctx.CommonPath("progress_nr.png"), env.ctx.CommonPath("missing.png"));
    EXPECT_FALSE(dlg.Init());
    // A missing overlay picture is reported once, with an empty title, and Init fails.
    EXPECT_EQ(env.reporter.messages, (std::vector<ReportedMessage>{{"", "ProgressDlg skin loss"}}));
    EXPECT_EQ(dlg.exec(), 2);
}

// An apply that waits at a gate, then reports to the window it was given.
class HeldApply final : public ApplyTarget {
public:
    [[nodiscard]] unsigned long long Handle() const override { return 1; }
    // Releasing running tells the test the apply has begun. The thread then blocks on gate until
    // the test lets it report to the sink.
    int ApplySetting(ProfileData&, MacroList&, ProgressSink* sink, std::uint32_t, ClosingPauses&) override {
        running.release();
        gate.acquire();
        if (sink != nullptr) sink->SetPos(100);
        return 1;
    }
    // Both semaphores start at 0, so each acquire waits for a matching release from the other
    // thread.
    std::binary_semaphore running{0};
    std::binary_semaphore gate{0};
};

TEST(ProgressLifetime, ClosingWithTheExitButtonThenDestroyingTheWindowDuringAnApplyIsSafe) {
    test::UiEnv env;
    LockedProfile profile;
    CollectingReporter reporter;
    HeldApply target;
    ApplyThreads threads(profile, reporter);
    ASSERT_TRUE(threads.StartApplyThread(DeviceKind::Mouse, target));

    auto dlg = std::make_unique<CProgressDlg>(env.ctx, nullptr);
    dlg->SetPictures(env.ctx.CommonPath("progress_nr.png"), env.ctx.CommonPath("progress_ov.png"));
    dlg->SetRange(0, 100);
    ASSERT_TRUE(dlg->Init());
    dlg->show();
    // The link is shared with the apply thread and outlives the window, so the thread still has it
    // to report through after the window is gone.
    const std::shared_ptr<ProgressLink> link = dlg->Link();
    ASSERT_TRUE(threads.RequestApplyWithProgress(DeviceKind::Mouse, link));
    // Waits until the apply thread is inside ApplySetting, so the window closes while the apply is
    // in progress.
    target.running.acquire();

    // The exit button is found as the window's first CPngBtn child.
    auto* exit = dlg->findChild<CPngBtn*>();
    ASSERT_NE(exit, nullptr);
    QTest::mouseClick(exit, Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), 2);
    // Closing with the exit button withdraws the link before the window is destroyed on the next
    // line.
    EXPECT_TRUE(link->Withdrawn());
    dlg.reset();

    target.gate.release();  // the apply now reports to a window that is gone
    threads.StopApplyThreads();
    // A report through the withdrawn link raises no message.
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace quobel
