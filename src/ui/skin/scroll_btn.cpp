/*
 * A spin control that holds an integer clamped to a range. It paints the value in a rounded box on
 * the right, with an up and a down triangle stacked on the left. Presses on an arrow, wheel turns
 * and arrow keys each move the value by one step through SetValue, and SetValue alone repaints,
 * notifies accessibility and emits ValueChanged. The parent's background under the control comes
 * from ParentGround: it is cropped by SetBackground, cropped again on every move, and drawn first
 * in paintEvent.
 */
#include "ui/skin/scroll_btn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "ui/skin/accessible.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

CScrollBtn::CScrollBtn(const SkinContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx) {
    setFont(DialogFont(14, 400));
    resize(67, 17);
    setFocusPolicy(Qt::TabFocus);
}

void CScrollBtn::SetBackground(const QImage& parent_background) {
    m_ground.Set(parent_background, geometry());
    update();
}

void CScrollBtn::moveEvent(QMoveEvent* event) {
    m_ground.Moved(geometry());
    QWidget::moveEvent(event);
}

void CScrollBtn::SetRange(int min, int max) {
    m_nMin = min;
    // A max below min collapses the range, so SetRange(5, 2) gives 5..5; this also keeps
    // std::clamp's low bound at or below its high one. Re-applying the current value clamps it
    // into the new range and signals if it moved.
    m_nMax = std::max(min, max);
    SetValue(m_nValue);
}

void CScrollBtn::SetValue(int value) {
    value = std::clamp(value, m_nMin, m_nMax);
    // At a bound another step changes nothing: with max 100 and step 1, an up press at 100 clamps
    // back to 100 and emits nothing.
    if (value == m_nValue) return;
    m_nValue = value;
    update();
    NotifyValueChanged(this);
    emit ValueChanged(value);
}

void CScrollBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_ground.Draw(p);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ToQColor(m_ctx.gvar->clrBtnTxtDn);
    const QColor idle = ToQColor(m_ctx.gvar->clrBtnTxtNr);
    p.setPen(QPen(QColor(70, 74, 82), 1));
    p.setBrush(QColor(18, 20, 24));
    // The half-pixel inset centres the 1-pixel antialiased border on whole pixels.
    p.drawRoundedRect(QRectF(kTextRect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    auto arrow = [&](QRect r, bool up, bool pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(pressed ? accent : idle);
        const QPointF c = QRectF(r).center();
        // s flips the triangle: the base sits at 2 pixels from the centre and the apex at 2.5 on
        // the other side, so up (s = -1) points upward.
        const qreal s = up ? -1 : 1;
        p.drawPolygon(QPolygonF{{c.x() - 4, c.y() - 2 * s}, {c.x() + 4, c.y() - 2 * s}, {c.x(), c.y() + 2.5 * s}});
    };
    arrow(kUpRect, true, m_nPressed == 1);
    arrow(kDownRect, false, m_nPressed == -1);
    p.setPen(ToQColor(m_ctx.gvar->clrTxt));
    p.drawText(kTextRect, Qt::AlignCenter | Qt::TextSingleLine, QString::number(m_nValue));
    DrawFocusMark(p, *this, m_ctx, kTextRect);
}

void CScrollBtn::mousePressEvent(QMouseEvent* event) {
    // Any open skin menu closes on any button, before the left-button check.
    CSkinMenu::DestroyMenuEx();
    if (event->button() != Qt::LeftButton) return;
    const QPoint pt = event->position().toPoint();
    if (kUpRect.contains(pt)) {
        m_nPressed = 1;
        SetValue(m_nValue + m_nStep);
    } else if (kDownRect.contains(pt)) {
        m_nPressed = -1;
        SetValue(m_nValue - m_nStep);
    }
    // A press outside both arrows leaves m_nPressed as it was and only repaints.
    update();
}

void CScrollBtn::mouseReleaseEvent(QMouseEvent*) {
    // A release anywhere clears the highlighted arrow.
    m_nPressed = 0;
    update();
}

void CScrollBtn::wheelEvent(QWheelEvent* event) {
    // Any positive vertical delta, however small, is one step up; every other delta, zero
    // included, is one step down.
    SetValue(m_nValue + (event->angleDelta().y() > 0 ? m_nStep : -m_nStep));
}

void CScrollBtn::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: case Qt::Key_Right: SetValue(m_nValue + m_nStep); break;
    case Qt::Key_Down: case Qt::Key_Left: SetValue(m_nValue - m_nStep); break;
    // Other keys, Tab among them, go to QWidget, so focus moves as usual.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CScrollBtn::focusInEvent(QFocusEvent* event) {
    // The repaint lets DrawFocusMark add or remove its mark around the text box.
    update();
    QWidget::focusInEvent(event);
}

void CScrollBtn::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace quobel
