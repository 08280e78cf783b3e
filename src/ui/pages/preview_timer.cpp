/*
 * Drives the preview's frame timer. PreviewTimer watches the picture showing and hiding and its
 * top window's state changes, and reruns Update on each so the timer starts or stops; timer events
 * go to the picture. FrameClock turns the time since the timer started into the count of frames
 * due.
 */
#include "ui/pages/preview_timer.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace quobel {

void FrameClock::Start() {
    m_clock.start();
    m_nFramesDone = 0;
}

int FrameClock::FramesDue(int interval) {
    if (interval <= 0 || !m_clock.isValid()) return 1;
    // For example, with a 10 ms interval, a tick at 40 ms with 0 frames done gives due 4 and
    // returns 4. A tick after a 500 ms stall gives due 50: 46 is clamped to 8, and the done count
    // jumps to 50.
    const qint64 due = m_clock.elapsed() / interval;
    const int frames = static_cast<int>(std::clamp<qint64>(due - m_nFramesDone, 1, kMaxCatchUp));
    // When a tick comes early (due equal to done), one frame still runs, and the done count moves
    // one ahead of due.
    m_nFramesDone = std::max(due, m_nFramesDone + 1);
    return frames;
}

PreviewTimer::PreviewTimer(QWidget* picture) : QObject(picture), m_picture(picture) {
    // Showing, hiding and minimising change whether the timer runs.
    picture->installEventFilter(this);
}

void PreviewTimer::Update(int interval, bool paused) {
    m_interval = interval;
    m_paused = paused;
    QWidget* top = m_picture->window();
    // If the picture moves to another top window, the filter moves with it, so minimising the new
    // window is seen.
    if (top != m_picture && top != m_window) {
        if (m_window) m_window->removeEventFilter(this);
        m_window = top;
        top->installEventFilter(this);
    }
    const bool run = interval > 0 && !paused && m_picture->isVisible() && !(top && top->isMinimized());
    // Starting only when the timer is idle keeps repeated Update calls from resetting the frame
    // clock.
    if (run && !m_timer.isActive()) {
        m_frames.Start();
        // The timer fires no faster than kMinTick; a 10 ms preview wakes every 40 ms and catches
        // up 4 frames per tick.
        m_timer.start(std::max(interval, kMinTick), m_picture);
    }
    if (!run) m_timer.stop();
}

int PreviewTimer::FramesDue() { return m_frames.FramesDue(m_interval); }

bool PreviewTimer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if ((watched == m_picture && (t == QEvent::Show || t == QEvent::Hide)) ||
        (watched == m_window && t == QEvent::WindowStateChange))
        Update(m_interval, m_paused);
    return QObject::eventFilter(watched, event);
}

}  // namespace quobel
