/*
 * Routes synthetic mouse and key events the way a window system would. Each pointer call finds the
 * top-level window that would get input at a screen point, activates it on a press, maps the point
 * into that window's coordinates and sends the event to its QWindow through QTest. Each delivery
 * ends with processEvents, so its effects, such as a menu closing, are done before the test's next
 * step.
 */
#include "ui/pointer_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace quobel::test {

QWidget* WindowUnderPointer(QPoint global) {
    // An open popup receives every event wherever the point lies, even outside its own frame.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    // A modal window lies over the rest; among the others the active one is on top.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->frameGeometry().contains(global)) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow(); active && active->frameGeometry().contains(global)) {
        return active;
    }
    // Otherwise the topmost widget at the point decides, and its top-level window takes the event;
    // this gives nullptr when no window of this application lies under the point.
    QWidget* w = QApplication::widgetAt(global);
    return w ? w->window() : nullptr;
}

namespace {

void Deliver(QEvent::Type type, QPoint global, Qt::MouseButton button) {
    QWidget* w = WindowUnderPointer(global);
    // ASSERT_NE returns from this void function on failure, so no event is sent when nothing lies
    // under the point.
    ASSERT_NE(w, nullptr) << "nothing under " << global.x() << "," << global.y();
    QWindow* win = w->windowHandle();
    ASSERT_NE(win, nullptr);
    // A press while a popup is open goes to the popup without changing which window is active.
    if (type == QEvent::MouseButtonPress && QApplication::activePopupWidget() == nullptr && !w->isActiveWindow()) {
        // A press on a window activates it, as the window manager does.
        w->activateWindow();
        QCoreApplication::processEvents();
    }
    const QPoint local = win->mapFromGlobal(global);
    switch (type) {
    case QEvent::MouseButtonPress: QTest::mousePress(win, button, {}, local); break;
    case QEvent::MouseButtonRelease: QTest::mouseRelease(win, button, {}, local); break;
    // Any other type, MouseMove included, becomes a move with no button held.
    default: QTest::mouseMove(win, local); break;
    }
    QCoreApplication::processEvents();
}

}  // namespace

void PointerMove(QPoint global) { Deliver(QEvent::MouseMove, global, Qt::NoButton); }
void PointerPress(QPoint global, Qt::MouseButton button) { Deliver(QEvent::MouseButtonPress, global, button); }
void PointerRelease(QPoint global, Qt::MouseButton button) { Deliver(QEvent::MouseButtonRelease, global, button); }

void PointerClick(QPoint global, Qt::MouseButton button) {
    // The move comes first so that the pointer is already at the point when the press arrives, as
    // with a real pointer.
    PointerMove(global);
    PointerPress(global, button);
    PointerRelease(global, button);
}

// The centre of rect() is in widget coordinates; mapToGlobal turns it into the screen point the
// Pointer functions take.
QPoint ScreenPoint(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }
QPoint ScreenPoint(const QWidget* w, QPoint local) { return w->mapToGlobal(local); }

void KeyClick(Qt::Key key) {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->windowHandle(), key);
    QCoreApplication::processEvents();
}

}  // namespace quobel::test
