/*
 * Drives the colour swatch and its two pickers, the channel panel and the configured palette, with
 * simulated mouse, keyboard and screen-reader input. Each test builds a swatch on the page host,
 * queues a handler with AnswerNext that runs while the picker is open and returns its result, then
 * opens the picker by a click or OpenPicker. After the picker closes, the test checks the swatch's
 * signals, its colour and the host's messages. Colours keep red in the low byte: typing red 255,
 * green 128, blue 0 gives 0x0080FF.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ui/page_fixture.h"
#include "ui/pages/color_btn_dlg.h"
#include "ui/pages/color_panel_dlg.h"
#include "ui/pages/pick_clr_dlg.h"
#include "ui/pointer_fixture.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"

namespace quobel::test {
namespace {

// A swatch on the host's window, as a page puts it there.
struct SwatchFixture {
    TestPageHost host;
    // The 7 is the identifier that ColorClick and ColorChanged carry back as their second
    // argument.
    CColorBtnDlg swatch{host, &host.window, 7};
    SwatchFixture() {
        swatch.setGeometry(10, 10, 12, 12);
        host.window.resize(300, 200);
        host.window.show();
    }
};

// What a real double click delivers: press, release, press, double click, release.
void DoubleClick(QWidget* w, QPoint at) {
    // The explicit release after mouseDClick completes the second press, so the swatch sees the
    // whole gesture. Only the first click's release counts as an ordinary click.
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

void Type(QLineEdit* e, const QString& text) {
    // Selecting all and deleting empties the field first. keyClicks then types one key at a time,
    // so "256" passes through "2" and "25" before it is refused.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

TEST(ColorPicker, PanelTakesTypedValuesAndReportsTheChosenColourWhilePausingThePreview) {
    SwatchFixture f;
    QSignalSpy clicks(&f.swatch, &CColorBtnDlg::ColorClick);
    QSignalSpy changes(&f.swatch, &CColorBtnDlg::ColorChanged);
    bool paused_inside = false;
    // The handler runs while the host holds the panel modal, so reading paused here shows the
    // preview is paused only while the panel is open. It is resumed again once the panel closes.
    f.host.modals.AnswerNext([&](QDialog& d) {
        auto* panel = qobject_cast<CColorPanelDlg*>(&d);
        EXPECT_NE(panel, nullptr);
        if (!panel) return 2;
        paused_inside = f.host.paused;
        // The swatch starts as 0x00FF00, so the panel opens with red 0 and green 255.
        EXPECT_EQ(panel->Field(0)->text(), "0");  // primed with the swatch's green
        EXPECT_EQ(panel->Field(1)->text(), "255");
        d.show();
        Type(panel->Field(0), "255");
        Type(panel->Field(1), "128");
        Type(panel->Field(2), "0");
        QTest::mouseClick(panel->OkButton(), Qt::LeftButton);
        return d.result();
    });
    DoubleClick(&f.swatch, QPoint(5, 5));
    EXPECT_TRUE(paused_inside);
    EXPECT_FALSE(f.host.paused);
    EXPECT_EQ(f.host.modals.messages.size(), 0u);
    ASSERT_EQ(clicks.size(), 1);
    // 0x0080FF is the typed 255, 128, 0, reported with the swatch's identifier 7.
    EXPECT_EQ(clicks[0][0].value<Colour>(), 0x0080FFu);
    EXPECT_EQ(clicks[0][1].toInt(), 7);
    EXPECT_EQ(f.swatch.Color(), 0x0080FFu);
    // The double click's first release is an ordinary click; the one that opened the
    // panel is not.
    EXPECT_EQ(changes.size(), 1);
}

// In the default double-click mode a single click opens nothing. It only emits ColorChanged(true,
// 7) and leaves the checking to the parent.
TEST(ColorPicker, SingleClickInDoubleClickModeOnlyAsksTheParentToCheck) {
    SwatchFixture f;
    QSignalSpy changes(&f.swatch, &CColorBtnDlg::ColorChanged);
    QTest::mouseClick(&f.swatch, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(f.host.modals.opened.empty());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0][0].toBool());  // unchecked: the parent should check it
    EXPECT_EQ(changes[0][1].toInt(), 7);
    EXPECT_FALSE(f.swatch.IsChecked());   // the parent decides

    // After switching to single-click mode the same click opens the picker and emits no further
    // ColorChanged.
    f.swatch.SetOpenMode(CColorBtnDlg::kSingleClick);
    QTest::mouseClick(&f.swatch, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.host.modals.opened.size(), 1u);
    EXPECT_EQ(changes.size(), 1);
}

TEST(ColorPicker, AValueAbove255IsRefusedAtOnceAndOkStaysOpen) {
    SwatchFixture f;
    QSignalSpy clicks(&f.swatch, &CColorBtnDlg::ColorClick);
    f.host.modals.AnswerNext([&](QDialog& d) {
        auto* panel = qobject_cast<CColorPanelDlg*>(&d);
        if (!panel) return 2;
        d.show();
        // The third key, which makes "256", is refused at once with a message, and the colour
        // keeps the last valid value, 25. Pressing OK while the value is out of range shows a
        // second message and leaves the panel open.
        Type(panel->Field(2), "256");
        EXPECT_EQ(f.host.modals.messages.size(), 1u);
        EXPECT_EQ(panel->Current(), Rgb(0, 255, 25));  // the last valid value, "25"
        QTest::mouseClick(panel->OkButton(), Qt::LeftButton);
        EXPECT_EQ(f.host.modals.messages.size(), 2u);
        EXPECT_TRUE(panel->isVisible());
        // Emptying a field to retype it is not an error while typing.
        Type(panel->Field(2), "");
        EXPECT_EQ(f.host.modals.messages.size(), 2u);
        QTest::mouseClick(panel->CloseButton(), Qt::LeftButton);
        return d.result();
    });
    f.swatch.OpenPicker();
    ASSERT_EQ(f.host.modals.messages.size(), 2u);
    EXPECT_EQ(f.host.modals.messages[0], CColorPanelDlg::kRangeMessage);
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_EQ(f.swatch.Color(), 0x00FF00u);
}

TEST(ColorPicker, ReleasingOnAPresetOrTheSpectrumPicksItsColour) {
    SwatchFixture f;
    f.host.modals.AnswerNext([&](QDialog& d) {
        auto* panel = qobject_cast<CColorPanelDlg*>(&d);
        if (!panel) return 2;
        d.show();
        // Preset cell row 2, column 1 is red. In the low-byte-red order that is 0x0000FF, and the
        // fields show 255 and 0.
        QTest::mouseClick(panel, Qt::LeftButton, {}, CColorPanelDlg::CellRect(2, 1).center());  // FF0000
        EXPECT_EQ(panel->Current(), 0x0000FFu);
        EXPECT_EQ(panel->Field(0)->text(), "255");
        EXPECT_EQ(panel->Field(2)->text(), "0");
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 120));  // outside: nothing
        EXPECT_EQ(panel->Current(), 0x0000FFu);
        const QRect sr = CColorPanelDlg::SpectrumRect();
        // One pixel inside the spectrum's right edge, halfway down, picks a colour close to pure
        // red.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(sr.right() - 1, sr.center().y()));
        EXPECT_GE(Red(panel->Current()), 240);
        EXPECT_LT(Green(panel->Current()), 20);
        QTest::mouseClick(panel->OkButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_TRUE(f.swatch.OpenPicker());
    EXPECT_GE(Red(f.swatch.Color()), 240);
}

// The key goes where a keyboard sends it: to the widget that has the focus.
void Key(Qt::Key key) {
    // Asserting on the focus widget makes a test fail plainly if nothing has the focus, rather
    // than sending keys nowhere.
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key);
}

// The preset grid as a screen reader finds it among the panel's children.
QAccessibleInterface* GridOf(QWidget* panel) {
    // Returns the first child of the panel with the List role, or null when the panel has no
    // accessible interface or no such child.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(panel);
    for (int i = 0; top && i < top->childCount(); ++i) {
        QAccessibleInterface* c = top->child(i);
        if (c && c->role() == QAccessible::List) return c;
    }
    return nullptr;
}

TEST(ColorPicker, TabReachesThePresetGridWhoseKeysMoveAndChooseAsAClickDoes) {
    SwatchFixture f;
    // Accessibility is installed only after the fixture has created the application.
    InstallAccessibility();  // once the application is there
    f.host.modals.AnswerNext([&](QDialog& d) {
        auto* panel = qobject_cast<CColorPanelDlg*>(&d);
        if (!panel) return 2;
        d.show();
        d.activateWindow();
        QCoreApplication::processEvents();
        PointerClick(ScreenPoint(panel, CColorPanelDlg::CellRect(1, 1).center()));
        const Colour clicked = panel->Current();
        EXPECT_EQ(clicked, CColorPanelDlg::CellColour(1, 1));
        PointerClick(ScreenPoint(panel, CColorPanelDlg::CellRect(4, 7).center()));
        EXPECT_NE(panel->Current(), clicked);

        // Tab reaches the grid; it starts on the picked preset.
        QAccessibleInterface* grid = GridOf(panel);
        EXPECT_NE(grid, nullptr);
        if (!grid) return 2;
        // At most eight Tabs: the loop stops once the grid has the focus, and the bound keeps it
        // from running forever if the grid is never reached.
        for (int i = 0; i < 8 && !grid->state().focused; ++i) Key(Qt::Key_Tab);
        EXPECT_TRUE(grid->state().focused);
        const auto current = [&] {
            QAccessibleInterface* c = grid->focusChild();
            return c ? c->text(QAccessible::Name) : QString();
        };
        EXPECT_EQ(current(), ColourText(CColorPanelDlg::CellColour(4, 7)));
        // The arrows stop at the edges.
        for (int i = 0; i < 9; ++i) Key(Qt::Key_Right);
        EXPECT_EQ(current(), ColourText(CColorPanelDlg::CellColour(4, 7)));
        for (int i = 0; i < 9; ++i) Key(Qt::Key_Up);
        for (int i = 0; i < 9; ++i) Key(Qt::Key_Left);
        EXPECT_EQ(current(), ColourText(CColorPanelDlg::CellColour(0, 0)));
        // From the top-left cell, Down then Right lands on row 1, column 1, the preset clicked
        // first.
        Key(Qt::Key_Down);
        Key(Qt::Key_Right);
        EXPECT_EQ(current(), ColourText(clicked));
        EXPECT_NE(panel->Current(), clicked);  // moving chooses nothing
        Key(Qt::Key_Return);
        EXPECT_EQ(panel->Current(), clicked);
        EXPECT_EQ(panel->Field(0)->text(), QString::number(Red(clicked)));
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        EXPECT_EQ(panel->Current(), CColorPanelDlg::CellColour(1, 2));
        // Escape closes the panel as its close button does: nothing chosen.
        Key(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    // Escape closes the panel without a choice, so OpenPicker returns false and the swatch keeps
    // 0x00FF00.
    EXPECT_FALSE(f.swatch.OpenPicker());
    EXPECT_EQ(f.swatch.Color(), 0x00FF00u);
}

TEST(ColorPicker, AScreenReaderReadsEveryPresetAndWhichOneIsChosen) {
    TestPageHost host;
    InstallAccessibility();
    CColorPanelDlg panel(host, &host.window, CColorPanelDlg::CellColour(2, 3));
    panel.show();
    QAccessibleInterface* grid = GridOf(&panel);
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->text(QAccessible::Name).isEmpty());
    // The grid may hold more children than the cells, so only a lower bound is asserted.
    ASSERT_GE(grid->childCount(), CColorPanelDlg::kRows * CColorPanelDlg::kCols);
    for (int r = 0; r < CColorPanelDlg::kRows; ++r) {
        for (int c = 0; c < CColorPanelDlg::kCols; ++c) {
            const int i = r * CColorPanelDlg::kCols + c;
            QAccessibleInterface* cell = grid->child(i);
            ASSERT_NE(cell, nullptr) << i;
            EXPECT_EQ(cell->role(), QAccessible::ListItem) << i;
            EXPECT_EQ(cell->text(QAccessible::Name), ColourText(CColorPanelDlg::CellColour(r, c))) << i;
            EXPECT_EQ(cell->state().selected, r == 2 && c == 3) << i;
            // The accessible rectangle is in screen coordinates, so it is compared with the cell
            // centre mapped to the screen.
            EXPECT_EQ(cell->rect().center(), ScreenPoint(&panel, CColorPanelDlg::CellRect(r, c).center())) << i;
        }
    }
    // A reader's press chooses as a click does.
    grid->child(9)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panel.Current(), CColorPanelDlg::CellColour(1, 1));
    EXPECT_TRUE(grid->child(9)->state().selected);
}

TEST(ColorPicker, PaletteSpacingFollowsTheCountAndOkGivesTheCheckedColour) {
    SwatchFixture f;
    auto& list = f.host.Cfg().gVar.MsDev.PickColor;
    // Clearing the whole list first means only the ten entries set below are configured. They are
    // red 5, 15, … 95, so entry 3 is Rgb(35, 1, 2).
    list = {};
    for (std::size_t i = 0; i < 10; ++i) list[i] = {Rgb(10 * static_cast<std::uint32_t>(i) + 5, 1, 2), 1};
    f.swatch.SetPickerKind(CColorBtnDlg::kPalette);
    f.host.modals.AnswerNext([&](QDialog& d) {
        auto* pick = qobject_cast<CPickClrDlg*>(&d);
        if (!pick) return 2;
        d.show();
        const auto& s = pick->Swatches();
        EXPECT_EQ(s.size(), 10u);
        if (s.size() != 10u) return 2;
        // QRect::right is x + width − 1, so this difference is the count of blank pixels between
        // neighbours: 10 for ten swatches.
        for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i]->x() - s[i - 1]->geometry().right() - 1, 10);
        // The left margin equals the right margin, so the row is centred.
        EXPECT_EQ(s.front()->x(), pick->width() - s.back()->geometry().right() - 1);  // centred
        for (const auto* sw : s) EXPECT_FALSE(sw->IsChecked());  // nothing chosen yet
        // In the palette a double click only checks the swatch, and no further dialog opens.
        DoubleClick(s[3], QPoint(4, 4));  // swatches here open nothing
        EXPECT_TRUE(s[3]->IsChecked());
        EXPECT_FALSE(s[0]->IsChecked());
        QTest::mouseClick(pick->OkButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_TRUE(f.swatch.OpenPicker());
    EXPECT_EQ(f.swatch.Color(), Rgb(35, 1, 2));
    EXPECT_EQ(f.host.modals.opened.size(), 1u);
    // Gap shrinks as the count grows: 20 at nine swatches, 10 at twelve, 6 at thirteen.
    EXPECT_EQ(CPickClrDlg::Gap(9), 20);
    EXPECT_EQ(CPickClrDlg::Gap(12), 10);
    EXPECT_EQ(CPickClrDlg::Gap(13), 6);
}

// A yellow DPI level stays yellow when the palette is closed with OK and no choice.
TEST(ColorPicker, PaletteOkWithoutAChoiceKeepsTheColour) {
    SwatchFixture f;
    f.swatch.SetColor(Rgb(255, 255, 0));
    f.swatch.SetPickerKind(CColorBtnDlg::kPalette);
    f.host.modals.AnswerNext([&](QDialog& d) {
        auto* pick = qobject_cast<CPickClrDlg*>(&d);
        if (!pick) return 2;
        d.show();
        // No swatch is checked, so OK has nothing to give: OpenPicker returns false and no
        // ColorClick is emitted.
        EXPECT_FALSE(pick->Checked().has_value());
        QTest::mouseClick(pick->OkButton(), Qt::LeftButton);
        return d.result();
    });
    QSignalSpy clicks(&f.swatch, &CColorBtnDlg::ColorClick);
    EXPECT_FALSE(f.swatch.OpenPicker());
    EXPECT_EQ(f.swatch.Color(), Rgb(255, 255, 0));
    EXPECT_EQ(clicks.count(), 0);
}

}  // namespace
}  // namespace quobel::test
