/*
 * Connects the skin's custom widgets to Qt's accessibility framework. A factory, installed once,
 * maps each widget to an interface. Buttons, slider bars and spin controls take role, state and
 * value from their own getters. Widgets with AccessibleParts expose their rows or keys as child
 * interfaces registered lazily and cached by id. AccessibleControl widgets report through
 * AccessibleSelf, and the program's windows list the open skinned menu among their children.
 * Helpers also set tab order by on-screen reading order, attach name providers that can be rerun
 * when texts change, post focus, value and state events, turn Space or Enter into presses, and
 * draw a focus rectangle.
 */
#include "ui/skin/accessible.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/skin/combo_btn.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/png_slider.h"
#include "ui/skin/scroll_btn.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_dlg.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

namespace {

const QString kPress = QAccessibleActionInterface::pressAction();

// The name rule every skinned control shares: what the window gave it, else what it shows.
QString NameOf(const QWidget* w, const QString& shown) {
    // Order of preference: the accessible name set on the widget, then the shown text, then the
    // tooltip. A button with no accessible name but the caption "OK" is named "OK".
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (!shown.isEmpty()) return shown;
    return w->toolTip();
}

// A widget-backed control of the skin: the base of every interface below.
class SkinAccessible : public QAccessibleWidget {
public:
    SkinAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return NameOf(widget(), Shown());
        case QAccessible::Value: return Value();
        // Description falls back to the widget's own description only when Value is empty.
        case QAccessible::Description: {
            // AT-SPI carries no text value: a value that is text is the description.
            const QString v = Value();
            if (!v.isEmpty()) return v;
            return widget()->accessibleDescription();
        }
        default: return QAccessibleWidget::text(t);
        }
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action is offered only while enabled and is put first, so it is the default
        // action.
        if (widget()->isEnabled()) names.prepend(kPress);
        return names;
    }
    void doAction(const QString& action) override {
        if (action == kPress) {
            // Enabled is checked again because the widget may be disabled between listing actions
            // and invoking one.
            if (widget()->isEnabled()) Press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

protected:
    [[nodiscard]] virtual QString Shown() const { return {}; }
    [[nodiscard]] virtual QString Value() const { return {}; }
    virtual void Press() {}
};

// Order matters: a pass-through button is a graphic or static text whatever its style, and a combo
// is caught before the check style.
QAccessible::Role ButtonRole(const CPngBtn* b) {
    // A button the mouse passes through only shows something (a mark, a display).
    if (b->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        return b->Caption().isEmpty() ? QAccessible::Graphic : QAccessible::StaticText;
    }
    if (qobject_cast<const CComboBtn*>(b)) return QAccessible::ComboBox;
    if (b->GetCheckStyle() == CPngBtn::kCheck) return b->IsRadio() ? QAccessible::RadioButton : QAccessible::CheckBox;
    return QAccessible::Button;
}

class ButtonAccessible : public SkinAccessible {
public:
    explicit ButtonAccessible(CPngBtn* b) : SkinAccessible(b, ButtonRole(b)) {}

    // The role is recomputed on each call, so an attribute or style change after creation is
    // reported; the constructor's role is only the starting one.
    QAccessible::Role role() const override { return ButtonRole(Btn()); }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const CPngBtn* b = Btn();
        if (qobject_cast<const CComboBtn*>(b)) {
            s.hasPopup = true;
        } else if (b->GetCheckStyle() == CPngBtn::kCheck) {
            s.checkable = true;
            s.checked = b->IsChecked();
        } else if (b->IsChecked()) {
            s.pressed = true;  // the shown one of a set of push buttons (a page header)
        }
        return s;
    }

protected:
    [[nodiscard]] CPngBtn* Btn() const { return static_cast<CPngBtn*>(widget()); }
    QString Shown() const override { return Btn()->Caption(); }
    // A caption that is not the name is what the control holds.
    QString Value() const override {
        const QString caption = Btn()->Caption();
        if (Btn()->accessibleName().isEmpty() || caption == Btn()->accessibleName()) return {};
        return caption;
    }
    void Press() override { Btn()->Press(); }
};

// Exposes the value interface through interface_cast; its action list replaces the base one, so a
// slider offers increase and decrease but no press.
class SliderAccessible : public SkinAccessible, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(CPngSliderBar* bar) : SkinAccessible(bar, QAccessible::Slider) {}

    int childCount() const override { return 0; }  // the thumb is part of the slider
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return SkinAccessible::interface_cast(t);
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& action) override {
        const CPngSlider* s = Thumb();
        // Actions are ignored when the bar has no thumb or is disabled; otherwise the bar moves
        // one step either way.
        if (!s || !widget()->isEnabled()) return;
        if (action == QAccessibleActionInterface::increaseAction()) Bar()->Step(1);
        if (action == QAccessibleActionInterface::decreaseAction()) Bar()->Step(-1);
    }

    QVariant currentValue() const override { return Bar()->GetValue(); }
    // Picks the thumb position whose table value is nearest the request, keeping the lower
    // position on ties. With the double-click table, 300 gives 270 (30 away) rather than 340 (40
    // away).
    void setCurrentValue(const QVariant& value) override {
        CPngSlider* s = Thumb();
        if (!s || !widget()->isEnabled()) return;
        const int wanted = value.toInt();
        int best = s->Min();
        for (int pos = s->Min(); pos <= s->Max(); ++pos) {
            if (std::abs(s->ValueAt(pos) - wanted) < std::abs(s->ValueAt(best) - wanted)) best = pos;
        }
        s->SetPos(best, true);
    }
    // Reports the values at the end positions, not the positions themselves, and 0 when there is
    // no thumb.
    QVariant maximumValue() const override { return Thumb() ? Thumb()->ValueAt(Thumb()->Max()) : 0; }
    QVariant minimumValue() const override { return Thumb() ? Thumb()->ValueAt(Thumb()->Min()) : 0; }
    // Always 1, whatever the gap between neighbouring table values.
    QVariant minimumStepSize() const override { return 1; }

protected:
    QString Value() const override { return QString::number(Bar()->GetValue()); }

private:
    [[nodiscard]] CPngSliderBar* Bar() const { return static_cast<CPngSliderBar*>(widget()); }
    [[nodiscard]] CPngSlider* Thumb() const { return Bar()->Slider(); }
};

// Forwards value, range and step to the spin control; setting a value is ignored while it is
// disabled.
class SpinAccessible : public SkinAccessible, public QAccessibleValueInterface {
public:
    explicit SpinAccessible(CScrollBtn* spin) : SkinAccessible(spin, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return SkinAccessible::interface_cast(t);
    }
    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override {
        if (widget()->isEnabled()) Spin()->SetValue(value.toInt());
    }
    QVariant maximumValue() const override { return Spin()->Maximum(); }
    QVariant minimumValue() const override { return Spin()->Minimum(); }
    QVariant minimumStepSize() const override { return Spin()->Step(); }

protected:
    QString Value() const override { return QString::number(Spin()->Value()); }

private:
    [[nodiscard]] CScrollBtn* Spin() const { return static_cast<CScrollBtn*>(widget()); }
};

// Builds the state of a part: it counts as focused only when it is current and its control has the
// keyboard. Expanded and collapsed apply only to expandable parts, and a popup only to expandable
// menu items.
QAccessible::State StateOf(const AccessibleInfo& info, bool control_focused) {
    QAccessible::State s;
    s.selectable = info.role == QAccessible::ListItem || info.role == QAccessible::TreeItem ||
                   info.role == QAccessible::MenuItem;
    s.selected = info.selected;
    s.focusable = true;
    s.focused = info.current && control_focused;
    s.hotTracked = info.current;
    s.checkable = info.checkable;
    s.checked = info.checked;
    s.expandable = info.expandable;
    s.expanded = info.expandable && info.expanded;
    s.collapsed = info.expandable && !info.expanded;
    s.hasPopup = info.expandable && info.role == QAccessible::MenuItem;
    s.disabled = info.disabled;
    return s;
}

// A widget that acts as a skinned control (AccessibleControl).
class ControlAccessible : public SkinAccessible {
public:
    // The control is the same object as the widget; AccessibleSelf is asked on every call, so
    // role, state, name and value always reflect the present state.
    ControlAccessible(QWidget* w, AccessibleControl* c) : SkinAccessible(w, c->AccessibleSelf().role), c_(c) {}

    QAccessible::Role role() const override { return c_->AccessibleSelf().role; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const AccessibleInfo info = c_->AccessibleSelf();
        s.checkable = info.checkable;
        s.checked = info.checked;
        s.selected = info.selected;
        return s;
    }

protected:
    QString Shown() const override { return c_->AccessibleSelf().name; }
    QString Value() const override { return c_->AccessibleSelf().value; }
    void Press() override { c_->PressAccessible(); }

private:
    AccessibleControl* c_;
};

class PartsAccessible;

// One part of a control (a menu row, a tree row, a key): not a widget of its own.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // A part is known only by its control and index; object() is null, so PartsAccessible
    // registers and owns these by id.
    PartAccessible(QWidget* control, AccessibleParts* parts, int index)
        : control_(control), parts_(parts), index_(index) {}

    // The guarded pointer turns null when the control is destroyed, and the && stops parts_ from
    // being used then. An index beyond the current part count, once parts shrink, is invalid.
    bool isValid() const override { return control_ && index_ < parts_->AccessiblePartCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return control_ ? control_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(control_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const AccessibleInfo info = Info();
        switch (t) {
        case QAccessible::Name: return info.name;
        case QAccessible::Value:
        // Value and Description both give the part's value, as SkinAccessible does for text
        // values.
        case QAccessible::Description: return info.value;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = Info().rect;
        // Part rectangles are in control coordinates and are mapped to screen coordinates here.
        return QRect(control_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isValid() ? Info().role : QAccessible::NoRole; }
    QAccessible::State state() const override {
        if (!isValid()) return {};
        const AccessibleInfo info = Info();
        // A menu's rows take the keyboard through the top menu's grab.
        QAccessible::State s = StateOf(info, control_->hasFocus() || info.role == QAccessible::MenuItem);
        // Visibility follows the control, since a part has no widget of its own.
        s.invisible = !control_->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {kPress}; }
    void doAction(const QString& action) override {
        // Presses reach the control only for a valid part that is not disabled.
        if (action == kPress && isValid() && !Info().disabled) parts_->PressAccessiblePart(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    [[nodiscard]] AccessibleInfo Info() const { return parts_->AccessiblePart(index_); }

    QPointer<QWidget> control_;
    AccessibleParts* parts_;
    int index_;
};

// A control whose parts are children: parts first, then its child widgets.
class PartsAccessible : public SkinAccessible {
public:
    PartsAccessible(QWidget* w, AccessibleParts* parts)
        : SkinAccessible(w, parts->AccessibleContainerRole()), parts_(parts) {}
    // Deletes every part interface this object registered, so none outlives its container.
    ~PartsAccessible() override {
        for (QAccessible::Id id : ids_) {
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessible::Role role() const override { return parts_->AccessibleContainerRole(); }
    // Parts come first, then widget children: with three parts, index 4 is the second widget
    // child.
    int childCount() const override { return parts_->AccessiblePartCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        const int n = parts_->AccessiblePartCount();
        if (index < 0) return nullptr;
        if (index >= n) return QAccessibleWidget::child(index - n);
        // The id cache grows with zeros up to the index asked for, and each part is registered at
        // its first request.
        if (static_cast<int>(ids_.size()) <= index) ids_.resize(static_cast<std::size_t>(index) + 1, 0);
        QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
        if (id == 0) id = QAccessible::registerAccessibleInterface(new PartAccessible(widget(), parts_, index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] != 0 && QAccessible::accessibleInterface(ids_[i]) == child) {
                // A cached id beyond the current part count, left after parts shrink, gives -1
                // rather than a stale index.
                return static_cast<int>(i) < parts_->AccessiblePartCount() ? static_cast<int>(i) : -1;
            }
        }
        const int i = QAccessibleWidget::indexOfChild(child);
        // Widget children are offset by the part count, mirroring child().
        return i < 0 ? -1 : i + parts_->AccessiblePartCount();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < parts_->AccessiblePartCount(); ++i) {
            // Parts are tested first in control coordinates, and the earliest match wins; only
            // when none contains the point are child widgets searched.
            if (parts_->AccessiblePart(i).rect.contains(local)) return child(i);
        }
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override {
        // The current part is the focus only while the control has focus; with focus but no
        // current part, nothing is reported.
        if (!widget()->hasFocus()) return QAccessibleWidget::focusChild();
        for (int i = 0; i < parts_->AccessiblePartCount(); ++i) {
            if (parts_->AccessiblePart(i).current) return child(i);
        }
        return nullptr;
    }

private:
    AccessibleParts* parts_;
    mutable std::vector<QAccessible::Id> ids_;
};

// A skinned window: a dialog, the main window, a page. The skinned menu open over a
// window is one of its children: AT-SPI lists no popup window among the application's.
class WindowAccessible : public SkinAccessible {
public:
    WindowAccessible(QWidget* w, QAccessible::Role role) : SkinAccessible(w, role) {}

    int childCount() const override {
        // Open menus are appended after the widget's own children.
        return QAccessibleWidget::childCount() + static_cast<int>(OpenMenus().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int base = QAccessibleWidget::childCount();
        if (index < base) return QAccessibleWidget::child(index);
        const std::vector<QWidget*> menus = OpenMenus();
        const auto i = static_cast<std::size_t>(index - base);
        return i < menus.size() ? QAccessible::queryAccessibleInterface(menus[i]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QWidget*> menus = OpenMenus();
        for (std::size_t i = 0; i < menus.size(); ++i) {
            if (child != nullptr && child->object() == menus[i]) {
                return QAccessibleWidget::childCount() + static_cast<int>(i);
            }
        }
        return QAccessibleWidget::indexOfChild(child);
    }

protected:
    QString Shown() const override { return widget()->windowTitle(); }

private:
    // The open menu and its open sub-menus, when the menu's owner is in this window.
    [[nodiscard]] std::vector<QWidget*> OpenMenus() const {
        std::vector<QWidget*> out;
        if (!widget()->isWindow()) return out;
        CSkinMenu* menu = CSkinMenu::OpenMenu();
        if (menu == nullptr || !menu->isVisible()) return out;
        const QWidget* owner = menu->parentWidget();
        if (owner == nullptr || owner->window() != widget()) return out;
        for (CSkinMenu* m = menu; m != nullptr; m = m->SubMenu()) out.push_back(m);
        return out;
    }
};

// Order matters: the specific skin types are tried before the generic AccessibleParts and
// AccessibleControl checks. Returning null leaves the widget to Qt's own interfaces.
QAccessibleInterface* Factory(const QString& class_name, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w == nullptr) return nullptr;
    if (auto* b = qobject_cast<CPngBtn*>(w)) return new ButtonAccessible(b);
    if (auto* bar = qobject_cast<CPngSliderBar*>(w)) return new SliderAccessible(bar);
    if (auto* spin = qobject_cast<CScrollBtn*>(w)) return new SpinAccessible(spin);
    if (auto* parts = dynamic_cast<AccessibleParts*>(w)) return new PartsAccessible(w, parts);
    if (auto* control = dynamic_cast<AccessibleControl*>(w)) return new ControlAccessible(w, control);
    // The thumb is drawn by its bar's interface; it is no control of its own.
    if (qobject_cast<CPngSlider*>(w)) return new QAccessibleWidget(w, QAccessible::Indicator);
    // The program's own windows and pages; Qt's widgets keep Qt's interfaces.
    if (!class_name.startsWith(QLatin1String("quobel::"))) return nullptr;
    if (qobject_cast<CSkinDlg*>(w)) return new WindowAccessible(w, QAccessible::Dialog);
    if (w->isWindow()) return new WindowAccessible(w, QAccessible::Window);
    if (!w->accessibleName().isEmpty()) return new WindowAccessible(w, QAccessible::Pane);
    return nullptr;
}

// Sorts children by top edge, then groups them into rows. A child starts a new row when its top
// lies below the bottom of the row's first child. For example, A at y 10 with height 20 has bottom
// 29, so B at y 20 joins A's row and C at y 40 starts a new row. Within a row, children go left to
// right.
void CollectInReadingOrder(QWidget* w, std::vector<QWidget*>& out) {
    std::vector<QWidget*> kids;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c != nullptr && !c->isWindow()) kids.push_back(c);
    }
    std::stable_sort(kids.begin(), kids.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    struct Placed {
        int row;
        int left;
        QWidget* w;
    };
    std::vector<Placed> placed;
    int row = -1;
    int row_bottom = 0;
    for (QWidget* c : kids) {
        if (row < 0 || c->y() > row_bottom) {
            ++row;
            row_bottom = c->geometry().bottom();
        }
        placed.push_back({row, c->x(), c});
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.row != b.row ? a.row < b.row : a.left < b.left; });
    for (const Placed& p : placed) {
        if ((p.w->focusPolicy() & Qt::TabFocus) != 0) out.push_back(p.w);
        // Tab-focusable children are added, and every child is searched recursively whatever its
        // policy, so nested controls follow their container.
        CollectInReadingOrder(p.w, out);
    }
}

}  // namespace

void SetReadingTabOrder(QWidget* window) {
    if (window == nullptr) return;
    std::vector<QWidget*> order;
    CollectInReadingOrder(window, order);
    // Chains each widget to the next; with fewer than two, nothing changes.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

namespace {
constexpr const char* kNamerObject = "quobel-accessible-namer";

// Lives as a child of the control it names, so it goes with it.
class ControlNamer : public QObject {
public:
    // As a child of the control it is deleted with it. The stored function lets Apply compute the
    // name again later.
    ControlNamer(QWidget* control, std::function<QString()> name) : QObject(control), m_name(std::move(name)) {
        setObjectName(QString::fromLatin1(kNamerObject));
    }
    void Apply() const { static_cast<QWidget*>(parent())->setAccessibleName(m_name()); }

private:
    std::function<QString()> m_name;
};
}  // namespace

void NameControl(QWidget* control, std::function<QString()> name) {
    if (!control) return;
    // Removes any earlier namer, so a control keeps at most one, then applies the new name at
    // once.
    for (QObject* old : control->findChildren<QObject*>(QString::fromLatin1(kNamerObject), Qt::FindDirectChildrenOnly))
        delete old;
    (new ControlNamer(control, std::move(name)))->Apply();
}

void NameControl(QWidget* control, const SkinContext& ctx, std::string text_id) {
    // The context is captured by reference, so it must outlive the control.
    NameControl(control, [&ctx, id = std::move(text_id)] { return ctx.Text(id); });
}

void RenameControls(QWidget* root) {
    if (!root) return;
    // Searches the whole tree below root, not just direct children, and recomputes every name, for
    // example after texts change.
    for (QObject* o : root->findChildren<QObject*>(QString::fromLatin1(kNamerObject))) {
        if (const auto* namer = dynamic_cast<const ControlNamer*>(o)) namer->Apply();
    }
}

void InstallAccessibility() {
    // The flag keeps the factory from being installed twice.
    static bool installed = false;  // GUI thread only
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&Factory);
}

void NotifyPartFocus(QWidget* control, int index) {
    // Does nothing when no accessibility client is active; the focus event names the part by its
    // child index.
    if (!QAccessible::isActive() || control == nullptr || index < 0) return;
    QAccessibleEvent ev(control, QAccessible::Focus);
    ev.setChild(index);
    QAccessible::updateAccessibility(&ev);
}

void NotifyValueChanged(QWidget* control) {
    if (!QAccessible::isActive() || control == nullptr) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (iface == nullptr) return;
    // Controls with a value interface post the new value; others post a description change, since
    // their text value is reported as the description.
    if (QAccessibleValueInterface* v = iface->valueInterface()) {
        QAccessibleValueChangeEvent ev(control, v->currentValue());
        QAccessible::updateAccessibility(&ev);
        return;
    }
    QAccessibleEvent ev(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&ev);
}

void NotifyStateChanged(QWidget* control) {
    if (!QAccessible::isActive() || control == nullptr) return;
    QAccessible::State changed;
    // Both flags are marked, because buttons report a change through checked or pressed depending
    // on their style.
    changed.checked = true;
    changed.pressed = true;
    QAccessibleStateChangeEvent ev(control, changed);
    QAccessible::updateAccessibility(&ev);
}

bool PressOnKey(AccessibleControl& control, const QKeyEvent* event) {
    const int k = event->key();
    // Returns true for Space, Return or Enter with no modifier other than keypad, on press and on
    // release alike, so the caller can consume both. The control is pressed only on a first,
    // non-repeated key press.
    if (k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (event->type() == QEvent::KeyPress && !event->isAutoRepeat()) control.PressAccessible();
    return true;
}

// Gives "#rrggbb" text.
QString ColourText(Colour c) { return ToQColor(c).name(QColor::HexRgb); }

void DrawFocusMark(QPainter& p, const QWidget& control, const SkinContext& ctx, const QRect& rect) {
    if (!control.hasFocus()) return;
    p.save();
    p.setPen(ToQColor(ctx.gvar->clrBtnTxtDn));
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one on the right and bottom so the one-pixel outline stays inside
    // rect; save and restore keep the painter's pen and brush.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.restore();
}

void DrawFocusMark(QPainter& p, const QWidget& control, const SkinContext& ctx) {
    DrawFocusMark(p, control, ctx, control.rect());
}

}  // namespace quobel
