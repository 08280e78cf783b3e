/*
 * Shows a frameless dialog whose face is a background picture, sized and shaped by that picture
 * and a colour key, and moved by dragging its background. InitSkinned loads the picture, passes it
 * to SetBackground and only then centres, so centring uses the size the picture set.
 * MakeExitButton places its button from the current width, so it needs the background set first;
 * it also records the button that Escape presses. Each widget added as a direct child gets this
 * dialog as event filter, so a press on a control closes the one open skinned menu before the
 * control acts.
 */
#include "ui/skin/skin_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "ui/skin/accessible.h"
#include "ui/skin/png_btn.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

CSkinDlg::CSkinDlg(const SkinContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    // Children inherit this font unless they set their own.
    setFont(ctx.font);
}

bool CSkinDlg::SetBackground(const QImage& background, Colour key) {
    // A null picture is still stored, so paintEvent draws nothing, while the size and shape stay
    // as they were.
    if (background.isNull()) {
        m_imgBkg = background;
        return false;
    }
    // The fixed size equals the picture, so paintEvent's stretch onto rect() draws it pixel for
    // pixel.
    setFixedSize(background.size());
    m_imgBkg = ApplyColourKeyMask(this, background, key);
    update();
    return true;
}

void CSkinDlg::CentreOverParent() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen known, a 1920x1080 area at 0,0 is assumed.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    QRect r(QPoint(0, 0), size());
    if (parentWidget()) {
        // The parent's top-level window is used, so a control given as parent still centres the
        // dialog over its whole window.
        r.moveCenter(parentWidget()->window()->geometry().center());
    } else {
        r.moveCenter(avail.center());
    }
    // Example: a 400x300 dialog over a parent at the screen's right edge spills off, so it moves
    // to the middle of the available area; if it is larger than that area, it goes to 10,10.
    if (!avail.contains(r)) {
        r.moveCenter(avail.center());
        if (!avail.contains(r)) r.moveTopLeft(QPoint(10, 10));
    }
    move(r.topLeft());
}

bool CSkinDlg::InitSkinned(const QString& picture) {
    const QImage bkg = LoadPicture(m_ctx.CommonPath(picture));
    if (bkg.isNull()) {
        // The zero timer lets done(2) run inside the loop that exec() starts, so exec() returns 2.
        QTimer::singleShot(0, this, [this] { done(2); });
        return false;
    }
    SetBackground(bkg, m_ctx.gvar->clrMaskMsg);
    CentreOverParent();
    return true;
}

CPngBtn* CSkinDlg::MakeExitButton() {
    CPngBtn* b = CPngBtn::Create(m_ctx, this, m_imgBkg, {width() - 36, 10}, "exit_nr.png", "exit_ov.png",
                                 "exit_ov.png", CPngBtn::kPush, false, {});
    if (b) b->setAccessibleName(m_ctx.Text("tc_close"));
    m_pEscape = b;
    return b;
}

bool CSkinDlg::IsSwallowedKey(int k) {
    return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Space || k == Qt::Key_F1;
}

bool CSkinDlg::TakesOwnKeys(const QWidget* w) {
    return w != nullptr && !w->isWindow() && w->hasFocus() && (w->focusPolicy() & Qt::TabFocus) != 0;
}

void CSkinDlg::showEvent(QShowEvent* event) {
    SetReadingTabOrder(this);
    // The window itself holds the keyboard until Tab goes to a control: no control is
    // pressed by an Enter or Space meant for the window.
    if (focusWidget() == nullptr) setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

void CSkinDlg::paintEvent(QPaintEvent*) {
    if (m_imgBkg.isNull()) return;
    QPainter p(this);
    p.drawImage(rect(), m_imgBkg);
}

void CSkinDlg::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::ClosesOnPress(event->globalPosition().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_bDragging = true;
        // Offset from the window corner to the pointer: a press at 500,300 on a window at 400,250
        // stores 100,50, and a move to 520,310 puts the window at 420,260.
        m_ptDrag = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CSkinDlg::mouseMoveEvent(QMouseEvent* event) {
    // The drag goes on only while the left button is still held.
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - m_ptDrag);
    QDialog::mouseMoveEvent(event);
}

void CSkinDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_bDragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CSkinDlg::keyPressEvent(QKeyEvent* event) {
    // An auto-repeat is ignored, so holding Escape presses the button once, and only a visible,
    // enabled button is pressed.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && m_pEscape && m_pEscape->isVisible() &&
        m_pEscape->isEnabled()) {
        event->accept();
        m_pEscape->Press();
        return;
    }
    // Accepted here, these keys never reach QDialog's handler, where Escape would reject the
    // dialog.
    if (IsSwallowedKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSkinDlg::keyReleaseEvent(QKeyEvent* event) {
    if (IsSwallowedKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Clicks on child controls close an open menu too; a filter on every child sees them
// before the control does. The menu itself is a child of the window that owns it: a
// press on one of its levels is the menu's own.
void CSkinDlg::childEvent(QChildEvent* event) {
    // Only direct children come through childEvent; widgets nested deeper get no filter from here.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QDialog::childEvent(event);
}

bool CSkinDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A double click counts as a press; the base result is returned, so the event still
        // reaches the control.
        CSkinMenu::ClosesOnPress(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quobel
