/*
 * Tests the skinned popup menu and the list button by driving them with simulated pointer and key
 * input. Each test opens menus with CSkinMenu::CreateMenuEx over a shown owner widget or message
 * box, then checks two things: the MenuCmd signal's command and context value, and the menu that
 * CSkinMenu::OpenMenu reports. Open menus are reached only through the static OpenMenu and
 * DestroyMenuEx, so the fixture closes any menu a test leaves open. Sub-menus come from the same
 * flat item list and are reached through SubMenu on their parent.
 */
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/pointer_fixture.h"
#include "ui/skin/combo_btn.h"
#include "ui/skin/msg_dlg.h"
#include "ui/skin/skin_menu.h"
#include "ui/ui_fixture.h"

namespace quobel {
namespace {

// The owner is resized and shown so that mapToGlobal gives real screen points for placing menus.
// The menu pictures come from the test environment's skin folder.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.resize(400, 300);
        owner.show();
        style.pictures = MenuPictures::InFolder(env.ctx.SkinFolder());
    }
    // Runs after every test, so a menu left open by a failed assertion does not leak into the next
    // test.
    void TearDown() override { CSkinMenu::DestroyMenuEx(); }
    test::UiEnv env;
    QWidget owner;
    MenuStyle style;
};

TEST_F(MenuTest, ItemLayoutMatchesTheCallersRecord) {
    // Checked at compile time: the command sits at byte 4 and the text at byte 8 of the record
    // callers fill in.
    static_assert(offsetof(MenuItemEx, nCmd) == 4 && offsetof(MenuItemEx, szText) == 8);
    // The 60-character text is cut so that index 38 holds the last 'x' and index 39 the
    // terminator.
    const MenuItemEx item = MenuItemEx::Make(MenuItemEx::kTopLevel, 7, std::string(60, 'x'));
    EXPECT_EQ(item.szText[38], u'x');
    EXPECT_EQ(item.szText[39], 0);  // cut to 39 characters
}

// Rows: One, Two, More > (Sub one, Sub two > (Deep)).
std::vector<MenuItemEx> NestedItems() {
    // The first argument nests rows as the comment above shows. Rows with command 0 only open
    // sub-menus, so the leaf commands 10, 20, 31, 32 and 41 are the only values MenuCmd can carry.
    return {MenuItemEx::Make(255, 10, "One"),     MenuItemEx::Make(255, 20, "Two"),
            MenuItemEx::Make(255, 0, "More"),     MenuItemEx::Make(2, 31, "Sub one"),
            MenuItemEx::Make(2, 32, "Sub two"),   MenuItemEx::Make(4, 41, "Deep")};
}

// The pointer helpers take screen points, so a row's centre is mapped out of the menu's own
// coordinates.
QPoint RowPoint(const CSkinMenu* menu, int row) { return test::ScreenPoint(menu, menu->RowRect(row).center()); }

TEST_F(MenuTest, ClickClickChoosesAnItemInASubMenuAtAnyDepth) {
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(&owner, style, owner.mapToGlobal(QPoint(10, 10)), 0x1234, NestedItems());
    ASSERT_NE(menu, nullptr);
    // Rows lists the item indexes a menu shows: the top menu shows items 0 to 2, and items 3 to 5
    // belong to its sub-menus.
    EXPECT_EQ(menu->Rows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(menu->RowRect(1).height(), CSkinMenu::kDefaultItemHeight);
    QSignalSpy cmd(menu, &CSkinMenu::MenuCmd);

    // A click on a row with children opens its sub-menu; a sub-menu row can nest again.
    test::PointerClick(RowPoint(menu, 2));
    CSkinMenu* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Rows(), (std::vector<int>{3, 4}));
    test::PointerClick(RowPoint(sub, 1));
    ASSERT_EQ(CSkinMenu::OpenMenu(), menu) << "a press on a sub-menu closed the menu";
    ASSERT_NE(sub->SubMenu(), nullptr);
    EXPECT_EQ(sub->SubMenu()->Rows(), std::vector<int>{5});
    test::PointerClick(RowPoint(sub->SubMenu(), 0));

    // The whole chain yields one command. Its second argument is the 0x1234 passed to
    // CreateMenuEx, and choosing the leaf closes every level.
    ASSERT_EQ(cmd.count(), 1);
    EXPECT_EQ(cmd.at(0).at(0).toInt(), 41);
    EXPECT_EQ(cmd.at(0).at(1).value<std::intptr_t>(), 0x1234);
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
}

TEST_F(MenuTest, PressDragReleaseChoosesTheItemUnderTheRelease) {
    for (const bool into_sub : {false, true}) {
        CSkinMenu* menu = CSkinMenu::CreateMenuEx(&owner, style, owner.mapToGlobal(QPoint(10, 10)), 7, NestedItems());
        ASSERT_NE(menu, nullptr);
        QSignalSpy cmd(menu, &CSkinMenu::MenuCmd);
        // Hovering over "More" before the press opens its sub-menu, so the into_sub case can
        // release on "Sub one" (31) instead of "Two" (20).
        test::PointerMove(RowPoint(menu, into_sub ? 2 : 0));
        test::PointerPress(RowPoint(menu, into_sub ? 2 : 0));
        QPoint end = RowPoint(menu, 1);
        if (into_sub) {
            ASSERT_NE(menu->SubMenu(), nullptr);
            end = RowPoint(menu->SubMenu(), 0);
        }
        test::PointerMove(end);
        test::PointerRelease(end);
        ASSERT_EQ(cmd.count(), 1) << into_sub;
        EXPECT_EQ(cmd.at(0).at(0).toInt(), into_sub ? 31 : 20);
        EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
    }
}

TEST_F(MenuTest, KeysMoveOpenCloseAndChoose) {
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(&owner, style, owner.mapToGlobal(QPoint(10, 10)), 0, NestedItems());
    ASSERT_NE(menu, nullptr);
    QSignalSpy cmd(menu, &CSkinMenu::MenuCmd);
    // Starting with no row selected, three Downs land on "More" (row 2), and Return opens it with
    // its first row selected.
    for (int i = 0; i < 3; ++i) test::KeyClick(Qt::Key_Down);  // One, Two, More
    test::KeyClick(Qt::Key_Return);                             // opens, at Sub one
    CSkinMenu* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    test::KeyClick(Qt::Key_Down);   // Sub two
    test::KeyClick(Qt::Key_Right);  // opens Deep
    ASSERT_NE(sub->SubMenu(), nullptr);
    // Left closes only the deepest sub-menu; Escape then closes the next level, leaving the top
    // menu open.
    test::KeyClick(Qt::Key_Left);  // one level back
    EXPECT_EQ(sub->SubMenu(), nullptr);
    ASSERT_EQ(menu->SubMenu(), sub);
    test::KeyClick(Qt::Key_Escape);  // one more
    EXPECT_EQ(menu->SubMenu(), nullptr);
    ASSERT_EQ(CSkinMenu::OpenMenu(), menu);
    test::KeyClick(Qt::Key_Up);  // Two
    test::KeyClick(Qt::Key_Return);
    ASSERT_EQ(cmd.count(), 1);
    EXPECT_EQ(cmd.at(0).at(0).toInt(), 20);
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);

    // Escape at the top closes the menu without a command.
    menu = CSkinMenu::CreateMenuEx(&owner, style, owner.mapToGlobal(QPoint(10, 10)), 0, NestedItems());
    QSignalSpy none(menu, &CSkinMenu::MenuCmd);
    test::KeyClick(Qt::Key_Escape);
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
    EXPECT_EQ(none.count(), 0);
}

// A menu flipped above its button can be asked to open above the screen's top; a
// sub-menu at the bottom edge would hang below it.
TEST_F(MenuTest, MenusAndSubMenusStayOnTheScreen) {
    // Three anchors are tried: above the screen's top, left of its left edge, and at the
    // bottom-right corner. At each, both the menu and the six-row sub-menu opened by hovering its
    // only row must fit inside the available area.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<MenuItemEx> items{MenuItemEx::Make(255, 0, "More")};
    for (int i = 0; i < 6; ++i) items.push_back(MenuItemEx::Make(0, 10 + i, "Sub"));
    for (const QPoint at : {QPoint(avail.left() + 20, avail.top() - 200), QPoint(avail.left() - 50, avail.top() + 20),
                            QPoint(avail.right() - 10, avail.bottom() - 10)}) {
        CSkinMenu* menu = CSkinMenu::CreateMenuEx(&owner, style, at, 0, items);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(avail.contains(menu->geometry())) << at.x() << "," << at.y() << " " << menu->geometry().y();
        test::PointerMove(RowPoint(menu, 0));
        ASSERT_NE(menu->SubMenu(), nullptr);
        EXPECT_TRUE(avail.contains(menu->SubMenu()->geometry())) << menu->SubMenu()->geometry().y();
        CSkinMenu::DestroyMenuEx();
    }
}

TEST_F(MenuTest, DismissingSendsNothingAndAPressOutsideOnlyClosesTheMenu) {
    const std::vector<MenuItemEx> items{MenuItemEx::Make(255, 1, "A")};
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(&owner, style, QPoint(0, 0), 0, items);
    QSignalSpy cmd(menu, &CSkinMenu::MenuCmd);
    // Destroying the menu before any choice emits no command.
    CSkinMenu::DestroyMenuEx();
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
    EXPECT_EQ(cmd.count(), 0);
    // An empty item list creates no menu at all.
    EXPECT_EQ(CSkinMenu::CreateMenuEx(&owner, style, QPoint(0, 0), 0, {}), nullptr);
    // The offscreen platform leaves the application inactive after a closed popup until
    // its events run, and an inactive application closes the next popup.
    QCoreApplication::processEvents();

    // A press beside the menu closes it and is not taken as a click of what lies there.
    QPushButton button("under", &owner);
    button.setGeometry(250, 200, 100, 40);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    menu = CSkinMenu::CreateMenuEx(&owner, style, owner.mapToGlobal(QPoint(10, 10)), 0, items);
    QSignalSpy after(menu, &CSkinMenu::MenuCmd);
    // While the menu is open, the first press on the button only closes the menu. The button's
    // clicked count stays at 0 until the second click.
    test::PointerClick(test::ScreenPoint(&button));
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(after.count(), 0);
    test::PointerClick(test::ScreenPoint(&button));
    EXPECT_EQ(clicked.count(), 1);
}

// A skinned window watches the presses of its children, and its menu is one of them.
TEST_F(MenuTest, AMenuOwnedByASkinnedWindowTakesClicksAndOutsidePressesCloseIt) {
    // The message box owns the menu and watches its children's presses. The rows must still take
    // clicks: "More", then "Sub one" gives 31.
    CMsgDlg dlg(env.ctx, nullptr, CMsgDlg::kQuestion, "?");
    ASSERT_TRUE(dlg.Init());
    dlg.show();
    CSkinMenu* menu = CSkinMenu::CreateMenuEx(&dlg, style, dlg.mapToGlobal(QPoint(20, 20)), 5, NestedItems());
    ASSERT_NE(menu, nullptr);
    QSignalSpy cmd(menu, &CSkinMenu::MenuCmd);
    test::PointerClick(RowPoint(menu, 2));
    ASSERT_NE(menu->SubMenu(), nullptr);
    test::PointerClick(RowPoint(menu->SubMenu(), 0));
    ASSERT_EQ(cmd.count(), 1);
    EXPECT_EQ(cmd.at(0).at(0).toInt(), 31);

    // A press on the box's Cancel while the menu is open closes the menu only.
    CSkinMenu::CreateMenuEx(&dlg, style, dlg.mapToGlobal(QPoint(20, 20)), 5, NestedItems());
    ASSERT_NE(CSkinMenu::OpenMenu(), nullptr);
    // The first press on Cancel closes the menu only. The second closes the box with result 2.
    test::PointerClick(test::ScreenPoint(dlg.CancelButton()));
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
    EXPECT_TRUE(dlg.isVisible());
    test::PointerClick(test::ScreenPoint(dlg.CancelButton()));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 2);
}

TEST_F(MenuTest, ListButtonSelectsTheChosenValueAndTellsItsParent) {
    // A list button skinned with its normal, hover and pressed pictures.
    CComboBtn* combo = CComboBtn::Create(env.ctx, &owner, {}, {20, 20}, "combo_nr.png", "combo_ov.png", "combo_dn.png");
    ASSERT_NE(combo, nullptr);
    QSignalSpy command(combo, &CComboBtn::Command);
    test::PointerClick(test::ScreenPoint(combo));
    // A list button with no items opens no menu when clicked.
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);  // no items, no menu

    combo->AddItem(0, "125 Hz", 0x125);
    combo->AddItem(0, "500 Hz", 0x500);
    combo->AddItem(1, "other list", 7);
    // AddItem(list, text, value) rejects list 4.
    EXPECT_FALSE(combo->AddItem(4, "no such list", 1));
    test::PointerClick(test::ScreenPoint(combo));
    CSkinMenu* menu = CSkinMenu::OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The open menu has two rows, so the item added to list 1 is not among them.
    EXPECT_EQ(menu->Rows().size(), 2u);
    EXPECT_EQ(menu->RowRect(0).height(), 25);
    // The menu is 4 narrower than the button and sits 2 in from its left edge at its bottom. For
    // example, a 100-wide button gives a 96-wide menu at x + 2.
    EXPECT_EQ(menu->width(), combo->width() - 4);
    EXPECT_EQ(menu->pos(), combo->mapToGlobal(QPoint(2, combo->height())));
    test::PointerClick(RowPoint(menu, 1));

    EXPECT_EQ(command.count(), 1);
    EXPECT_EQ(combo->SelectedIndex(), 1);
    EXPECT_EQ(combo->SelectedValue(), 0x500);
    EXPECT_EQ(combo->Caption(), "500 Hz");
    // The value 7 was added to list 1 only, and selecting it fails here.
    EXPECT_FALSE(combo->SelectValue(7));
    // Index -1 clears the selection, giving value -1 and an empty caption.
    combo->SelectIndex(-1);
    EXPECT_EQ(combo->SelectedValue(), -1);
    EXPECT_TRUE(combo->Caption().isEmpty());
}

}  // namespace
}  // namespace quobel
