/*
 * Tests the skinned message box CMsgDlg and its key capture. A parameterised table feeds
 * KeyCapture directly with timed press and release steps, then checks the shown text and the
 * KeyCombo. The fixture tests build each kind of box in a UiEnv and drive it with QTest clicks and
 * keys, or with hand-made native key events. Together they check the result codes (1 for OK; 2 for
 * exit, Escape or an empty text), digit filtering and clamping in number prompts, the modifier
 * boxes, and failure when the background picture is missing.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/skin/msg_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/ui_fixture.h"

namespace quobel {
namespace {

// One capture step: a key code, press or release, and the time it arrives.
struct Step {
    int vk;
    bool release;
    // Milliseconds on the capture's clock; only the gaps between presses matter to the cases.
    std::int64_t at_ms;
};

struct CaptureCase {
    const char* name;
    // With single_key and modifier_box, each case sets the two constructor options of KeyCapture.
    bool single_key;
    bool modifier_box;
    std::vector<Step> steps;
    std::string shown;
    KeyCombo combo;
};

class CaptureSteps : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureSteps, BuildTheCombination) {
    const CaptureCase& c = GetParam();
    // Each case starts from reset state, so the steps of one case cannot leak into the next.
    KeyCapture::ResetSharedState();
    KeyCapture capture(c.single_key, c.modifier_box);
    for (const Step& s : c.steps) capture.Step(s.vk, s.release, s.at_ms);
    EXPECT_EQ(capture.Text(TextTable{}, nullptr), c.shown);
    EXPECT_EQ(capture.Combo(), c.combo);
}

constexpr int kCtrl = 0x11, kRCtrl = 0xA3, kShift = 0x10;

// In these rows the combo's first field holds the modifier bits (0x01 Ctrl, 0x02 Shift, 0x10 right
// Ctrl), followed by up to two keys. A gap of 1000 ms since the previous press starts over (A at
// 100 and B at 1100), while 999 ms still adds. A key after two keys also starts over, and so does
// a second modifier of the same kind. The text always names Ctrl before Shift, whatever the press
// order.
INSTANTIATE_TEST_SUITE_P(
    MsgDlg, CaptureSteps,
    ::testing::Values(
        CaptureCase{"ctrl_a_b_then_c_starts_again", false, false,
                    {{kCtrl, false, 0}, {'A', false, 100}, {'A', true, 150}, {'B', false, 300}, {'B', true, 350},
                     {'C', false, 500}},
                    "C", {0, 'C', 0}},
        CaptureCase{"ctrl_a_b", false, false, {{kCtrl, false, 0}, {'A', false, 100}, {'B', false, 300}},
                    "Ctrl + A + B", {0x01, 'A', 'B'}},
        CaptureCase{"a_whole_second_starts_again", false, false,
                    {{kCtrl, false, 0}, {'A', false, 100}, {'B', false, 1100}}, "B", {0, 'B', 0}},
        CaptureCase{"just_under_a_second_adds", false, false,
                    {{kCtrl, false, 0}, {'A', false, 999}}, "Ctrl + A", {0x01, 'A', 0}},
        CaptureCase{"auto_repeat_is_one_press", false, false,
                    {{'A', false, 0}, {'A', false, 30}, {'A', false, 60}, {'B', false, 90}}, "A + B",
                    {0, 'A', 'B'}},
        CaptureCase{"same_modifier_kind_starts_again", false, false,
                    {{kCtrl, false, 0}, {'A', false, 10}, {kRCtrl, false, 20}}, "Ctrl", {0x10, 0, 0}},
        CaptureCase{"shift_and_right_ctrl_both_kept", false, false,
                    {{kShift, false, 0}, {kRCtrl, false, 10}, {'X', false, 20}}, "Ctrl + Shift + X",
                    {0x12, 'X', 0}},
        CaptureCase{"single_key_keeps_the_last", true, false, {{kCtrl, false, 0}, {'A', false, 10}}, "A",
                    {0, 'A', 0}},
        CaptureCase{"modifier_box_ignores_modifier_keys", false, true,
                    {{kCtrl, false, 0}, {'A', false, 10}}, "A", {0, 'A', 0}}),
    [](const auto& row) { return std::string(row.param.name); });

// The UiEnv supplies the skin context that every box is built with.
class MsgDlgTest : public ::testing::Test {
protected:
    test::UiEnv env;
};

TEST_F(MsgDlgTest, InformationBoxAnswersTwoWhenClosedByTheExitButton) {
    CMsgDlg info(env.ctx, nullptr, CMsgDlg::kInfo, "Delete the macro?");
    ASSERT_TRUE(info.Init());
    EXPECT_EQ(info.windowTitle(), "QuobelMsgTopWindow");
    EXPECT_FALSE(info.CancelButton()->isVisibleTo(&info));
    // With Cancel hidden, OK sits 122 px from the right edge and 42 px from the bottom.
    EXPECT_EQ(info.OkButton()->pos(), QPoint(info.width() - 122, info.height() - 42));
    info.show();
    // The exit button closes the box with code 2, the same code as a cancel.
    QTest::mouseClick(info.ExitButton(), Qt::LeftButton);
    EXPECT_EQ(info.result(), 2);

    CMsgDlg ok(env.ctx, nullptr, CMsgDlg::kInfo, "Done");
    ok.Init();
    ok.show();
    QTest::keyClick(&ok, Qt::Key_Space);  // swallowed: no control has the focus
    EXPECT_TRUE(ok.isVisible());
    QTest::keyClick(&ok, Qt::Key_Return);  // acts as OK
    EXPECT_EQ(ok.result(), 1);
    EXPECT_FALSE(ok.isVisible());

    // Escape is the exit button: the box answers 2.
    CMsgDlg esc(env.ctx, nullptr, CMsgDlg::kInfo, "Done");
    esc.Init();
    esc.show();
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
    EXPECT_EQ(esc.result(), 2);
}

// OK on a text prompt that is still empty answers 2; a number prompt accepts only the digits
// typed.
TEST_F(MsgDlgTest, TextPromptWithAnEmptyTextIsCancelNumberPromptTakesDigitsOnly) {
    CMsgDlg text(env.ctx, nullptr, CMsgDlg::kText, "Name");
    text.Init();
    text.show();
    QTest::mouseClick(text.OkButton(), Qt::LeftButton);
    EXPECT_EQ(text.result(), 2);

    CMsgDlg number(env.ctx, nullptr, CMsgDlg::kNumber, "Count");
    number.Init();
    number.show();
    // The letter and the '-' are dropped, so a negative number cannot be typed.
    QTest::keyClicks(number.Edit(), "1a2-3");
    EXPECT_EQ(number.Edit()->text(), "123");
    QTest::mouseClick(number.OkButton(), Qt::LeftButton);
    EXPECT_EQ(number.result(), 1);
    EXPECT_EQ(number.NumberResult(), 123);

    // A number past an int's range is the largest int, not 0.
    const std::pair<const char*, int> typed[] = {
        {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"99999999999999999999999", 2147483647},
        {"0000000000042", 42}, {"", 0}};
    // Each row pairs the digits typed with the number read back. Leading zeros are dropped, an
    // empty edit reads 0, and 2147483648 or more reads as 2147483647.
    for (const auto& [digits, read] : typed) {
        CMsgDlg big(env.ctx, nullptr, CMsgDlg::kNumber, "Delay");
        big.Init();
        big.show();
        QTest::keyClicks(big.Edit(), digits);
        QTest::mouseClick(big.OkButton(), Qt::LeftButton);
        EXPECT_EQ(big.NumberResult(), read) << digits;
    }
}

// Key events as the platform delivers them, native keysym and scan code included.
void SendKey(QWidget* to, QEvent::Type type, int key, unsigned keysym, unsigned scan, bool repeat = false) {
    // The arguments follow QKeyEvent's order: scan becomes the native scan code and keysym the
    // native virtual key. sendEvent delivers the event at once, with no event loop needed.
    QKeyEvent event(type, key, Qt::NoModifier, scan, keysym, 0, QString(), repeat);
    QApplication::sendEvent(to, &event);
}

TEST_F(MsgDlgTest, KeyCaptureTellsRightCtrlApartAndTreatsHeldKeysAsOnePress) {
    KeyCapture::ResetSharedState();
    std::int64_t now = 0;
    CMsgDlg dlg(env.ctx, nullptr, CMsgDlg::kCapture, "Press a key");
    // The lambda captures now by reference, so later assignments to now move the dialog's clock.
    dlg.SetClock([&now] { return now; });
    ASSERT_TRUE(dlg.Init());
    dlg.show();
    SendKey(&dlg, QEvent::KeyPress, Qt::Key_Control, 0xFFE4, 105);  // right Ctrl
    now = 200;
    SendKey(&dlg, QEvent::KeyPress, Qt::Key_A, 'a', 38);
    // A release and a press both flagged as auto-repeat count as the key still held, so A appears
    // only once.
    SendKey(&dlg, QEvent::KeyRelease, Qt::Key_A, 'a', 38, true);  // auto-repeat pair
    SendKey(&dlg, QEvent::KeyPress, Qt::Key_A, 'a', 38, true);
    SendKey(&dlg, QEvent::KeyPress, Qt::Key_Escape, 0xFF1B, 9);  // a key to capture, not a close
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Edit()->text(), "Ctrl + A + Esc");
    // Right Ctrl sets bit 0x10, and Escape is stored as the second key with code 0x1B.
    EXPECT_EQ(dlg.CaptureResult(), (KeyCombo{0x10, 'A', 0x1B}));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), 1);
}

TEST_F(MsgDlgTest, ModifierBoxesAddTheirBits) {
    KeyCapture::ResetSharedState();
    CMsgDlg dlg(env.ctx, nullptr, CMsgDlg::kCapture, "Press a key");
    // The arguments are in the order (single_key, modifier_box), as in KeyCapture's constructor,
    // so this turns on the modifier boxes.
    dlg.SetCaptureOptions(false, true);
    ASSERT_TRUE(dlg.Init());
    dlg.show();
    const QRect edit = dlg.Edit()->geometry();
    // The first box stands 2 px right of the edit and 39 px below its top, at 17×17 px. Each later
    // box starts 57 px (17 + 40) to the right of the one before.
    EXPECT_EQ(dlg.ModifierBox(0)->geometry(), QRect(edit.left() + 2, edit.top() + 24 + 15, 17, 17));
    EXPECT_EQ(dlg.ModifierBox(1)->x(), dlg.ModifierBox(0)->x() + 17 + 40);
    dlg.OnCaptureKey(0x11, false);  // a modifier key: ignored with the boxes
    dlg.OnCaptureKey('K', false);
    QTest::mouseClick(dlg.ModifierBox(1), Qt::LeftButton);  // Ctrl
    QTest::mouseClick(dlg.ModifierBox(3), Qt::LeftButton);  // Win
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // The Ctrl box gives bit 0x01 and the Win box 0x08; K comes from the key, and the ignored Ctrl
    // key adds nothing.
    EXPECT_EQ(dlg.CaptureResult(), (KeyCombo{0x01 | 0x08, 'K', 0}));
}

TEST_F(MsgDlgTest, MissingBackgroundClosesTheBox) {
    env.ctx.szAppPath = "/nonexistent/";
    CMsgDlg dlg(env.ctx, nullptr, CMsgDlg::kInfo, "x");
    // With no background picture at the path, Init fails, and exec then returns 2 without waiting
    // for the user.
    EXPECT_FALSE(dlg.Init());
    EXPECT_EQ(dlg.exec(), 2);
}

}  // namespace
}  // namespace quobel
