#include "ui/skin/caption.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace quobel {

namespace {

CaptionWatch* g_watch = nullptr;

// The room text takes in box by flags: its width on one line, its height wrapped.
int Needed(const QFontMetrics& fm, const QRect& box, int flags, const QString& text) {
    if (flags & Qt::TextWordWrap) return fm.boundingRect(box, flags, text).height();
    return fm.horizontalAdvance(text);
}

bool Fits(const QFontMetrics& fm, const QRect& box, int flags, const QString& text) {
    if (flags & Qt::TextWordWrap) {
        const QRect r = fm.boundingRect(box, flags, text);
        return r.height() <= box.height() && r.width() <= box.width();
    }
    return fm.horizontalAdvance(text) <= box.width();
}

QFont Fit(const QFont& font, const QRect& box, int flags, const QString& text, bool* fits) {
    QFont f = font;
    bool ok = Fits(QFontMetrics(f), box, flags, text);
    const int floor = CaptionFloorPx(font);
    for (int px = QFontInfo(font).pixelSize() - 1; !ok && px >= floor; --px) {
        f.setPixelSize(px);
        ok = Fits(QFontMetrics(f), box, flags, text);
    }
    *fits = ok;
    return f;
}

}  // namespace

int CaptionFloorPx(const QFont& font) { return std::max(10, (QFontInfo(font).pixelSize() * 3 + 3) / 4); }

QFont FitCaptionFont(const QFont& font, const QRect& box, int flags, const QString& text, bool* fits) {
    bool ok = true;
    QFont f = Fit(font, box, flags, text, &ok);
    if (fits) *fits = ok;
    if (g_watch) g_watch->Measured(text, box, ok, Needed(QFontMetrics(f), box, flags, text));
    return f;
}

QFont FittedCaptionFont(const QFont& font, const QRect& box, int flags, const QString& text) {
    bool ok = true;
    return Fit(font, box, flags, text, &ok);
}

bool CaptionFits(const QFont& font, const QRect& box, int flags, const QString& text) {
    bool ok = true;
    (void)Fit(font, box, flags, text, &ok);
    return ok;
}

QRect BalancedWrapBox(const QFont& font, const QRect& box, int flags, const QString& text) {
    if (!(flags & Qt::TextWordWrap) || text.isEmpty()) return box;
    const QFontMetrics fm(FittedCaptionFont(font, box, flags, text));
    const auto wrapped = [&](int w) { return fm.boundingRect(QRect(box.x(), box.y(), w, box.height()), flags, text); };
    if (fm.horizontalAdvance(text) <= box.width()) return box;  // one line
    const int lines_height = wrapped(box.width()).height();
    // The narrowest box that still takes no more lines: every line about as full.
    int lo = 1;
    int hi = box.width();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QRect r = wrapped(mid);
        if (r.height() <= lines_height && r.width() <= mid) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return {box.x(), box.y(), hi, box.height()};
}

bool DrawCaption(QPainter& p, const QRect& box, int flags, const QString& text) {
    if (text.isEmpty()) return true;
    const QFont was = p.font();
    bool fits = true;
    p.setFont(FitCaptionFont(was, box, flags, text, &fits));
    if (fits || (flags & Qt::TextWordWrap)) {
        p.drawText(box, flags, text);
    } else {
        p.drawText(box, flags, p.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    }
    p.setFont(was);
    return fits;
}

CaptionWatch* SetCaptionWatch(CaptionWatch* watch) { return std::exchange(g_watch, watch); }

void ReportCaption(const QString& text, const QRect& box, bool fits, int needed) {
    if (g_watch) g_watch->Measured(text, box, fits, needed);
}

}  // namespace quobel
