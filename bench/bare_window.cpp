// The reference window of scripts/window_vs_bare.py: a bare Qt Widgets window of the
// given size that paints once, with the start-up marks quobel writes (main, qapp,
// first-paint, first-frame) when QUOBEL_STARTUP_TRACE is set.
//   bare_window WIDTH HEIGHT

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include "ui/main/startup_trace.h"

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) {
            painted_ = true;
            quobel::StartupMark("first-paint");
            QTimer::singleShot(0, this, [] { quobel::StartupMark("first-frame"); });
        }
        QPainter(this).fillRect(rect(), QColor(40, 40, 48));
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    quobel::StartupMark("main");
    const int w = argc > 1 ? std::atoi(argv[1]) : 800;
    const int h = argc > 2 ? std::atoi(argv[2]) : 600;
    QApplication app(argc, argv);
    quobel::StartupMark("qapp");
    BareWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(w, h);
    window.show();
    return app.exec();
}
