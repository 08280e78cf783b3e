/*
 * Implements the skinned slider as two widgets. CPngSliderBar draws the track, fill and dots and
 * owns a CPngSlider thumb as a child. The thumb holds the range, the position, an optional value
 * table that maps positions to reported values, and scale pixels that PixelOf and NearestPos use
 * to convert between positions and track pixels. A track click, a keyboard step and a thumb
 * release all end in SetPos with notify, which moves the thumb, repaints the bar and emits
 * SliderPos. Dragging moves the thumb freely and emits SliderDrag for each new snapped value. The
 * bar re-emits both signals with its id.
 */
#include "ui/skin/png_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "ui/skin/accessible.h"
#include "ui/skin/skin_menu.h"

namespace quobel {

// For n=4, track 101 and thumb 10: span 91, step 30, rest 1, giving 5, 36, 66, 96. The first gap
// gets the extra pixel, since step i adds min(i, rest).
std::vector<int> ComputeScalePositions(int n, int track_len, int thumb_width) {
    if (n <= 0) return {};
    // At most 250 positions, whatever n asks for.
    n = std::min(n, kMaxSliderSteps);
    std::vector<int> pos(static_cast<std::size_t>(n));
    pos[0] = thumb_width / 2;
    // A single step sits half a thumb from the start.
    if (n == 1) return pos;
    const int span = track_len - thumb_width;
    const int step = span / (n - 1);
    const int rest = span % (n - 1);
    for (int i = 1; i < n - 1; ++i) {
        pos[static_cast<std::size_t>(i)] = pos[static_cast<std::size_t>(i - 1)] + step;
    }
    for (int i = 1; i < n - 1; ++i) pos[static_cast<std::size_t>(i)] += std::min(i, rest);
    // The last position is pinned to half a thumb from the end, not reached by adding steps, so
    // rounding never leaves it short.
    pos[static_cast<std::size_t>(n - 1)] = track_len - thumb_width / 2;
    return pos;
}

// ---- thumb -----------------------------------------------------------------------

CPngSlider::CPngSlider(const QImage& thumb, CPngSliderBar* bar) : QWidget(bar), m_pBar(bar), m_imgThumb(thumb) {
    // Transparent pixels in the thumb picture let the bar show through.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(thumb.size());
}

bool CPngSlider::Horizontal() const { return m_pBar->Orientation() == Qt::Horizontal; }

void CPngSlider::SetRange(int min, int max) {
    m_nMin = min;
    // The maximum never drops below the minimum: SetRange(5, 3) gives 5..5.
    m_nMax = std::max(min, max);
}

void CPngSlider::SetValueTable(std::span<const int> values) {
    m_values.assign(values.begin(), values.begin() + std::min<std::size_t>(values.size(), kMaxSliderSteps));
}

void CPngSlider::SetScalePos(std::span<const int> positions) {
    // A mismatch only warns. The positions are still stored, and PixelOf clamps indices into them.
    if (static_cast<int>(positions.size()) != m_nMax - m_nMin + 1) {
        m_pBar->Context().Box("Warning", QStringLiteral("CPngSlider::SetScalePos  dwScale and Range unmatch!"));
    }
    m_scale.assign(positions.begin(), positions.begin() + std::min<std::size_t>(positions.size(), kMaxSliderSteps));
}

int CPngSlider::ValueAt(int pos) const {
    if (m_values.empty()) return pos;
    const int index = pos - m_nMin;
    // A position outside the table reports itself.
    if (index < 0 || index >= static_cast<int>(m_values.size())) return pos;
    return m_values[static_cast<std::size_t>(index)];
}

int CPngSlider::GetValue() const { return ValueAt(m_nPos); }

int CPngSlider::PixelOf(int pos) const {
    const int index = pos - m_nMin;
    // An index beyond the scale uses its nearest end.
    if (!m_scale.empty()) {
        return m_scale[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(m_scale.size()) - 1))];
    }
    // Without a scale, positions are linear from pixel 0. For track 200 and range 1..5, the step
    // is 50, so position 3 is at 100. Equal min and max avoids dividing by zero.
    if (m_nMax == m_nMin) return 0;
    return index * (m_pBar->TrackLength() / (m_nMax - m_nMin));
}

int CPngSlider::NearestPos(int pixel) const {
    int index = 0;
    if (!m_scale.empty()) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(m_scale.size()); ++i) {
            const int d = std::abs(m_scale[static_cast<std::size_t>(i)] - pixel);
            // With scale pixels 5 and 35 and pixel 20, the distances tie and index 1 is chosen.
            if (best < 0 || d <= best) {  // on equal distance the later index wins
                best = d;
                index = i;
            }
        }
    } else if (m_nMax > m_nMin) {
        // Rounds to the nearest step. For track 200 and range 1..5, the step is 50: pixel 74 gives
        // position 2, pixel 75 gives position 3.
        const int step = std::max(1, m_pBar->TrackLength() / (m_nMax - m_nMin));
        index = (pixel + step / 2) / step;
    }
    return std::clamp(index + m_nMin, m_nMin, m_nMax);
}

int CPngSlider::Centre() const {
    return Horizontal() ? x() + width() / 2 : y() + height() / 2;
}

void CPngSlider::MoveCentreTo(int pixel) {
    if (Horizontal()) {
        move(pixel - width() / 2, (m_pBar->height() - height()) / 2);
    } else {
        move((m_pBar->width() - width()) / 2, pixel - height() / 2);
    }
    // The fill is drawn up to the thumb centre, so the bar must repaint.
    m_pBar->update();
}

void CPngSlider::SetPos(int value, bool notify) {
    int pos = value;
    if (!m_values.empty()) {
        const auto it = std::find(m_values.begin(), m_values.end(), value);
        // With duplicate table values, the first match is taken.
        if (it == m_values.end()) return;  // not a value of the table: nothing changes
        pos = static_cast<int>(it - m_values.begin()) + m_nMin;
    }
    // An out-of-range position resets to the minimum rather than clamping: range 1..5 with
    // SetPos(9) gives 1.
    if (pos < m_nMin || pos > m_nMax) pos = m_nMin;
    m_nPos = pos;
    MoveCentreTo(PixelOf(pos));
    NotifyValueChanged(m_pBar);
    if (notify) {
        // Storing the value keeps a following drag from repeating it.
        m_nLastPosted = GetValue();
        emit SliderPos(m_nLastPosted);
    }
}

void CPngSlider::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, m_imgThumb);
}

void CPngSlider::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::DestroyMenuEx();
    if (event->button() != Qt::LeftButton || !m_bDraggable) return;
    m_bDragging = true;
    // Global coordinates are used because the thumb moves under the cursor, which would skew
    // widget-relative ones.
    m_ptPress = event->globalPosition().toPoint();
    m_nLastPosted = GetValue();
}

void CPngSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bDragging) return;
    const QPoint now = event->globalPosition().toPoint();
    const QPoint delta = now - m_ptPress;
    // Each move applies only the delta since the last event.
    m_ptPress = now;
    // Keep the thumb inside the bar.
    QPoint p = pos() + (Horizontal() ? QPoint(delta.x(), 0) : QPoint(0, delta.y()));
    // The max(0, …) keeps the clamp valid when the thumb is larger than the bar.
    p.setX(std::clamp(p.x(), 0, std::max(0, m_pBar->width() - width())));
    p.setY(std::clamp(p.y(), 0, std::max(0, m_pBar->height() - height())));
    move(p);
    m_pBar->update();
    if (m_bLiveNotify) {
        // The reported value snaps to the nearest position while the thumb stays where it was
        // dragged.
        const int value = ValueAt(NearestPos(Centre()));
        if (value != m_nLastPosted) {
            m_nLastPosted = value;
            emit SliderDrag(value);
        }
    }
}

void CPngSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bDragging || event->button() != Qt::LeftButton) return;
    m_bDragging = false;
    const int pos = NearestPos(Centre());
    // Snaps the thumb and emits SliderPos, even when the value equals the one before the drag.
    SetPos(ValueAt(pos), true);
}

// ---- bar -------------------------------------------------------------------------

CPngSliderBar::CPngSliderBar(const SkinContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx) {
    // Reached by Tab; a click on the track leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
}

void CPngSliderBar::Step(int steps) {
    if (!m_pSlider || !isEnabled()) return;
    const int pos = std::clamp(m_pSlider->Pos() + steps, m_pSlider->Min(), m_pSlider->Max());
    // At either end of the range no signal is sent.
    if (pos == m_pSlider->Pos()) return;
    // SetPos expects a value, so the position goes through ValueAt.
    m_pSlider->SetPos(m_pSlider->ValueAt(pos), true);
    update();
}

// The arrows move the thumb the way they point: on a vertical bar Down is the next step.
void CPngSliderBar::keyPressEvent(QKeyEvent* event) {
    const bool vertical = m_orientation == Qt::Vertical;
    switch (event->key()) {
    case Qt::Key_Right: Step(1); break;
    case Qt::Key_Left: Step(-1); break;
    case Qt::Key_Down: Step(vertical ? 1 : -1); break;
    case Qt::Key_Up: Step(vertical ? -1 : 1); break;
    // A step of 250 always reaches the end of the range through the clamp.
    case Qt::Key_Home: Step(-kMaxSliderSteps); break;
    case Qt::Key_End: Step(kMaxSliderSteps); break;
    // Only handled keys are accepted; others go to the base class.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CPngSliderBar::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void CPngSliderBar::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

bool CPngSliderBar::Create(const QString& track, const QString& fill, const QString& thumb, const QString& dot,
                           int n, int id, QPoint top_left, Qt::Orientation orientation) {
    m_orientation = orientation;
    m_nId = id;
    // The track, fill and thumb pictures are required, and each failure reports and returns before
    // the geometry or the thumb changes. A missing dot picture just shows no dots.
    m_imgTrack = LoadPicture(m_ctx.SkinPath(track));
    if (m_imgTrack.isNull()) {
        m_ctx.Box("Error", QStringLiteral("Slider img is null"));
        return false;
    }
    m_imgFill = LoadPicture(m_ctx.SkinPath(fill));
    if (m_imgFill.isNull()) {
        m_ctx.Box("", QStringLiteral("File not exist: %1").arg(m_ctx.SkinPath(fill)));
        return false;
    }
    m_imgDot = dot.isEmpty() ? QImage() : LoadPicture(m_ctx.SkinPath(dot));
    const QImage thumb_img = LoadPicture(m_ctx.SkinPath(thumb));
    if (thumb_img.isNull()) {
        m_ctx.Box("Warrning", QStringLiteral("Create slider failed"));
        return false;
    }
    // The bar keeps the track's length, and its thickness grows to fit the thumb.
    QSize size = m_imgTrack.size();
    if (orientation == Qt::Horizontal) {
        size.setHeight(std::max(size.height(), thumb_img.height()));
    } else {
        size.setWidth(std::max(size.width(), thumb_img.width()));
    }
    setGeometry(QRect(top_left, size));
    // Calling Create again deletes the previous thumb.
    delete m_pSlider;
    m_pSlider = new CPngSlider(thumb_img, this);
    connect(m_pSlider, &CPngSlider::SliderPos, this, [this](int v) { emit SliderPos(v, m_nId); });
    connect(m_pSlider, &CPngSlider::SliderDrag, this, [this](int v) { emit SliderDrag(v, m_nId); });
    // n is clamped to 1..250, so n <= 0 still gives one step.
    const int steps = std::clamp(n, 1, kMaxSliderSteps);
    m_pSlider->SetRange(1, steps);
    const int thumb_len = orientation == Qt::Horizontal ? thumb_img.width() : thumb_img.height();
    // TrackLength reads the geometry set above, so setGeometry must come first.
    m_pSlider->SetScalePos(ComputeScalePositions(steps, TrackLength(), thumb_len));
    // No signal is sent for the initial position.
    m_pSlider->SetPos(1, false);
    m_pSlider->show();
    show();
    return true;
}

int CPngSliderBar::TrackLength() const {
    return m_orientation == Qt::Horizontal ? width() : height();
}

void CPngSliderBar::SetBackground(const QImage& parent_background) {
    m_ground.Set(parent_background, geometry());
    update();
}

void CPngSliderBar::moveEvent(QMoveEvent* event) {
    m_ground.Moved(geometry());
    QWidget::moveEvent(event);
}

void CPngSliderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_ground.Draw(p);
    const bool horizontal = m_orientation == Qt::Horizontal;
    // The track is centred across the bar; the fill is drawn at the same spot, clipped to the
    // thumb centre.
    const QPoint track_at = horizontal ? QPoint(0, (height() - m_imgTrack.height()) / 2)
                                       : QPoint((width() - m_imgTrack.width()) / 2, 0);
    p.drawImage(track_at, m_imgTrack);
    if (m_pSlider && m_bShowFill) {
        const int c = m_pSlider->Centre();
        const QRect part = horizontal ? QRect(0, 0, c, m_imgFill.height()) : QRect(0, 0, m_imgFill.width(), c);
        p.drawImage(track_at, m_imgFill, part);
    }
    if (m_pSlider && !m_imgDot.isNull()) {
        // Each dot is centred on a scale position.
        for (int s : m_pSlider->ScalePos()) {
            const QPoint at = horizontal ? QPoint(s - m_imgDot.width() / 2, (height() - m_imgDot.height()) / 2)
                                         : QPoint((width() - m_imgDot.width()) / 2, s - m_imgDot.height() / 2);
            p.drawImage(at, m_imgDot);
        }
    }
    DrawFocusMark(p, *this, m_ctx);
    // In debug mode, a red frame and a line at each scale position are drawn.
    if (m_ctx.gvar->bFrameDebug && m_pSlider) {
        p.setPen(Qt::red);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        for (int s : m_pSlider->ScalePos()) {
            if (horizontal) {
                p.drawLine(s, 0, s, height());
            } else {
                p.drawLine(0, s, width(), s);
            }
        }
    }
}

void CPngSliderBar::mousePressEvent(QMouseEvent* event) {
    CSkinMenu::DestroyMenuEx();
    if (!m_pSlider || event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    // A click jumps to the nearest position and emits SliderPos even if the position is unchanged.
    // The bar does not take focus from a click.
    const int pos = m_pSlider->NearestPos(m_orientation == Qt::Horizontal ? p.x() : p.y());
    m_pSlider->SetPos(m_pSlider->ValueAt(pos), true);
}

}  // namespace quobel
