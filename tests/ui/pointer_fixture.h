#pragma once
// Input as a real pointer and keyboard deliver it, through the window system: each event
// goes to the window under the pointer at that moment (the open popup takes them all
// while one is open, as its grab does under X), never to a widget the test names. So a
// menu that a press closed does not see the release. Kept apart from the UI fixture,
// which the benchmarks build without the test frameworks.

#include <QPoint>
#include <QWidget>

namespace quobel::test {

QWidget* WindowUnderPointer(QPoint global);
void PointerMove(QPoint global);
void PointerPress(QPoint global, Qt::MouseButton button = Qt::LeftButton);
void PointerRelease(QPoint global, Qt::MouseButton button = Qt::LeftButton);
// Move there, press, release.
void PointerClick(QPoint global, Qt::MouseButton button = Qt::LeftButton);
// A widget's centre, or a point in it, on the screen.
QPoint ScreenPoint(const QWidget* w);
QPoint ScreenPoint(const QWidget* w, QPoint local);
// A key press and release to the window that has the keyboard (the open popup, else the
// modal or active window), landing on its focus widget.
void KeyClick(Qt::Key key);

}  // namespace quobel::test
