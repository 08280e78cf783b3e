/*
 * Drives the DPI page with real clicks and drags on a shown host window, then checks the current
 * profile's DPI levels, the page's rows and sliders, and the bytes on the simulated mouse.
 * DpiFixture builds the page, can force the sensor's level count, refreshes the page from the
 * profile and focuses index 0. ClickSlider turns a DPI value into a click at that step's pixel, so
 * tests work in DPI and not in pixels. The tests cover joined and separate X/Y, dragging against
 * releasing, switching levels off, a sensor change that hides levels, and what an apply writes.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "config/mouse_desc.h"
#include "device/apply_thread.h"
#include "ui/page_fixture.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/dpi_dlg.h"
#include "ui/pages/pick_clr_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"

namespace quobel::test {
namespace {

// The page on the host's window with level 1 selected, as the window shows it.
struct DpiFixture {
    TestPageHost host;
    std::unique_ptr<CDpiDlg> page;

    // A positive count overrides the current sensor's nDpiNum before the page is built; the
    // default 0 keeps the configuration's own count.
    explicit DpiFixture(int levels = 0) {
        if (levels > 0) host.config.gVar.MsDev.Sensors[static_cast<std::size_t>(host.config.nSensorCfgInx)].nDpiNum = levels;
        page = std::make_unique<CDpiDlg>(host, &host.window);
        host.window.resize(400, 700);
        host.window.show();
        page->show();
        // The profile is loaded first and only then is index 0 focused, so the sliders start from
        // that level's stored values.
        page->RefreshFromProfile();
        page->SelectDpiLevel(0);
    }
    MsProfile& Ms() { return host.CurrentProfile()->Ms; }
    // The result of FindSensorDpi is dereferenced without a check, so the current sensor must have
    // a step table in the configuration.
    const SensorDpi& Steps() { return *FindSensorDpi(host.config.SensorDpiList, host.config.gVar.MsDev.nCurSensor); }
    // Clicks the track of a slider where the step of `dpi` lies.
    void ClickSlider(CPngSliderBar* bar, int dpi) {
        // A negative index means the DPI value is not one of the sensor's steps, and the click
        // would be meaningless.
        const int index = DpiStepIndex(Steps(), dpi);
        ASSERT_GE(index, 0) << dpi;
        // Slider positions are one higher than step indexes. For example, the step at index 0 lies
        // at position 1.
        const int pixel = bar->Slider()->PixelOf(index + 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(pixel, bar->height() / 2));
    }
    void SetSeparate(bool on) {
        // The button is a toggle, so it is clicked only when its state differs from the one asked
        // for.
        if (page->XYButton()->IsChecked() != on) QTest::mouseClick(page->XYButton(), Qt::LeftButton);
    }
};

TEST(DpiPage, MovingXWithXYJoinedMovesYAndBothValuesOfTheFocusedLevel) {
    DpiFixture f;
    f.SetSeparate(false);
    EXPECT_FALSE(f.page->YSlider()->isVisible());
    f.ClickSlider(f.page->XSlider(), 3200);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiX, 3200);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiY, 3200);
    EXPECT_EQ(f.page->Row(0)->X(), 3200);
    EXPECT_EQ(f.page->Row(0)->Y(), 3200);
    EXPECT_EQ(f.page->YSlider()->GetValue(), 3200);

    // Separate: X alone.
    f.SetSeparate(true);
    EXPECT_TRUE(f.page->YSlider()->isVisible());
    f.ClickSlider(f.page->XSlider(), 800);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiX, 800);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiY, 3200);
    f.ClickSlider(f.page->YSlider(), 1600);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiX, 800);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiY, 1600);
    EXPECT_EQ(f.Ms().bXYSeparate, 1);
}

TEST(DpiPage, DraggingShowsTheValueAndChangesTheProfileOnlyOnRelease) {
    DpiFixture f;
    f.SetSeparate(false);
    f.ClickSlider(f.page->XSlider(), 800);
    ASSERT_EQ(f.Ms().Dpi[0].nDpiX, 800);
    CPngSlider* thumb = f.page->XSlider()->Slider();
    const QPoint grip(9, 9);
    QTest::mousePress(thumb, Qt::LeftButton, {}, grip);
    // Each move goes to the same point 10 pixels right of the grip, and that is enough to start a
    // drag.
    for (int i = 0; i < 6; ++i) QTest::mouseMove(thumb, grip + QPoint(10, 0));
    ASSERT_TRUE(thumb->IsDragging());
    const int shown = f.page->Row(0)->X();
    EXPECT_GT(shown, 800);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiX, 800);
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, grip);
    // On release the value the row showed during the drag is the one written to the profile.
    EXPECT_EQ(f.Ms().Dpi[0].nDpiX, f.page->Row(0)->X());
    EXPECT_GT(f.Ms().Dpi[0].nDpiX, 800);
}

TEST(DpiPage, ADisabledRowTakesNoFocusAndTheLastEnabledLevelStaysOn) {
    DpiFixture f;
    QTest::mouseClick(f.page->Check(2), Qt::LeftButton);
    EXPECT_EQ(f.Ms().Dpi[2].bOff, 1);
    QTest::mouseClick(f.page->Row(2), Qt::LeftButton);
    EXPECT_EQ(f.page->FocusedRow(), 0);
    QTest::mouseClick(f.page->Row(3), Qt::LeftButton);
    EXPECT_EQ(f.page->FocusedRow(), 3);

    // Switch every level off but one: the last one is refused with the message.
    const int n = f.page->LevelCount();
    // Index 2 is already off from the click above. Levels that are already off are skipped,
    // because a click would switch them back on.
    for (int i = 0; i < n - 1; ++i) {
        if (f.page->Check(i)->IsChecked()) QTest::mouseClick(f.page->Check(i), Qt::LeftButton);
    }
    EXPECT_TRUE(f.host.modals.messages.empty());
    QTest::mouseClick(f.page->Check(n - 1), Qt::LeftButton);
    ASSERT_EQ(f.host.modals.messages.size(), 1u);
    EXPECT_EQ(f.host.modals.messages[0], f.host.Skin().Text("tc_ms13"));
    EXPECT_TRUE(f.page->Check(n - 1)->IsChecked());
    EXPECT_EQ(f.Ms().Dpi[n - 1].bOff, 0);
}

// Switching the focused level off moves the focus and the sliders to an enabled level.
TEST(DpiPage, SwitchingTheFocusedLevelOffMovesTheSlidersToAnEnabledLevel) {
    DpiFixture f;
    f.SetSeparate(false);
    ASSERT_EQ(f.page->FocusedRow(), 0);
    // A copy is kept so the test can show later that the slider click leaves the switched-off
    // level untouched.
    const DpiLevel before = f.Ms().Dpi[0];
    QTest::mouseClick(f.page->Check(0), Qt::LeftButton);
    ASSERT_EQ(f.Ms().Dpi[0].bOff, 1);
    EXPECT_EQ(f.page->FocusedRow(), 1);
    f.ClickSlider(f.page->XSlider(), 2000);
    EXPECT_EQ(f.Ms().Dpi[0].nDpiX, before.nDpiX);
    EXPECT_EQ(f.Ms().Dpi[1].nDpiX, 2000);
}

// A sensor with fewer levels hides the focused one: the sliders never write it.
TEST(DpiPage, ASensorChangeThatHidesTheFocusedLevelLeavesItsValuesAlone) {
    DpiFixture f;
    f.SetSeparate(false);
    f.page->SelectDpiLevel(4);
    ASSERT_EQ(f.page->FocusedRow(), 4);
    const DpiLevel hidden = f.Ms().Dpi[4];
    // The sensor now reports 3 levels, so the focused index 4 falls outside the new layout and
    // focus must move into 0 to 2.
    f.host.config.gVar.MsDev.Sensors[static_cast<std::size_t>(f.host.config.nSensorCfgInx)].nDpiNum = 3;
    f.page->LayoutForSensor();
    EXPECT_GE(f.page->FocusedRow(), 0);
    EXPECT_LT(f.page->FocusedRow(), 3);
    f.ClickSlider(f.page->XSlider(), 2000);
    EXPECT_EQ(f.Ms().Dpi[4].nDpiX, hidden.nDpiX);
    EXPECT_EQ(f.Ms().Dpi[4].nDpiY, hidden.nDpiY);
}

TEST(DpiPage, FourLevelsHideRowsFiveToTenAndNeverSaveThem) {
    DpiFixture f(4);
    for (int i = 0; i < CDpiDlg::kLevels; ++i) {
        EXPECT_EQ(f.page->Row(i)->isVisible(), i < 4) << i;
        EXPECT_EQ(f.page->Check(i)->isVisible(), i < 4) << i;
        EXPECT_EQ(f.page->Swatch(i)->isVisible(), i < 4) << i;
    }
    // Marker values go into hidden index 4. The expectations below give the field order: X, Y,
    // colour, off.
    f.Ms().Dpi[4] = {12345, 23456, 0x112233, 1};
    f.SetSeparate(false);
    f.ClickSlider(f.page->XSlider(), 2000);
    f.page->StoreToProfile();
    EXPECT_EQ(f.Ms().Dpi[4].nDpiX, 12345);
    EXPECT_EQ(f.Ms().Dpi[4].nDpiY, 23456);
    EXPECT_EQ(f.Ms().Dpi[4].clrDpi, 0x112233u);
    EXPECT_EQ(f.Ms().Dpi[4].bOff, 1);
    f.page->SelectDpiLevel(5);  // beyond the sensor's levels: ignored
    EXPECT_EQ(f.page->CurrentLevel(), 0);
}

TEST(DpiPage, SwitchingSeparationOffCopiesEveryXToY) {
    DpiFixture f;
    f.SetSeparate(true);
    // Y is set to values that differ from X on indexes 0 and 1, so joining X and Y again has real
    // differences to overwrite.
    f.ClickSlider(f.page->YSlider(), 5000);
    QTest::mouseClick(f.page->Row(1), Qt::LeftButton);
    f.ClickSlider(f.page->YSlider(), 8000);
    ASSERT_NE(f.Ms().Dpi[0].nDpiX, f.Ms().Dpi[0].nDpiY);
    f.SetSeparate(false);
    for (int i = 0; i < f.page->LevelCount(); ++i) {
        EXPECT_EQ(f.Ms().Dpi[i].nDpiY, f.Ms().Dpi[i].nDpiX) << i;
        EXPECT_EQ(f.page->Row(i)->Y(), f.page->Row(i)->X()) << i;
    }
    EXPECT_EQ(f.page->YSlider()->GetValue(), f.page->XSlider()->GetValue());
    EXPECT_EQ(f.Ms().bXYSeparate, 0);
}

TEST(DpiPage, AfterApplyTheMouseHoldsThePagesDpiCodesAndColours) {
    DpiFixture f;
    // With apply-now on, each change is sent at once, so at least two requests are expected: one
    // for the slider and one for the colour.
    f.host.config.gVar.bApplyNow = 1;
    f.SetSeparate(false);
    f.ClickSlider(f.page->XSlider(), 5000);
    // Level 2's colour from the palette: the fourth colour (cyan, code 4).
    f.host.modals.AnswerNext([](QDialog& d) {
        auto* pick = qobject_cast<CPickClrDlg*>(&d);
        // Any dialog that is not a picker with at least four swatches is cancelled with 2, and the
        // colour stays unchanged.
        if (!pick || pick->Swatches().size() < 4) return 2;
        QTest::mouseClick(pick->Swatches()[3], Qt::LeftButton);
        return 1;
    });
    EXPECT_TRUE(f.page->Swatch(1)->OpenPicker());
    EXPECT_EQ(f.Ms().Dpi[1].clrDpi, Rgb(0, 255, 255));
    EXPECT_GE(f.host.applyRequests, 2);

    const SensorDpi& steps = f.Steps();
    // Maps a DPI value to the sensor's hardware byte through the step index of that value.
    const auto code = [&](int dpi) { return steps.byHw[static_cast<std::size_t>(DpiStepIndex(steps, dpi))]; };
    const auto general = [&] { return f.host.sim->Mouse()->Block(4); };
    // The write reaches the simulated mouse asynchronously. The check polls for up to 5000 ms
    // until block 4 has index 0's X code in the low seven bits of byte 4 and index 1's colour code
    // 4 in byte 44.
    QTRY_VERIFY_WITH_TIMEOUT(general().size() > 44 && (general()[4] & 0x7F) == code(5000) && general()[44] == 4, 5000);
    const std::vector<std::uint8_t> g = general();
    // DPI codes run one byte per level from byte 4 and colour codes from byte 43, so index 1's X
    // code is in byte 5.
    EXPECT_EQ(g[5] & 0x7F, code(f.Ms().Dpi[1].nDpiX));
    EXPECT_EQ(g[43], 1);  // level 1 keeps red, code 1
}

}  // namespace
}  // namespace quobel::test
