#pragma once
// What assistive technology reads of the skinned controls: a role, a name, a value and
// states per control, and an action that does what a click does. The skinned controls
// draw themselves, so Qt's own accessibility sees only anonymous widgets; one factory
// (InstallAccessibility, called once at start) gives each of them an interface.
//
// Names: a control's accessibleName() when it is set, else its caption, else its tool
// tip. A caption that is not the name (a list button's choice, the function on a mouse
// button) is the control's value. Values that are text are also the description, which
// is what AT-SPI carries for them.

#include <QAccessible>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <string>

#include "base/geometry.h"

class QKeyEvent;
class QPainter;
class QWidget;

namespace quobel {

struct SkinContext;

// What one control or part says of itself.
struct AccessibleInfo {
    QAccessible::Role role = QAccessible::ListItem;
    QString name;
    QString value;
    QRect rect;               // a part's, in its control's coordinates
    bool selected = false;
    bool current = false;     // where the keyboard is; focused while the control has focus
    bool checkable = false;
    bool checked = false;
    bool expandable = false;  // a group, or a menu row that opens a sub-menu
    bool expanded = false;
    bool disabled = false;
};

// A widget that draws itself but acts as a control of the skin (a colour swatch) says
// what it is.
class AccessibleControl {
public:
    virtual ~AccessibleControl() = default;
    [[nodiscard]] virtual AccessibleInfo AccessibleSelf() const = 0;
    // Acts as a left click does.
    virtual void PressAccessible() = 0;
};

// A control that draws parts a person acts on one by one but that are not widgets (the
// rows of a menu or a tree, the keys of a keyboard picture) lists them, so that each
// part is a child of the control's interface.
class AccessibleParts {
public:
    virtual ~AccessibleParts() = default;
    // The control's own role and name (its accessibleName() when that is set).
    [[nodiscard]] virtual QAccessible::Role AccessibleContainerRole() const = 0;
    [[nodiscard]] virtual int AccessiblePartCount() const = 0;
    [[nodiscard]] virtual AccessibleInfo AccessiblePart(int index) const = 0;
    // Acts on a part as a left click on it does.
    virtual void PressAccessiblePart(int index) = 0;
};

// The modifier boxes of the key-capture boxes, in their order: named as their keys are.
inline constexpr std::array<const char*, 4> kModifierNames = {"Shift", "Ctrl", "Alt", "Win"};

// Space and Enter on a focused AccessibleControl press it; true when the key was one of them.
bool PressOnKey(AccessibleControl& control, const QKeyEvent* event);

// Registers the factory of the skinned controls' interfaces; once per process, before
// the first window is shown. Further calls do nothing.
void InstallAccessibility();

// Sets the Tab order of a window's controls to the reading order: each widget's children
// by rows from the top (a child that starts above the bottom of a row's first child is
// in that row), left to right within a row, a child's own controls before the next
// child. Again whenever controls were moved, shown or hidden.
void SetReadingTabOrder(QWidget* window);

// Names a control from the language texts now, and again at each RenameControls: a window
// that stays open across a language switch keeps speaking the language shown.
void NameControl(QWidget* control, std::function<QString()> name);
// The same with the text of one id.
void NameControl(QWidget* control, const SkinContext& ctx, std::string text_id);
// Names again every control under root that NameControl named.
void RenameControls(QWidget* root);

// Tells assistive technology that the keyboard moved onto a part of a control.
void NotifyPartFocus(QWidget* control, int index);
// Tells assistive technology that a control's value or checked state changed.
void NotifyValueChanged(QWidget* control);
void NotifyStateChanged(QWidget* control);

// A colour as it is read out: "#rrggbb".
[[nodiscard]] QString ColourText(Colour c);

// The focus mark of a skinned control: a one-pixel frame in the skin's accent colour
// (the pressed-text colour) when the control has the keyboard focus.
void DrawFocusMark(QPainter& p, const QWidget& control, const SkinContext& ctx, const QRect& rect);
void DrawFocusMark(QPainter& p, const QWidget& control, const SkinContext& ctx);

}  // namespace quobel
