#pragma once
// Captions drawn over skin pictures. Every caption is measured against its box in the
// current language: a text too wide (or, wrapped, too tall) is drawn a pixel smaller at
// a time down to a floor; only a text that still does not fit is shortened, and the
// caller is told so that it can offer the whole text (a tooltip). A watch set by a
// test sees every caption drawn and whether it fit.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace quobel {

// The smallest face a caption of a font steps down to: three quarters of its pixel
// size, never below 10 pixels.
int CaptionFloorPx(const QFont& font);

// The font that shows text whole in box by flags (Qt::TextWordWrap or single line):
// font itself, or a smaller one down to the floor. fits says whether the returned
// font shows the whole text.
QFont FitCaptionFont(const QFont& font, const QRect& box, int flags, const QString& text, bool* fits = nullptr);

// Whether text shows whole in box at the font or a smaller one down to the floor; not
// seen by the watch (a control asks this to decide on a tooltip).
bool CaptionFits(const QFont& font, const QRect& box, int flags, const QString& text);

// The font FitCaptionFont picks, not seen by the watch (for captions that share one
// face: the smallest of theirs is then drawn).
QFont FittedCaptionFont(const QFont& font, const QRect& box, int flags, const QString& text);

// Draws text into box with the painter's pen and a font fitted by FitCaptionFont. A
// single-line text that does not fit even at the floor ends with an ellipsis; a
// wrapped one is cut at the box. True when the whole text shows. The painter's font is
// restored.
bool DrawCaption(QPainter& p, const QRect& box, int flags, const QString& text);

// Sees every caption measured on the window's thread while it is set.
class CaptionWatch {
public:
    virtual ~CaptionWatch() = default;
    // needed: the width (single line) or height (wrapped) the text takes at the floor,
    // box: the room it had.
    virtual void Measured(const QString& text, const QRect& box, bool fits, int needed) = 0;
};
// Sets the watch (null: none); returns the previous one.
CaptionWatch* SetCaptionWatch(CaptionWatch* watch);
// Tells the watch about a caption measured elsewhere (the wrapped message of a box).
void ReportCaption(const QString& text, const QRect& box, bool fits, int needed);

}  // namespace quobel
