/*
 * Fits a caption to its box by stepping the font down one pixel at a time until the text fits or
 * the floor is reached, then draws it, ending a single-line text that still overflows with an
 * ellipsis. Fit does the search. FitCaptionFont also reports each result to the process-wide
 * watch, while FittedCaptionFont and CaptionFits run the same search without reporting.
 */
#include "ui/skin/caption.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace quobel {

namespace {

// The watch that FitCaptionFont and ReportCaption tell about each measurement; null means no one
// is told.
CaptionWatch* g_watch = nullptr;

// The room text takes in box by flags: its width on one line, its height wrapped.
int Needed(const QFontMetrics& fm, const QRect& box, int flags, const QString& text) {
    // Passing box to boundingRect limits the width, so the height returned is that of the text
    // wrapped to the box.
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

// Tries the font's own size first, then each smaller pixel size down to and including the floor,
// stopping at the first that fits. When none fits, the floor-sized font is returned with *fits
// false. For example, a 16 px font tries 15, 14, 13 and 12.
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

// The +3 makes the division round up. A 16 px font gives (48+3)/4 = 12; a 12 px font gives 9,
// which is raised to 10.
int CaptionFloorPx(const QFont& font) { return std::max(10, (QFontInfo(font).pixelSize() * 3 + 3) / 4); }

QFont FitCaptionFont(const QFont& font, const QRect& box, int flags, const QString& text, bool* fits) {
    bool ok = true;
    QFont f = Fit(font, box, flags, text, &ok);
    if (fits) *fits = ok;
    // needed is measured with the font actually chosen, so it is the room the text takes at the
    // floor when nothing fit.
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

bool DrawCaption(QPainter& p, const QRect& box, int flags, const QString& text) {
    if (text.isEmpty()) return true;
    const QFont was = p.font();
    bool fits = true;
    p.setFont(FitCaptionFont(was, box, flags, text, &fits));
    // A wrapped text is not elided; it is drawn as it is and cut at the box.
    if (fits || (flags & Qt::TextWordWrap)) {
        p.drawText(box, flags, text);
    } else {
        p.drawText(box, flags, p.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    }
    // Restoring the font leaves the caller's painter as it was before the call.
    p.setFont(was);
    return fits;
}

// Returning the old watch lets a test put it back when it is done.
CaptionWatch* SetCaptionWatch(CaptionWatch* watch) { return std::exchange(g_watch, watch); }

void ReportCaption(const QString& text, const QRect& box, bool fits, int needed) {
    if (g_watch) g_watch->Measured(text, box, fits, needed);
}

}  // namespace quobel
