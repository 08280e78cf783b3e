// What a screen reader reads of the real window: every shown control that a person acts
// on has a role and a name, sliders have a value, the checked and disabled states are the
// controls' own, Tab walks the controls in reading order, and the keys act on the
// focused control.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/main/quobel_dlg.h"
#include "ui/pages/dpi_dlg.h"
#include "ui/pages/kb_color_dlg.h"
#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/skin_dlg.h"
#include "ui/skin/skin_menu.h"
#include "ui/skin/tree_ctrl.h"
#include "ui/window_fixture.h"

namespace quobel::test {
namespace {

bool Interactive(QAccessible::Role r) {
    switch (r) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::TreeItem:
    case QAccessible::ListItem:
        return true;
    default:
        return false;
    }
}

struct Control {
    QAccessibleInterface* iface;
    QString path;  // role names from the window down, for the failure message
};

// The shown controls under an interface, as AT-SPI lists them (hidden ones are left out).
void Walk(QAccessibleInterface* iface, const QString& path, std::vector<Control>& out) {
    if (iface == nullptr || !iface->isValid() || iface->state().invisible) return;
    const QString here = path + "/" + QString::number(iface->role(), 16) + ":" + iface->text(QAccessible::Name);
    if (Interactive(iface->role())) out.push_back({iface, here});
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), here, out);
}

std::vector<Control> ShownControls(QWidget* window) {
    std::vector<Control> out;
    Walk(QAccessible::queryAccessibleInterface(window), {}, out);
    return out;
}

QAccessibleInterface* Find(QWidget* window, QAccessible::Role role, const QString& name) {
    for (const Control& c : ShownControls(window)) {
        if (c.iface->role() == role && c.iface->text(QAccessible::Name) == name) return c.iface;
    }
    return nullptr;
}

// Every shown control named, every slider valued.
void ExpectReadable(QWidget* window, const std::string& state) {
    const std::vector<Control> controls = ShownControls(window);
    EXPECT_FALSE(controls.empty()) << state;
    for (const Control& c : controls) {
        EXPECT_FALSE(c.iface->text(QAccessible::Name).trimmed().isEmpty())
            << state << ": no name at " << c.path.toStdString();
        if (c.iface->role() == QAccessible::Slider) {
            QAccessibleValueInterface* v = c.iface->valueInterface();
            ASSERT_NE(v, nullptr) << state << ": " << c.path.toStdString();
            EXPECT_TRUE(v->currentValue().isValid()) << state << ": " << c.path.toStdString();
            EXPECT_FALSE(c.iface->text(QAccessible::Value).isEmpty()) << state << ": " << c.path.toStdString();
        }
    }
}

struct A11yWindow : WindowFixture {
    A11yWindow() { InstallAccessibility(); }
    bool Show() {
        if (!Start()) return false;
        wnd->show();
        QApplication::setActiveWindow(wnd.get());
        return QTest::qWaitForWindowActive(wnd.get());
    }
};

struct PageCase {
    DeviceKind kind;
    int section;  // a mouse section to expand, -1: none
    const char* state;
};

constexpr PageCase kPages[] = {
    {DeviceKind::Mouse, 0, "mouse, DPI"},
    {DeviceKind::Mouse, 1, "mouse, lighting"},
    {DeviceKind::Mouse, 2, "mouse, pointer"},
    {DeviceKind::Mouse, 3, "mouse, report rate"},
    {DeviceKind::Keyboard, -1, "keyboard"},
    {DeviceKind::Pad, -1, "pad"},
};

TEST(Accessibility, EveryShownControlOfEachPageHasANameAndEachSliderAValue) {
    A11yWindow f;
    ASSERT_TRUE(f.Start());
    f.wnd->show();
    std::set<int> roles;
    for (const PageCase& c : kPages) {
        f.wnd->ShowKind(c.kind);
        if (c.section >= 0) f.wnd->ExpandSection(c.section);
        ExpectReadable(f.wnd.get(), c.state);
        for (const Control& ctl : ShownControls(f.wnd.get())) roles.insert(ctl.iface->role());
    }
    // The skinned kinds are there, not anonymous buttons.
    for (QAccessible::Role r : {QAccessible::Button, QAccessible::CheckBox, QAccessible::RadioButton,
                                QAccessible::ComboBox, QAccessible::Slider, QAccessible::ListItem}) {
        EXPECT_TRUE(roles.contains(r)) << "no control of role 0x" << std::hex << r;
    }
    // Named for what they set, valued with what they hold.
    f.wnd->ShowKind(DeviceKind::Mouse);
    f.wnd->ExpandSection(0);
    QAccessibleInterface* dpi2 = Find(f.wnd.get(), QAccessible::RadioButton, "DPI 2");
    ASSERT_NE(dpi2, nullptr);
    EXPECT_FALSE(dpi2->text(QAccessible::Value).isEmpty());
    QAccessibleInterface* colour = Find(f.wnd.get(), QAccessible::Button, "DPI 1 Colour");
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->text(QAccessible::Value).startsWith('#'));
    EXPECT_EQ(colour->text(QAccessible::Value).size(), 7);
    QAccessibleInterface* button1 = Find(f.wnd.get(), QAccessible::Button, "Button 1");
    ASSERT_NE(button1, nullptr);
    EXPECT_EQ(button1->text(QAccessible::Value), QString::fromStdString(f.texts.Get("tc_click")));
}

// The states are the controls' own: every skinned button of every page, checked as it
// shows and disabled as it is, and a change shows at once.
TEST(Accessibility, CheckedAndDisabledStatesFollowTheControls) {
    A11yWindow f;
    ASSERT_TRUE(f.Start());
    f.wnd->show();
    int checked_seen = 0;
    for (const PageCase& c : kPages) {
        f.wnd->ShowKind(c.kind);
        if (c.section >= 0) f.wnd->ExpandSection(c.section);
        for (CPngBtn* b : f.wnd->findChildren<CPngBtn*>()) {
            if (!b->isVisible()) continue;
            const QAccessible::State s = QAccessible::queryAccessibleInterface(b)->state();
            EXPECT_EQ(s.disabled, !b->isEnabled()) << c.state << " " << b->objectName().toStdString();
            if (b->GetCheckStyle() == CPngBtn::kCheck && !b->testAttribute(Qt::WA_TransparentForMouseEvents)) {
                EXPECT_TRUE(s.checkable) << c.state;
                EXPECT_EQ(s.checked, b->IsChecked()) << c.state << " " << b->objectName().toStdString();
                checked_seen += b->IsChecked() ? 1 : 0;
            }
        }
    }
    EXPECT_GT(checked_seen, 0);

    // The DPI page: a level's box and the level being edited.
    f.wnd->ShowKind(DeviceKind::Mouse);
    f.wnd->ExpandSection(0);
    QAccessibleInterface* on = Find(f.wnd.get(), QAccessible::CheckBox, "DPI 2 On");
    ASSERT_NE(on, nullptr);
    const bool was = on->state().checked;
    on->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_NE(on->state().checked, was);
    // One level is the one being edited.
    int editing = 0;
    for (CDpiGridDlg* row : f.wnd->findChildren<CDpiGridDlg*>()) {
        if (!row->isVisible()) continue;
        const QAccessible::State s = QAccessible::queryAccessibleInterface(row)->state();
        EXPECT_EQ(s.checked, row->IsFocusRow());
        editing += s.checked ? 1 : 0;
    }
    EXPECT_EQ(editing, 1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.wnd->DeviceList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    int selected = 0;
    for (int i = 0; i < list->childCount(); ++i) selected += list->child(i)->state().selected ? 1 : 0;
    EXPECT_EQ(selected, 1);

    CPngBtn* apply = f.wnd->Btn(CQuobelDlg::kApply);
    apply->setEnabled(false);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(apply)->state().disabled);
    apply->setEnabled(true);
}

// Tab goes through every shown control once, top to bottom, left to right; Shift+Tab
// goes back the same way.
TEST(Accessibility, TabWalksTheControlsInReadingOrder) {
    A11yWindow f;
    ASSERT_TRUE(f.Show());
    f.wnd->ShowKind(DeviceKind::Mouse);
    f.wnd->ExpandSection(0);
    QWidget* first = f.wnd->DeviceList();
    first->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), first);
    std::vector<QWidget*> seen{first};
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) break;
        seen.push_back(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), first) << "Tab did not come round";
    const std::set<QWidget*> unique(seen.begin(), seen.end());
    EXPECT_EQ(unique.size(), seen.size());
    // Every shown control the keyboard can reach is in the round.
    for (QWidget* w : f.wnd->findChildren<QWidget*>()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->isWindow()) {
            EXPECT_TRUE(unique.contains(w)) << w->metaObject()->className() << " "
                                            << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString();
        }
    }
    // Reading order among the page's controls: the DPI levels in turn, each before its box.
    const auto at = [&](QAccessible::Role role, const QString& name) {
        for (std::size_t i = 0; i < seen.size(); ++i) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(seen[i]);
            if (a->role() == role && a->text(QAccessible::Name) == name) return static_cast<int>(i);
        }
        return -1;
    };
    const int dpi1 = at(QAccessible::RadioButton, "DPI 1");
    const int dpi2 = at(QAccessible::RadioButton, "DPI 2");
    ASSERT_GE(dpi1, 0);
    EXPECT_LT(dpi1, dpi2);
    EXPECT_LT(at(QAccessible::List, f.texts.Get("tc_msg22").c_str()), dpi1);
    // Back the same way, round to the first again.
    const std::size_t n = seen.size();
    for (std::size_t k = 1; k <= n; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), seen[(n - k) % n]) << "Shift+Tab step " << k;
    }
}

// The keys on the focused control: Space presses a button, the arrows move a slider one
// step and a list one row, Space opens a list button's menu and Escape closes it.
TEST(Accessibility, KeysActOnTheFocusedControl) {
    A11yWindow f;
    ASSERT_TRUE(f.Show());
    f.wnd->ShowKind(DeviceKind::Mouse);
    f.wnd->ExpandSection(0);
    const auto focus = [&](QAccessible::Role role, const QString& name) -> QWidget* {
        QAccessibleInterface* a = Find(f.wnd.get(), role, name);
        if (a == nullptr) return nullptr;
        auto* w = qobject_cast<QWidget*>(a->object());
        w->setFocus(Qt::TabFocusReason);
        return w;
    };

    // Space on a check box toggles it; Enter too; the window does not swallow them.
    QWidget* box = focus(QAccessible::CheckBox, "DPI 2 On");
    ASSERT_NE(box, nullptr);
    const bool was = static_cast<CPngBtn*>(box)->IsChecked();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_NE(static_cast<CPngBtn*>(box)->IsChecked(), was);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(static_cast<CPngBtn*>(box)->IsChecked(), was);

    // The arrows move a slider one step, as a value set.
    auto* slider = static_cast<CPngSliderBar*>(focus(QAccessible::Slider, f.texts.Get("tc_dpi").c_str()));
    ASSERT_NE(slider, nullptr);
    std::vector<int> posted;
    QObject::connect(slider, &CPngSliderBar::SliderPos, [&](int v, int) { posted.push_back(v); });
    const int pos = slider->Slider()->Pos();
    QTest::keyClick(slider, pos < slider->Slider()->Max() ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(std::abs(slider->Slider()->Pos() - pos), 1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], slider->GetValue());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slider)->valueInterface()->currentValue().toInt(),
              slider->GetValue());

    // The device list: Down selects the next device and shows its page.
    CTreeCtrlEx* list = f.wnd->DeviceList();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(f.wnd->SelectedKind(), DeviceKind::Mouse);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_NE(f.wnd->SelectedKind(), DeviceKind::Mouse);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(f.wnd->SelectedKind(), DeviceKind::Mouse);

    // The profile list opens on Space; Down and Escape act in its menu; Escape closes it.
    f.wnd->ExpandSection(0);
    QWidget* profiles = focus(QAccessible::ComboBox, f.texts.Get("tc_protitle").c_str());
    ASSERT_NE(profiles, nullptr);
    QTest::keyClick(profiles, Qt::Key_Space);
    CSkinMenu* menu = CSkinMenu::OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu);
    EXPECT_EQ(m->role(), QAccessible::PopupMenu);
    ASSERT_GT(m->childCount(), 0);
    EXPECT_FALSE(m->child(0)->text(QAccessible::Name).isEmpty());
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_TRUE(m->child(0)->state().focused);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(CSkinMenu::OpenMenu(), nullptr);
}

}  // namespace
}  // namespace quobel::test
