// Where the main window's pictures and controls sit against what the skin draws: the
// keyboard in its stage, the mouse's marks over the drawn buttons, the macro button in
// one place clear of the rule under it, swatches large enough to hit.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/dpi_dlg.h"
#include "ui/pages/kb_color_dlg.h"
#include "ui/pages/led_kb_dlg.h"
#include "ui/pages/led_ms_dlg.h"
#include "ui/pages/led_pad_dlg.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin.h"
#include "ui/window_fixture.h"

namespace quobel::test {
namespace {

// A drawn line or edge between two neighbouring pixels, not the ground's gradient.
bool Step(const QImage& img, QPoint a, QPoint b) {
    const QColor x = img.pixelColor(a);
    const QColor y = img.pixelColor(b);
    return std::max({std::abs(x.red() - y.red()), std::abs(x.green() - y.green()), std::abs(x.blue() - y.blue())}) >=
           10;
}

// The panel of the ground around p: from p outwards to the first drawn edge each way.
QRect PanelAround(const QImage& img, QPoint p) {
    const auto walk = [&](QPoint d) {
        QPoint at = p;
        while (img.rect().contains(at + d) && !Step(img, at, at + d)) at += d;
        return at;
    };
    return QRect(QPoint(walk({-1, 0}).x(), walk({0, -1}).y()), QPoint(walk({1, 0}).x(), walk({0, 1}).y()));
}

TEST(WindowLayout, TheKeyboardPictureFillsItsStageAndSitsInItsMiddle) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    f.wnd->ShowKind(DeviceKind::Keyboard);
    CKBColorDlg* kb = f.wnd->Keyboard();
    ASSERT_NE(kb, nullptr);
    const QImage ground = LoadPicture(f.wnd->Skin().SkinPath("main_nr.png"));
    ASSERT_FALSE(ground.isNull());
    const QRect picture = kb->geometry();
    const QRect stage = PanelAround(ground, picture.center());
    EXPECT_TRUE(stage.contains(picture)) << stage.x() << "," << stage.y() << " " << stage.width() << "x"
                                         << stage.height();
    EXPECT_TRUE(picture.width() * 10 >= stage.width() * 9 || picture.height() * 10 >= stage.height() * 9);
    EXPECT_LE(std::abs(picture.center().y() - stage.center().y()), 4);
}

TEST(WindowLayout, EverySideButtonIsDrawnInsideItsMark) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    const QImage mouse = LoadPicture(f.wnd->Skin().SkinPath("mouse/mouse_nr.png"));
    ASSERT_FALSE(mouse.isNull());
    const SensorCfg* sensor = f.config.pSensorCfg();
    ASSERT_NE(sensor, nullptr);
    const QColor button(46, 50, 59);  // the side buttons' fill in the default skin
    for (int i : {3, 4}) {
        const Rect& m = sensor->rcMark[static_cast<std::size_t>(i)];
        const QRect mark(m.left, m.top, m.right - m.left, m.bottom - m.top);
        ASSERT_TRUE(mark.isValid()) << i;
        // The button's pixels anywhere on the left half of the mark's rows.
        int inside = 0;
        int all = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y) {
            for (int x = 0; x < mouse.width() / 2; ++x) {
                if (mouse.pixelColor(x, y).rgb() != button.rgb()) continue;
                ++all;
                if (mark.contains(x, y)) ++inside;
            }
        }
        EXPECT_GT(all, 100) << "mark " << i + 1;
        EXPECT_GE(inside * 10, all * 9) << "mark " << i + 1;
    }
}

TEST(WindowLayout, TheMacroButtonKeepsOnePlaceClearOfTheRuleBelowIt) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    CPngBtn* macro = f.wnd->Btn(CQuobelDlg::kMacro);
    ASSERT_NE(macro, nullptr);
    f.wnd->ShowKind(DeviceKind::Mouse);
    const QRect on_mouse = macro->geometry();
    f.wnd->ShowKind(DeviceKind::Keyboard);
    EXPECT_EQ(macro->geometry(), on_mouse);

    // No drawn rule across the button's columns within 6 pixels of it.
    const QImage ground = LoadPicture(f.wnd->Skin().SkinPath("main_nr.png"));
    const QRect r = on_mouse;
    for (int y = std::max(1, r.top() - 6); y <= std::min(ground.height() - 1, r.bottom() + 6); ++y) {
        int steps = 0;
        for (int x = r.left(); x <= r.right(); ++x) steps += Step(ground, {x, y - 1}, {x, y}) ? 1 : 0;
        EXPECT_LT(steps, r.width() / 2) << "a rule at row " << y;
    }
}

TEST(WindowLayout, TheMouseLightingPageIsAsHighAsItsRowsAndTheHeadersUnderItFollow) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    f.wnd->ExpandSection(1);
    CLedMsDlg_5307Std* page = f.wnd->MouseLight();
    ASSERT_NE(page, nullptr);
    std::vector<int> heights;
    std::vector<int> gaps;
    for (int effect : {0, 7}) {  // speed and direction; speed, multicolour and seven colours
        ASSERT_TRUE(page->ChooseEffect(effect));
        int lowest = 0;
        for (const QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisibleTo(page)) lowest = std::max(lowest, w->geometry().bottom());
        }
        EXPECT_LT(lowest, page->height()) << effect;
        EXPECT_LE(page->height() - lowest, 60) << effect;  // no empty box under the rows
        gaps.push_back(f.wnd->Header(2)->y() - (page->y() + page->height()));
        heights.push_back(page->height());
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_EQ(gaps[0], gaps[1]);
}

// How many pixels of the swatch show its colour, as it paints itself.
int ColourArea(CColorBtnDlg& sw) {
    const QImage img = sw.grab().toImage();
    const QRgb c = ToQColor(sw.Color()).rgb();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
    }
    return n;
}

TEST(WindowLayout, ColourSwatchesShowAtLeastSixteenPixelsSquareInsideTheirPage) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    const std::vector<QWidget*> pages = {f.wnd->MouseLight(), f.wnd->KeyboardLight(), f.wnd->PadLight(),
                                         f.wnd->DpiPage()};
    ASSERT_NE(f.wnd->MouseLight(), nullptr);
    ASSERT_TRUE(f.wnd->MouseLight()->ChooseEffect(7));  // the effect with all seven colours
    int seen = 0;
    for (QWidget* page : pages) {
        ASSERT_NE(page, nullptr);
        const auto swatches = page->findChildren<CColorBtnDlg*>();
        for (CColorBtnDlg* sw : swatches) {
            if (!sw->isVisibleTo(page)) continue;
            ++seen;
            SCOPED_TRACE(sw->accessibleName().toStdString());
            EXPECT_GE(ColourArea(*sw), 16 * 16) << sw->width() << "x" << sw->height();
            EXPECT_TRUE(page->rect().contains(sw->geometry()));
            for (CColorBtnDlg* other : swatches) {
                if (other != sw && other->isVisibleTo(page)) {
                    EXPECT_FALSE(other->geometry().intersects(sw->geometry()));
                }
            }
        }
    }
    EXPECT_GT(seen, 10);
}

}  // namespace
}  // namespace quobel::test
