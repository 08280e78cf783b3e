/*
 * Tests the keyboard lighting page together with the keyboard picture it drives, using simulated
 * mouse and key events. The tests check the profile, widget layout and visibility, the picture's
 * preview and the bytes that reach the simulated keyboard. Each test builds a KbPage, which
 * creates a host with apply-now on, lets the test edit the configuration, then builds the picture
 * and page and connects the picture's key click signals to the page. Tests then act through the
 * page's widgets or the picture and read back the current profile's Kb section or the host's count
 * of apply requests.
 */
#include "ui/pages/led_kb_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "ui/page_fixture.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/color_panel_dlg.h"
#include "ui/pages/kb_color_dlg.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/skin_menu.h"

namespace quobel::test {
namespace {

// The per-key entry of the effect list carries this value, one past the lighting effects 0 to 12.
constexpr int kEffects = 13;  // EffectNum of the shipped keyboard
// The same key in three numberings: the picture uses the slot, clrKey uses the matrix index, and
// the keyboard's colour command block uses the LED index.
constexpr int kWSlot = 39;    // the W key: matrix index 14, LED index 46
constexpr int kWMatrix = 14;
constexpr int kWLed = 46;

// The keyboard lighting page and the keyboard picture, wired as the window wires them.
struct KbPage {
    TestPageHost host;
    std::unique_ptr<CKBColorDlg> picture;
    // Members are destroyed in reverse order, so the page goes before the picture it was handed
    // through SetPicture.
    std::unique_ptr<CLedKbDlg_642Std> page;

    // tweak: changes to the configuration as read, before the pages exist.
    explicit KbPage(const std::function<void(Config&)>& tweak = {}) {
        // Apply-now is set before the tweak runs, so a test can still turn it off; the tests count
        // each change through host.applyRequests.
        host.config.gVar.bApplyNow = 1;
        if (tweak) tweak(host.config);
        picture = std::make_unique<CKBColorDlg>(host, &host.window);
        page = std::make_unique<CLedKbDlg_642Std>(host, &host.window);
        page->move(30, 40);
        page->SetPicture(picture.get());
        QObject::connect(picture.get(), &CKBColorDlg::keyClicked, page.get(), &CLedKbDlg_642Std::OnKeyClick);
        QObject::connect(picture.get(), &CKBColorDlg::keyRightClicked, page.get(), &CLedKbDlg_642Std::OnKeyRClick);
        // The window must be shown, or isVisible() is false for every widget and the visibility
        // checks could not tell bands apart.
        host.window.resize(1000, 600);
        host.window.show();
        page->RefreshFromProfile();
    }
    KbProfile& Kb() { return host.CurrentProfile()->Kb; }
    void ClickKey(int slot) { QTest::mouseClick(picture.get(), Qt::LeftButton, {}, picture->KeyRect(slot).center()); }
    // Setting nEffect to the effect count selects per-key colouring; the refresh is needed because
    // the profile is written directly, behind the page.
    void PerKeyMode(int group) {
        Kb().nEffect = kEffects;
        Kb().nCurGameGroup = static_cast<std::uint16_t>(group);
        page->RefreshFromProfile();
    }
    // The values of the effect list's items in the order shown, which differ from positions once
    // the LED mask removes an entry.
    std::vector<std::uint32_t> EffectItems() const {
        std::vector<std::uint32_t> v;
        for (const auto& i : page->EffectList()->Items(0)) v.push_back(i.value);
        return v;
    }
};

// Bands sit at 102 (speed), 146 (brightness), 190 (direction), 235 (multicolour) and 260
// (colour) with all shown; a hidden band takes no room, so the bands below it move up.
TEST(KbLightingPage, RowsBelowAHiddenRowMoveUp) {
    KbPage t;
    struct Case {
        int effect;
        int bright_bar, multi_box, swatch;  // tops; -1: hidden
    };
    // Hiding speed moves every band up by the same 44 pixels: from effect 0 to effect 4 the tops
    // go 166 to 122, 191 to 147 and 213 to 169.
    const Case cases[] = {
        {0, 166, 191, 213},  // speed, brightness, multicolour and colour: no direction
        {4, 122, 147, 169},  // no speed either
        {1, -1, -1, -1},     // speed only
        {0, 166, 191, 213},  // back again
    };
    for (const Case& c : cases) {
        ChooseItem(t.page->EffectList(), static_cast<std::uint32_t>(c.effect));
        // A hidden widget reports -1, so its stale position is never compared.
        const auto top = [](const QWidget* w) { return w->isVisible() ? w->y() : -1; };
        EXPECT_EQ(top(t.page->BrightSlider()), c.bright_bar) << c.effect;
        EXPECT_EQ(top(t.page->MultiBox()), c.multi_box) << c.effect;
        EXPECT_EQ(top(t.page->EffectSwatch()), c.swatch) << c.effect;
    }
}

TEST(KbLightingPage, LedMaskHidesAnEffectWhileThePerKeyEntryKeepsTheEffectCount) {
    // Bit 2 of the mask drops effect 2 from the list, while the per-key entry keeps the value 13.
    KbPage t([](Config& c) { c.gVar.KbDev.dwLedMask = 1u << 2; });
    const std::vector<std::uint32_t> items = t.EffectItems();
    EXPECT_EQ(items, (std::vector<std::uint32_t>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(t.page->PerKeyEntry(), kEffects);

    // Entering per-key mode swaps the speed slider for the group list, stops the preview and asks
    // for exactly one apply.
    ChooseItem(t.page->EffectList(), kEffects);
    EXPECT_EQ(t.Kb().nEffect, kEffects);
    EXPECT_TRUE(t.page->GroupList()->isVisible());
    EXPECT_FALSE(t.page->SpeedSlider()->isVisible());
    EXPECT_FALSE(t.picture->PreviewRunning());
    EXPECT_EQ(t.host.applyRequests, 1);
}

TEST(KbLightingPage, ANonEditableGroupIgnoresClicksAndDrags) {
    // With byCustomGp holding groups 0 and 1, group 3 is expected to be locked: the paint swatch
    // is hidden, and neither a click nor a drag changes a colour.
    KbPage t([](Config& c) { c.gVar.KbDev.byCustomGp = {0, 1}; });
    const KbProfile before = t.Kb();
    t.PerKeyMode(3);
    EXPECT_FALSE(t.page->PaintSwatch()->isVisible());
    t.ClickKey(kWSlot);
    QTest::mousePress(t.picture.get(), Qt::LeftButton, {}, {2, 2});
    QTest::mouseMove(t.picture.get(), {300, 150});
    QTest::mouseRelease(t.picture.get(), Qt::LeftButton, {}, {300, 150});
    // Flushing the page into the profile makes a change held only by the page show up in the byte
    // comparison.
    t.page->StoreToProfile();
    EXPECT_EQ(std::memcmp(before.clrKey, t.Kb().clrKey, sizeof before.clrKey), 0);
    EXPECT_EQ(t.host.applyRequests, 0);
}

TEST(KbLightingPage, ALitKeyClickedGoesOffAndComesBackInThePaintColour) {
    KbPage t;
    t.Kb().clrKey[0][kWMatrix] = 0x0000FF;
    t.PerKeyMode(0);
    ASSERT_TRUE(t.page->PaintSwatch()->isVisible());
    EXPECT_EQ(t.picture->CellColour(kWSlot), 0x0000FFu);
    // A lit key clicked goes dark, and a dark key clicked takes the paint colour (white by
    // default); each click asks for one apply, so the count is 2.
    t.ClickKey(kWSlot);
    EXPECT_EQ(t.Kb().clrKey[0][kWMatrix], 0u);
    t.ClickKey(kWSlot);
    EXPECT_EQ(t.Kb().clrKey[0][kWMatrix], t.page->PaintSwatch()->Color());
    EXPECT_EQ(t.page->PaintSwatch()->Color(), Rgb(255, 255, 255));
    EXPECT_EQ(t.host.applyRequests, 2);

    // A drag narrower than the first key is a click too.
    QTest::mousePress(t.picture.get(), Qt::LeftButton, {}, t.picture->KeyRect(kWSlot).center());
    // A 10 pixel move stays inside W, so the release still counts as a click and toggles W off
    // again.
    QTest::mouseMove(t.picture.get(), t.picture->KeyRect(kWSlot).center() + QPoint(10, 2));
    QTest::mouseRelease(t.picture.get(), Qt::LeftButton, {}, t.picture->KeyRect(kWSlot).center() + QPoint(10, 2));
    EXPECT_EQ(t.Kb().clrKey[0][kWMatrix], 0u);

    // A real drag paints every key with a corner inside: Esc and F1 from their tops.
    t.Kb().clrKey[0][0] = 0;
    // Refreshing lets the picture show Esc unlit after the direct write.
    t.page->RefreshFromProfile();
    const QRect f1 = t.picture->KeyRect(1);
    QTest::mousePress(t.picture.get(), Qt::LeftButton, {}, {1, 1});  // (0, 0) would mean the centre
    // The band from (1, 1) to 5 pixels inside F1 covers a corner of Esc (slot 0) and of F1 (slot
    // 1), so both are selected and painted white.
    QTest::mouseMove(t.picture.get(), f1.topLeft() + QPoint(5, 5));
    QTest::mouseRelease(t.picture.get(), Qt::LeftButton, {}, f1.topLeft() + QPoint(5, 5));
    EXPECT_EQ(t.picture->Selection(), (std::vector<int>{0, 1}));
    EXPECT_EQ(t.Kb().clrKey[0][0], Rgb(255, 255, 255));
    // g_defKEY maps a picture slot to its matrix index in clrKey.
    EXPECT_EQ(t.Kb().clrKey[0][t.host.config.g_defKEY[1].nMatrixInx], Rgb(255, 255, 255));
}

TEST(KbLightingPage, SpeedSliderValueThreeOfFourStoresThree) {
    KbPage t;
    ChooseItem(t.page->EffectList(), 0);
    const int before = t.host.applyRequests;
    CPngSliderBar* bar = t.page->SpeedSlider();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->Slider()->Max(), 4);
    // The slider runs 0 to 4 and stores its position unchanged: clicking at the pixel of 3 stores
    // nSpeed 3.
    QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->Slider()->PixelOf(3), bar->height() / 2});
    EXPECT_EQ(t.Kb().Effects[0].nSpeed, 3);
    EXPECT_EQ(t.host.applyRequests, before + 1);
}

TEST(KbLightingPage, TheColourCyclePreviewRunsAtTheSecondNeonSpeedAndStopsWhenPausedOrHidden) {
    KbPage t;
    ChooseItem(t.page->EffectList(), 6);  // device code 2: the colour cycle
    CPngSliderBar* bar = t.page->SpeedSlider();
    // At speed position 2 the colour cycle ticks every 40 ms.
    QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->Slider()->PixelOf(2), bar->height() / 2});
    ASSERT_TRUE(t.picture->PreviewRunning());
    EXPECT_EQ(t.picture->PreviewInterval(), 40);
    EXPECT_TRUE(t.picture->PreviewTimerActive());
    // Cell 0 leaving pure red and black shows the timer has actually advanced the preview.
    QTRY_VERIFY(t.picture->CellColour(0) != Rgb(255, 0, 0) && t.picture->CellColour(0) != 0);
    t.picture->SetPreviewPause(true);
    EXPECT_FALSE(t.picture->PreviewTimerActive());
    t.picture->SetPreviewPause(false);
    EXPECT_TRUE(t.picture->PreviewTimerActive());
    t.host.window.hide();
    EXPECT_FALSE(t.picture->PreviewTimerActive());
    t.host.window.show();
    EXPECT_TRUE(t.picture->PreviewTimerActive());
    // Minimising reaches the widget asynchronously, so the check polls instead of testing at once.
    t.host.window.showMinimized();
    QTRY_VERIFY(!t.picture->PreviewTimerActive());
}

TEST(KbLightingPage, ShowEffectAndTheLowestBrightnessWithMinLightEffectOffLeaveTheKeysUnlit) {
    KbPage t([](Config& c) {
        c.gVar.KbDev.nShowEffect = 5;
        c.gVar.KbDev.byMinLightEffectOff = 1;
    });
    const auto all_unlit = [&] {
        for (int j = 0; j < t.picture->KeyCount(); ++j)
            if (t.picture->CellColour(j) != 0) return false;
        return true;
    };
    // With these two device settings, effect 1 runs no preview and every key stays unlit.
    ChooseItem(t.page->EffectList(), 1);
    EXPECT_FALSE(t.picture->PreviewRunning());
    EXPECT_TRUE(all_unlit());
    ChooseItem(t.page->EffectList(), 0);  // the running light
    CPngSliderBar* bright = t.page->BrightSlider();
    // Brightness 2 lights at least one key after five preview steps; brightness 1 then leaves all
    // keys unlit, though the profile still stores 1.
    QTest::mouseClick(bright, Qt::LeftButton, {}, {bright->Slider()->PixelOf(2), bright->height() / 2});
    t.picture->AdvancePreview(5);
    EXPECT_FALSE(all_unlit());
    QTest::mouseClick(bright, Qt::LeftButton, {}, {bright->Slider()->PixelOf(1), bright->height() / 2});
    t.picture->AdvancePreview(5);
    EXPECT_TRUE(all_unlit());
    EXPECT_EQ(t.Kb().Effects[0].nBright, 1);
}

TEST(KbLightingPage, AReactivePreviewTakesKeyPressesAndShiftIsTheLeftShift) {
    KbPage t;
    ChooseItem(t.page->EffectList(), 2);  // device code 17: the reactive glow
    ASSERT_TRUE(t.picture->IsCapturing());
    const int lshift = 74;  // K75
    EXPECT_EQ(t.picture->CellColour(lshift), 0u);
    // A key press sent to the page reaches the picture's capture, which lights slot 74 at
    // intensity 220.
    QTest::keyPress(t.page.get(), Qt::Key_Shift);
    EXPECT_NE(t.picture->CellColour(lshift), 0u);
    EXPECT_EQ(t.picture->CellIntensity(lshift), 220);
}

TEST(KbLightingPage, TheModeBoxesTellTheWindowAndHideTheEffectControls) {
    KbPage t;
    // The signal's argument is 0 for key mode and 1 for light mode.
    QSignalSpy mode(t.page.get(), &CLedKbDlg_642Std::ledModeChanged);
    QTest::mouseClick(t.page->KeyModeBox(), Qt::LeftButton);
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(t.page->KeyModeBox()->IsChecked());
    EXPECT_FALSE(t.page->EffectList()->isVisible());
    // Key mode is stored as bGameColor 1.
    t.page->StoreToProfile();
    EXPECT_EQ(t.Kb().bGameColor, 1);
    QTest::mouseClick(t.page->LightModeBox(), Qt::LeftButton);
    EXPECT_EQ(mode.at(1).at(0).toInt(), 1);
    EXPECT_TRUE(t.page->EffectList()->isVisible());
}

TEST(KbLightingPage, AfterApplyTheKeyboardHoldsTheEffectAndThePerKeyColours) {
    KbPage t;
    const KbDevCfg& kb = t.host.config.gVar.KbDev;
    ChooseItem(t.page->EffectList(), kEffects);
    t.Kb().clrKey[0][kWMatrix] = 0;
    t.page->RefreshFromProfile();
    t.ClickKey(kWSlot);  // painted white, apply code 18: header and the group pair
    const auto header_ok = [&] {
        // The header block (command 3, index 0) is expected to hold 1 at the mode-select offset
        // past 7 + 8 bytes, and the effect plus byEffectBase right after it.
        const std::vector<std::uint8_t> h = t.host.sim->Keyboard()->CommandBlock(3, 0);
        return h.size() > 7u + 8u + kb.byLedModeSelectOffset + 2u && h[7 + 8 + kb.byLedModeSelectOffset] == 1 &&
               h[7 + 8 + kb.byLedModeSelectOffset + 1] == kEffects + kb.byEffectBase;
    };
    // The apply reaches the simulated keyboard asynchronously, so the check polls for up to 5
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(header_ok(), 5000);
    const auto keys_ok = [&] {
        // The colour block holds three 132-byte planes after a 7-byte header; W's byte must be 255
        // in each plane, which is white.
        const std::vector<std::uint8_t> c = t.host.sim->Keyboard()->CommandBlock(9, kb.byGaoshouAddr);
        return c.size() > std::size_t{7 + 264 + kWLed} && c[7 + kWLed] == 255 && c[7 + 132 + kWLed] == 255 &&
               c[7 + 264 + kWLed] == 255;
    };
    QTRY_VERIFY_WITH_TIMEOUT(keys_ok(), 5000);
}

// Answers the next colour panel with a colour typed into its fields.
void AnswerPanel(TestPageHost& host, int r, int g, int b) {
    host.modals.AnswerNext([=](QDialog& d) {
        auto* panel = qobject_cast<CColorPanelDlg*>(&d);
        // Any dialog other than a colour panel is answered with 2 and left untouched.
        if (!panel) return 2;
        const int v[3] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            // Selecting the text first makes the typed number replace the field's contents.
            panel->Field(i)->selectAll();
            QTest::keyClicks(panel->Field(i), QString::number(v[i]));
        }
        QTest::mouseClick(panel->OkButton(), Qt::LeftButton);
        return 1;
    });
}

TEST(KbLightingPage, PickedColoursPaintKeysFillTheGroupAndColourTheEffect) {
    KbPage t;
    t.PerKeyMode(0);
    AnswerPanel(t.host, 10, 20, 30);
    QTest::mouseClick(t.page->PaintSwatch(), Qt::LeftButton);
    ASSERT_EQ(t.page->PaintSwatch()->Color(), Rgb(10, 20, 30));
    // A fresh profile lights W through its group, so the first click turns it off and the second
    // paints it.
    t.ClickKey(kWSlot);  // lit by the group: goes off
    t.ClickKey(kWSlot);
    EXPECT_EQ(t.Kb().clrKey[0][kWMatrix], Rgb(10, 20, 30));

    AnswerPanel(t.host, 1, 2, 3);
    // The fill swatch paints every key of the group; the loop reaches each key through its matrix
    // index.
    QTest::mouseClick(t.page->FillSwatch(), Qt::LeftButton);
    const auto& keys = t.host.config.g_defKEY;
    for (int j = 0; j < t.picture->KeyCount(); ++j) ASSERT_EQ(t.Kb().clrKey[0][keys[j].nMatrixInx], Rgb(1, 2, 3)) << j;

    ChooseItem(t.page->EffectList(), 0);
    AnswerPanel(t.host, 200, 100, 0);
    // The effect swatch writes the picked colour at nColorIndex and turns multicolour off; an
    // unanswered count of 0 shows every panel that opened was answered.
    QTest::mouseClick(t.page->EffectSwatch(), Qt::LeftButton);
    const LedEffect& e = t.Kb().Effects[0];
    EXPECT_EQ(e.clr[e.nColorIndex], Rgb(200, 100, 0));
    EXPECT_EQ(e.bColorful, 0);
    EXPECT_EQ(t.host.modals.unanswered, 0);
}

TEST(KbPicture, ThePolygonKeyIsHitByItsOutlineAndKeyModeClicksAnyKey) {
    KbPage t([](Config& c) {
        // Enter (slot 70, 385..451 x 108..136) as an L without its upper left corner.
        UnRectKeyCfg& u = c.gVar.KbDev.UnRectKey;
        u.nKeyId = 70;
        const Point pts[] = {{420, 108}, {451, 108}, {451, 136}, {385, 136}, {385, 122}, {420, 122}, {420, 108}};
        u.nPointNum = 7;
        std::copy(std::begin(pts), std::end(pts), u.ptOutline.begin());
    });
    // In key mode any key can be clicked, with no per-key group rules applied.
    t.picture->SetMode(CKBColorDlg::kModeKeys);
    QSignalSpy clicks(t.picture.get(), &CKBColorDlg::keyClicked);
    QTest::mouseClick(t.picture.get(), Qt::LeftButton, {}, {440, 115});  // inside the outline
    // This point lies in Enter's rectangle but in the cut-away corner, so it emits no signal; only
    // two of the three clicks count.
    QTest::mouseClick(t.picture.get(), Qt::LeftButton, {}, {395, 112});  // in the rectangle, outside the outline
    QTest::mouseClick(t.picture.get(), Qt::LeftButton, {}, t.picture->KeyRect(kWSlot).center());
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 70);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), kWSlot);
    EXPECT_EQ(t.picture->SelectedKey(), kWSlot);
}

}  // namespace
}  // namespace quobel::test
