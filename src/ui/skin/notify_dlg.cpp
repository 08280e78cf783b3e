/*
 * A frameless, always-on-top popup that shows a caption, one or two values and a mode line,
 * centred in rows over a colour-keyed picture, and then fades out. Notify shows the popup at the
 * start alpha and starts the display timer. When that timer fires, OnTimer switches to the fade
 * timer, whose ticks lower the alpha by 10 until the window hides. A left click hides it at once.
 * It does not take focus and it swallows keys.
 */
#include "ui/skin/notify_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "ui/skin/caption.h"

namespace quobel {

CNotifyDlg::CNotifyDlg(const SkinContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_ctx(ctx) {
    // Shown without activation, so the popup never takes focus from the window being used.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Repeating, but OnTimer stops it at its first timeout.
    m_display.setSingleShot(false);
    connect(&m_display, &QTimer::timeout, this, [this] { OnTimer(kDisplayTimerId); });
    connect(&m_fade, &QTimer::timeout, this, [this] { OnTimer(kFadeTimerId); });
}

void CNotifyDlg::Init() {
    m_imgBkg = LoadPicture(m_ctx.CommonPath("notify.png"));
    // Without the picture the popup is 180×180 and draws no background.
    resize(m_imgBkg.isNull() ? QSize(180, 180) : m_imgBkg.size());
    Place();
    m_imgBkg = ApplyColourKeyMask(this, m_imgBkg, kColourKey);
    hide();
}

void CNotifyDlg::Place() {
    // A stored position is used only when both coordinates are nonzero. Otherwise the popup is
    // centred on the parent's window, or on the primary screen's available area.
    if (m_ptPos.x() != 0 && m_ptPos.y() != 0) {
        move(m_ptPos);
        return;
    }
    QRect r(QPoint(0, 0), size());
    if (parentWidget()) {
        r.moveCenter(parentWidget()->window()->geometry().center());
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        r.moveCenter(s->availableGeometry().center());
    }
    move(r.topLeft());
}

void CNotifyDlg::Notify(const QString& caption, const QString& value1, const QString& value2,
                        const QString& mode) {
    // Each text is cut to kMaxText. An empty second value selects the three-row layout.
    m_texts = {caption.left(kMaxText), value1.left(kMaxText), value2.left(kMaxText), mode.left(kMaxText)};
    // A Notify during a fade stops it, restores the start alpha and restarts the full display
    // time.
    m_fade.stop();
    m_nAlpha = m_nStartAlpha;
    Place();
    show();
    update();
    setWindowOpacity(m_nAlpha / 255.0);
    m_display.start(m_nDisplayMs);
}

void CNotifyDlg::OnTimer(int id) {
    if (id == kDisplayTimerId) {
        m_display.stop();
        m_fade.start(kFadeTickMs);
        return;
    }
    if (id != kFadeTimerId) return;
    // The opacity is set before the decrement, so the first tick still shows the start alpha.
    // Starting at 255, ticks show 255, 245, … 25, 15, and the tick at 15 hides: 25 ticks in all.
    setWindowOpacity(std::max(0, m_nAlpha) / 255.0);
    const int before = m_nAlpha;
    m_nAlpha -= 10;
    // The tick whose alpha lies between 10 and 20 hides the window; a start alpha that
    // never meets that band hides at the first tick below it, and the fade ends there.
    if (before <= 20) {
        m_fade.stop();
        hide();
    }
}

void CNotifyDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!m_imgBkg.isNull()) p.drawImage(rect(), m_imgBkg);
    p.setPen(ToQColor(m_clrText));
    const bool two_values = !m_texts[2].isEmpty();
    // A 180-pixel popup gives rows of 45 with two values and 60 with one.
    const int row = height() / (two_values ? 4 : 3);
    auto line = [&](int index, const QString& text, int px) {
        // A value too wide for the popup ("X 16000") gets a smaller font; 8 pixels stay
        // free on either side so that no text touches the frame.
        const QRect box(8, index * row, width() - 16, row);
        p.setFont(DialogFont(px, 800));
        while (px > 12 && p.fontMetrics().horizontalAdvance(text) > box.width()) p.setFont(DialogFont(px -= 2, 800));
        (void)DrawCaption(p, box, Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    // The caption and mode lines start at 30 px and the values at 48 px.
    line(0, m_texts[0], 30);
    line(1, m_texts[1], 48);
    if (two_values) line(2, m_texts[2], 48);
    line(two_values ? 3 : 2, m_texts[3], 30);
}

// Both timers are stopped, so no pending tick changes the opacity of the hidden window or hides it
// again.
void CNotifyDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_display.stop();
        m_fade.stop();
        hide();
    }
}

// Accepting the key events keeps them from reaching the parent widget.
void CNotifyDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }
void CNotifyDlg::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

}  // namespace quobel
