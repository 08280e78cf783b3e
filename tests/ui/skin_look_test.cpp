// What Qt draws itself takes the skin's dark look, and the title band names the program.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMenu>
#include <QTest>

#include <memory>

#include "ui/modals.h"
#include "ui/skin/skin.h"
#include "ui/window_fixture.h"

namespace quobel::test {
namespace {

// How many pixels of the rectangle lie within 40 of the colour in every channel.
int PixelsNear(const QImage& face, const QRect& r, const QColor& colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = face.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                 std::abs(c.blue() - colour.blue()) < 40;
        }
    }
    return n;
}

// The ground a widget paints in its middle row, away from any text.
int GroundLightness(QWidget& w) {
    const QImage face = w.grab().toImage();
    return face.pixelColor(face.width() - 4, face.height() / 2).lightness();
}

TEST(SkinLook, TheTitleBandNamesTheProgram) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    const QString title = QString::fromStdString(f.config.gVar.pszTitle);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(f.wnd->windowTitle(), title);
    const QRect band = f.wnd->Layout().title;
    ASSERT_FALSE(band.isEmpty());
    EXPECT_LT(band.right(), f.wnd->Layout().minBtn.left());
    // The name is painted there in the text colour; the skin's own band has none of it.
    const QColor text = ToQColor(f.config.gVar.clrTxt);
    const QImage bare = LoadPicture(f.wnd->Skin().SkinPath("main_nr.png"));
    EXPECT_EQ(PixelsNear(bare, band, text), 0);
    EXPECT_GT(PixelsNear(f.wnd->grab().toImage(), band, text), 20);
}

TEST(SkinLook, TheTrayAndWindowMenusAreDark) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    QMenu* tray = f.wnd->MakeTrayMenu();
    ASSERT_EQ(tray->actions().size(), 3);
    EXPECT_EQ(tray->actions().front()->text(), f.wnd->Skin().Text("tc_config"));
    f.wnd->OpenSystemMenu(f.wnd->mapToGlobal(QPoint(60, 60)));
    for (QMenu* menu : {tray, f.wnd->SystemMenu()}) {
        ASSERT_NE(menu, nullptr);
        menu->popup(f.wnd->mapToGlobal(QPoint(60, 60)));
        EXPECT_LT(GroundLightness(*menu), 64) << menu->objectName().toStdString();
        EXPECT_GT(menu->palette().color(QPalette::WindowText).lightness(), 128);
        menu->hide();
    }
}

TEST(SkinLook, FileChoosersAreQtsOwnInTheLookAndWithoutItTheDesktops) {
    WindowFixture f;
    ASSERT_TRUE(f.Start());
    Modals modals;
    const std::unique_ptr<QFileDialog> plain = modals.MakeFileDialog(f.wnd.get(), "Open", {}, "bk (*.bk)");
    EXPECT_FALSE(plain->testOption(QFileDialog::DontUseNativeDialog));
    modals.SetLook(&f.config.gVar);
    const std::unique_ptr<QFileDialog> dlg = modals.MakeFileDialog(f.wnd.get(), "Open", {}, "bk (*.bk)");
    EXPECT_TRUE(dlg->testOption(QFileDialog::DontUseNativeDialog));
    dlg->resize(640, 400);
    dlg->show();
    EXPECT_LT(GroundLightness(*dlg), 64);
    dlg->hide();
}

}  // namespace
}  // namespace quobel::test
