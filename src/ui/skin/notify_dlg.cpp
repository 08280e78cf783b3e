#include "ui/skin/notify_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "ui/skin/caption.h"

namespace quobel {

QPoint NotifyPlace(QSize popup, QPoint given, std::optional<QRect> owner, const QRect& available) {
    constexpr int kCornerMargin = 16;
    QRect r(QPoint(0, 0), popup);
    if (given.x() != 0 && given.y() != 0) {
        r.moveTopLeft(given);
    } else if (owner) {
        r.moveCenter(owner->center());
    } else {
        r.moveBottomRight(available.bottomRight() - QPoint(kCornerMargin, kCornerMargin));
    }
    // Inside the screen; a popup larger than the screen keeps its top-left corner on it.
    r.moveLeft(std::max(available.left(), std::min(r.left(), available.right() - r.width() + 1)));
    r.moveTop(std::max(available.top(), std::min(r.top(), available.bottom() - r.height() + 1)));
    return r.topLeft();
}

CNotifyDlg::CNotifyDlg(const SkinContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_ctx(ctx) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_display.setSingleShot(false);
    connect(&m_display, &QTimer::timeout, this, [this] { OnTimer(kDisplayTimerId); });
    connect(&m_fade, &QTimer::timeout, this, [this] { OnTimer(kFadeTimerId); });
}

void CNotifyDlg::Init() {
    m_imgBkg = LoadPicture(m_ctx.CommonPath("notify.png"));
    resize(m_imgBkg.isNull() ? QSize(180, 180) : m_imgBkg.size());
    Place();
    m_imgBkg = ApplyColourKeyMask(this, m_imgBkg, kColourKey);
    hide();
}

void CNotifyDlg::Place() {
    std::optional<QRect> owner;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (const QWidget* w = parentWidget() ? parentWidget()->window() : nullptr) {
        if (w->isVisible() && !w->isMinimized()) owner = w->frameGeometry();
        if (w->screen()) screen = w->screen();
    }
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    move(NotifyPlace(size(), m_ptPos, owner, available));
}

void CNotifyDlg::Notify(const QString& caption, const QString& value1, const QString& value2,
                        const QString& mode) {
    m_texts = {caption.left(kMaxText), value1.left(kMaxText), value2.left(kMaxText), mode.left(kMaxText)};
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
    const int row = height() / (two_values ? 4 : 3);
    auto line = [&](int index, const QString& text, int px) {
        // A value too wide for the popup ("X 16000") gets a smaller font, so that no text
        // comes near the frame.
        const QRect box(kTextMargin, index * row, width() - 2 * kTextMargin, row);
        p.setFont(DialogFont(px, 800));
        while (px > 12 && p.fontMetrics().horizontalAdvance(text) > box.width()) p.setFont(DialogFont(px -= 2, 800));
        (void)DrawCaption(p, box, Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    line(0, m_texts[0], 30);
    line(1, m_texts[1], 48);
    if (two_values) line(2, m_texts[2], 48);
    line(two_values ? 3 : 2, m_texts[3], 30);
}

void CNotifyDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_display.stop();
        m_fade.stop();
        hide();
    }
}

void CNotifyDlg::keyPressEvent(QKeyEvent* event) { event->accept(); }
void CNotifyDlg::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

}  // namespace quobel
