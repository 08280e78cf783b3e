/*
 * Implements the skinned picture button. Create loads the normal, over and pressed pictures
 * through the skin context and builds the button. paintEvent composes the parent's background
 * crop, the picture for the current state, the icon, the caption, the debug frame and the focus
 * mark into one off-screen image, then copies it to the widget. Every caption, box or font change
 * goes through CaptionChanged, which sets or clears the tooltip that m_bFitTip marks as its own. A
 * left press, Space or Enter, and Press each close any open skin menu and apply ToggleOnPress
 * before the click.
 */
#include "ui/skin/png_btn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/skin/caption.h"
#include "ui/skin/accessible.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

CPngBtn::CPngBtn(const SkinContext& ctx, QWidget* parent)
    : QAbstractButton(parent), m_ctx(ctx), m_clrNr(ctx.gvar->clrBtnTxtNr), m_clrOv(ctx.gvar->clrBtnTxtOv),
      m_clrDn(ctx.gvar->clrBtnTxtDn), m_bFrameDebug(ctx.gvar->bFrameDebug != 0) {
    // Reached by Tab only: a click leaves the focus where it is, so a mouse user never
    // sees the focus mark and Space or Enter never reach a button the user did not tab to.
    setFocusPolicy(Qt::TabFocus);
    // Hover comes from enterEvent and leaveEvent setting m_bHover, not from Qt's hover events.
    setAttribute(Qt::WA_Hover, false);
    setFont(ctx.font);
}

CPngBtn* CPngBtn::Create(const SkinContext& ctx, QWidget* parent, const QImage& parent_background,
                         QPoint top_left, const QString& normal, const QString& over, const QString& pressed,
                         CheckStyle style, bool tooltip, const QString& caption) {
    const QImage nr = LoadPicture(ctx.SkinPath(normal));
    const QImage ov = LoadPicture(ctx.SkinPath(over));
    QImage dn = LoadPicture(ctx.SkinPath(pressed));
    // A missing pressed picture falls back to normal before the size check, so its absence never
    // raises the size warning.
    if (dn.isNull()) dn = nr;
    if (nr.isNull() || ov.isNull()) return nullptr;
    // A size mismatch only warns: the button still takes the normal picture's size, and a larger
    // state picture is cut off at the frame.
    if (nr.size() != ov.size() || nr.size() != dn.size()) {
        ctx.Box("", QStringLiteral("The size of %1 is not equal").arg(normal));
    }
    auto* btn = new CPngBtn(ctx, parent);
    btn->m_nCheckStyle = style;
    btn->SetPictures(nr, ov, dn);
    btn->RememberPictureNames(normal, over, pressed);
    // The geometry has to be set before SetBackground, which crops the parent's background at
    // geometry().
    btn->setGeometry(QRect(top_left, nr.size()));
    btn->SetCaption(caption);
    if (tooltip && ctx.gvar->bBtnTips) btn->setToolTip(caption);
    btn->SetBackground(parent_background);
    btn->show();
    return btn;
}

void CPngBtn::RememberPictureNames(const QString& normal, const QString& over, const QString& pressed) {
    m_szNormal = normal;
    m_szOver = over;
    m_szPressed = pressed;
}

void CPngBtn::ReloadPictures() {
    // A button built without Create has no stored names and keeps its pictures.
    if (m_szNormal.isEmpty()) return;
    const QImage nr = LoadPicture(m_ctx.SkinPath(m_szNormal));
    const QImage ov = LoadPicture(m_ctx.SkinPath(m_szOver));
    if (nr.isNull() || ov.isNull()) return;
    // The disabled picture does not come from the stored names, so the current one is passed back
    // unchanged.
    SetPictures(nr, ov, LoadPicture(m_ctx.SkinPath(m_szPressed)), m_imgDisabled);
}

void CPngBtn::SetPictures(const QImage& normal, const QImage& over, const QImage& pressed,
                          const QImage& disabled) {
    m_imgNormal = normal;
    // A null over or pressed picture falls back to normal, so every state has a picture whenever
    // normal has one.
    m_imgOver = over.isNull() ? normal : over;
    m_imgDown = pressed.isNull() ? normal : pressed;
    m_imgDisabled = disabled;
    update();
}

void CPngBtn::SetBackground(const QImage& parent_background) {
    m_ground.Set(parent_background, geometry());
    update();
}

void CPngBtn::SetCaption(const QString& text, int indent) {
    m_szCaption = text;
    m_nIndent = indent;
    CaptionChanged();
}

void CPngBtn::SetTextRect(const QRect& r) {
    m_rcText = r;
    CaptionChanged();
}

void CPngBtn::SetTextFormat(int flags) {
    m_nFormat = flags;
    CaptionChanged();
}

std::pair<QRect, int> CPngBtn::CaptionBox() const {
    QRect r = m_rcText.isValid() ? m_rcText : rect();
    int flags = m_nFormat;
    // Flags from SetTextFormat replace the defaults entirely, and the indent is then ignored. With
    // indent 6 on a 100-wide button, the box runs left-aligned from x=6 to the right edge.
    if (flags == 0) {
        flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextDontClip;
        if (m_nIndent < 1) {
            flags |= Qt::AlignHCenter;
        } else {
            flags |= Qt::AlignLeft;
            r.setLeft(r.left() + m_nIndent);
        }
    }
    return {r, flags};
}

void CPngBtn::CaptionChanged() {
    // A caption that cannot show whole even in the smallest face shows whole as the
    // tooltip, unless the button has a tooltip of its own.
    const auto [r, flags] = CaptionBox();
    const bool fits = m_szCaption.isEmpty() || CaptionFits(font(), r, flags, m_szCaption);
    // Another tooltip is kept. m_bFitTip records that the tooltip is the caption, so the branch
    // below clears only a tooltip set here.
    if (!fits && (toolTip().isEmpty() || m_bFitTip)) {
        setToolTip(m_szCaption);
        m_bFitTip = true;
    } else if (fits && m_bFitTip) {
        setToolTip({});
        m_bFitTip = false;
    }
    update();
}

void CPngBtn::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // A new size changes rect() and so whether the caption fits.
    CaptionChanged();
}

void CPngBtn::SetIcon(const QImage& icon, int x) {
    m_imgIcon = icon;
    m_nIconX = x;
    update();
}

void CPngBtn::SetTextColours(Colour normal, Colour over, Colour pressed) {
    m_clrNr = normal;
    m_clrOv = over;
    m_clrDn = pressed;
    update();
}

void CPngBtn::SetChecked(bool checked) {
    // An unchanged state neither repaints nor notifies.
    if (checked == m_bChecked) return;
    m_bChecked = checked;
    update();
    NotifyStateChanged(this);
}

void CPngBtn::ToggleOnPress() {
    // Push buttons and disabled buttons never change their check. A check box that is neither
    // radio nor auto-toggle leaves its check to the owner, which is how a radio-role button
    // behaves.
    if (m_nCheckStyle != kCheck || !isEnabled()) return;
    if (m_bRadio) {
        SetChecked(true);
    } else if (m_bAutoToggle) {
        SetChecked(!m_bChecked);
    }
}

void CPngBtn::Press() {
    if (!isEnabled()) return;
    CSkinMenu::DestroyMenuEx();
    ToggleOnPress();
    // The check is already updated when the click signals fire.
    click();
}

QSize CPngBtn::sizeHint() const { return m_imgNormal.isNull() ? QSize(20, 20) : m_imgNormal.size(); }

void CPngBtn::paintEvent(QPaintEvent*) {
    // Every part is composed in this frame and reaches the widget in a single draw at the end.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    m_ground.Draw(p);

    const bool disabled = !isEnabled();
    const QImage* picture = &m_imgNormal;
    Colour text = m_clrNr;
    QPoint shift;
    // Checked wins over hover. A disabled checked box shows the disabled picture if there is one,
    // otherwise the pressed one. Hover counts only while the button is enabled.
    if (m_nCheckStyle == kCheck) {
        if (m_bChecked) {
            picture = disabled && !m_imgDisabled.isNull() ? &m_imgDisabled : &m_imgDown;
            text = m_clrDn;
        } else if (m_bHover && !disabled) {
            picture = &m_imgOver;
            text = m_clrOv;
        } else if (disabled && !m_imgDisabled.isNull()) {
            picture = &m_imgDisabled;
        }
    } else {
        if (m_bChecked || isDown()) {
            picture = &m_imgDown;
            text = m_clrDn;
            // The shift applies only while the button is physically held down, not merely checked.
            // It moves the picture, icon and caption one pixel left and down.
            if (isDown() && m_bPressShift) shift = QPoint(-1, 1);
        } else if (m_bHover && !disabled) {
            picture = &m_imgOver;
            text = m_clrOv;
        } else if (disabled && !m_imgDisabled.isNull()) {
            picture = &m_imgDisabled;
        }
    }
    if (!picture->isNull()) p.drawImage(shift, *picture);
    if (!m_imgIcon.isNull()) {
        // The icon is centred vertically: a 24-high button with a 16-high icon puts it at y=4.
        p.drawImage(QPoint(m_nIconX, (height() - m_imgIcon.height()) / 2) + shift, m_imgIcon);
    }
    if (!m_szCaption.isEmpty()) {
        QColor colour = ToQColor(text);
        // Without a disabled picture, a disabled button is shown by a translucent caption (alpha
        // 110 of 255).
        if (disabled && m_imgDisabled.isNull()) colour.setAlpha(110);
        p.setPen(colour);
        p.setFont(font());
        auto [r, flags] = CaptionBox();
        r.translate(shift);
        (void)DrawCaption(p, r, flags, m_szCaption);
    }
    if (m_bFrameDebug) {
        p.setPen(ToQColor(0xFF000A));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The focus mark is drawn last so it sits above everything else.
    DrawFocusMark(p, *this, m_ctx);
    p.end();
    QPainter(this).drawImage(0, 0, frame);
}

void CPngBtn::enterEvent(QEnterEvent* event) {
    m_bHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CPngBtn::leaveEvent(QEvent* event) {
    m_bHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CPngBtn::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::DestroyMenuEx();
    // Only the left button toggles. It happens on press, before the base class, which emits
    // clicked on release.
    if (event->button() == Qt::LeftButton) ToggleOnPress();
    QAbstractButton::mousePressEvent(event);
}

void CPngBtn::moveEvent(QMoveEvent* event) {
    // The background crop follows the button's new rectangle.
    m_ground.Moved(geometry());
    QAbstractButton::moveEvent(event);
}

void CPngBtn::changeEvent(QEvent* event) {
    // The picture and caption alpha depend on the enabled state, and a font change can change
    // whether the caption fits.
    if (event->type() == QEvent::EnabledChange) update();
    if (event->type() == QEvent::FontChange) CaptionChanged();
    QAbstractButton::changeEvent(event);
}

namespace {
bool IsPressKey(const QKeyEvent* event) {
    const int k = event->key();
    return k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
}
}  // namespace

// Space and Enter press the focused button once, on the press; the release is taken
// too, so the window does not see half a key.
void CPngBtn::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is ignored so keypad Enter counts. Shift+Space and similar combinations
    // go to the base class.
    if (IsPressKey(event) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Holding the key presses only once, but repeats are still consumed.
        if (!event->isAutoRepeat()) Press();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CPngBtn::keyReleaseEvent(QKeyEvent* event) {
    if (IsPressKey(event) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void CPngBtn::focusInEvent(QFocusEvent* event) {
    // The focus mark depends on focus, so gaining or losing it repaints.
    update();
    QAbstractButton::focusInEvent(event);
}

void CPngBtn::focusOutEvent(QFocusEvent* event) {
    update();
    QAbstractButton::focusOutEvent(event);
}

}  // namespace quobel
