#pragma once
// EndSignals: SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in a terminal)
// reach the window's thread as a signal of this object, so the window closes the way
// its exit button closes it and what the user set is saved. The handler only writes
// the signal's number into a pipe; the window's thread reads it.

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace quobel {

class EndSignals final : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

    explicit EndSignals(QObject* parent = nullptr);
    // The earlier handlers come back.
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // Installs the handlers; false (logged) when the pipe or a handler could not be
    // made, and the signals then end the process as before. One object at a time.
    bool Start();

signals:
    void received(int signo);

private:
    void OnReadable();

    std::array<int, 2> m_pipe{-1, -1};
    std::array<struct sigaction, kSignals.size()> m_old{};
    bool m_bInstalled = false;
    QSocketNotifier* m_pNotifier = nullptr;
};

}  // namespace quobel
