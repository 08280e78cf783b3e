/*
 * A swatch widget that paints one colour, an optional none mark, a check outline and a focus mark,
 * and turns input into two signals. Releases and accessible presses send ColorChanged with the
 * inverted check state, and the parent decides. The open mode chooses whether a press, a double
 * click or Enter runs OpenPicker, which pauses the host preview around the modal picker and sends
 * ColorClick with a chosen colour. m_bPicking ties a press that opened a picker to its release, so
 * that release is not also a click.
 */
#include "ui/pages/color_btn_dlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

#include "ui/pages/color_panel_dlg.h"
#include "ui/pages/page.h"
#include "ui/pages/pick_clr_dlg.h"
#include "ui/skin/skin.h"

namespace quobel {

CColorBtnDlg::CColorBtnDlg(PageHost& host, QWidget* parent, int id) : QWidget(parent), m_host(host), m_nId(id) {
    resize(12, 12);
    setFocusPolicy(Qt::TabFocus);
}

void CColorBtnDlg::SetColor(Colour c) {
    if (c == m_clr) return;
    m_clr = c;
    update();
    NotifyValueChanged(this);
}

void CColorBtnDlg::SetChecked(bool checked) {
    if (checked == m_bChecked) return;
    m_bChecked = checked;
    update();
    NotifyStateChanged(this);
}

AccessibleInfo CColorBtnDlg::AccessibleSelf() const {
    AccessibleInfo info;
    info.role = QAccessible::Button;
    info.name = m_host.Skin().Text("tc_ms8");
    info.value = m_bNone ? QString() : ColourText(m_clr);
    info.checkable = true;
    info.checked = m_bChecked;
    return info;
}

void CColorBtnDlg::PressAccessible() {
    // In single-click mode an accessible press opens the picker as a mouse press would; otherwise
    // it acts like a release and only asks the parent to toggle.
    if (m_nOpenMode == kSingleClick) {
        OpenPicker();
        return;
    }
    emit ColorChanged(!m_bChecked, m_nId);
}

void CColorBtnDlg::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    // Enter opens the picker in both single- and double-click mode; auto-repeats are swallowed, so
    // a held key opens it once.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && m_nOpenMode != kNever) {
        if (!event->isAutoRepeat()) OpenPicker();
        return;
    }
    if (!PressOnKey(*this, event)) QWidget::keyPressEvent(event);
}

void CColorBtnDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!PressOnKey(*this, event)) QWidget::keyReleaseEvent(event);
}

void CColorBtnDlg::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void CColorBtnDlg::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void CColorBtnDlg::SetFramed(bool framed) {
    m_bFramed = framed;
    update();
}

void CColorBtnDlg::SetNoneMark(bool none) {
    m_bNone = none;
    update();
}

void CColorBtnDlg::SetBkColor(Colour c) {
    m_clrBk = c;
    update();
}

void CColorBtnDlg::SetFrameColor(Colour c) {
    m_clrFrame = c;
    update();
}

void CColorBtnDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Framed: the background fills the swatch and the colour sits 3 px in, so a 12x12 swatch shows
    // a 6x6 square. The none mark replaces that square with a bottom-left to top-right diagonal.
    if (m_bFramed) {
        p.fillRect(rect(), ToQColor(m_clrBk));
        if (m_bNone) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(ToQColor(0x0000FF), 1));
            p.drawLine(QPointF(0.5, height() - 0.5), QPointF(width() - 0.5, 0.5));
        } else {
            p.fillRect(rect().adjusted(3, 3, -3, -3), ToQColor(m_clr));
        }
    } else {
        p.fillRect(rect(), ToQColor(m_clr));
    }
    if (m_bChecked) {
        p.setPen(ToQColor(m_clrFrame));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    DrawFocusMark(p, *this, m_host.Skin());
}

bool CColorBtnDlg::OpenPicker() {
    // The preview is resumed on both outcomes. Only the panel starts from m_clr; the palette gets
    // no starting colour.
    m_host.PausePreview(true);
    std::optional<Colour> chosen;
    if (m_nPicker == kPanel) {
        chosen = CColorPanelDlg::Run(m_host, m_clr);
    } else {
        chosen = CPickClrDlg::Run(m_host, m_host.Skin().Text("tc_ms8"));
    }
    if (chosen) {
        // m_clr is set directly rather than through SetColor, so no value-changed notice is sent
        // here; the parent learns of the colour from ColorClick.
        m_bNone = false;
        m_clr = *chosen;
        update();
        emit ColorClick(*chosen, m_nId);
    }
    m_host.PausePreview(false);
    return chosen.has_value();
}

void CColorBtnDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_nOpenMode == kSingleClick) {
        // Set before the picker's modal loop blocks, so the release that follows is consumed by
        // mouseReleaseEvent.
        m_bPicking = true;
        OpenPicker();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CColorBtnDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_nOpenMode == kDoubleClick) {
        m_bPicking = true;
        OpenPicker();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CColorBtnDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The release that ends a press which opened a picker belongs to the picker.
        if (m_bPicking) {
            m_bPicking = false;
            return;
        }
        emit ColorChanged(!m_bChecked, m_nId);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace quobel
