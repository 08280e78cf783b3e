/*
 * Carries the end signals to the window's thread through a self-pipe. Start makes a non-blocking
 * pipe and watches its read end with a socket notifier. It then publishes the write end and
 * installs one handler for each signal. The handler writes one byte per signal, and OnReadable
 * drains the pipe and emits received once per byte. The destructor puts the saved handlers back
 * before it clears the write end and closes both ends.
 */
#include "ui/main/end_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "base/log.h"

namespace quobel {

namespace {

// The write end, read by the handler; -1 while no object listens.
std::atomic<int> g_nWriteFd{-1};
// Only a lock-free atomic lets the handler's load be async-signal-safe.
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

extern "C" void OnEndSignal(int signo) {
    // write can change errno, so it is saved here and restored before the handler returns, leaving
    // the interrupted code's errno as it was.
    const int saved = errno;
    const int fd = g_nWriteFd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signo);
        // A full pipe already holds a signal the window has yet to read.
        (void)!write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {}

EndSignals::~EndSignals() {
    if (m_bInstalled) {
        for (std::size_t i = 0; i < kSignals.size(); ++i) (void)sigaction(kSignals[i], &m_old[i], nullptr);
    }
    g_nWriteFd = -1;
    for (int fd : m_pipe) {
        if (fd >= 0) (void)close(fd);
    }
}

bool EndSignals::Start() {
    if (pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        LogPrint("end signals: no pipe, err=%d", errno);
        m_pipe = {-1, -1};
        return false;
    }
    m_pNotifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &EndSignals::OnReadable);
    // Published before any handler goes in, so a signal that arrives as soon as its handler exists
    // already finds the pipe.
    g_nWriteFd = m_pipe[1];
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (sigaction(kSignals[i], &sa, &m_old[i]) != 0) {
            LogPrint("end signals: no handler for %d, err=%d", kSignals[i], errno);
            // The handlers installed so far are put back here. m_bInstalled stays false, so the
            // destructor will not restore them again; it only closes the pipe.
            for (std::size_t k = 0; k < i; ++k) (void)sigaction(kSignals[k], &m_old[k], nullptr);
            g_nWriteFd = -1;
            return false;
        }
    }
    m_bInstalled = true;
    return true;
}

void EndSignals::OnReadable() {
    unsigned char byte = 0;
    // The read end is non-blocking, so the loop stops once the pipe is empty. Several signals
    // caught before one wakeup each emit received.
    while (read(m_pipe[0], &byte, 1) == 1) {
        LogPrint("signal %d: closing", static_cast<int>(byte));
        emit received(static_cast<int>(byte));
    }
}

}  // namespace quobel
