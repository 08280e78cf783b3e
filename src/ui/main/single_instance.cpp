/*
 * Acquire first tries to connect to this user's socket path: an answer means another instance
 * runs, so it is sent kActivate and Acquire returns false. Otherwise this process listens there,
 * and a notifier calls OnConnection for each pending connection. OnConnection accepts it and hands
 * it to an ActivationRequest owned by the instance. The request collects what arrives, emits
 * activated once kActivate is among it, and deletes itself then or on hang-up or error. Only a
 * listening instance removes the socket file at its end.
 */
#include "ui/main/single_instance.h"

#include <QDir>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quobel {

namespace {

// One second start: what it sends, read as it arrives; it goes once it has asked or
// hung up.
class ActivationRequest : public QObject {
public:
    ActivationRequest(UniqueFd fd, SingleInstance& instance)
        : QObject(&instance), m_fd(std::move(fd)), m_notifier(m_fd.Get(), QSocketNotifier::Read) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, &instance] { Read(instance); });
    }

private:
    void Read(SingleInstance& instance) {
        char buf[64];
        const ssize_t n = ::recv(m_fd.Get(), buf, sizeof buf, MSG_DONTWAIT);
        // Nothing to read yet, or the call was interrupted: wait for the next notification.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // The buffer stops growing once it holds 64 bytes or more; later data is dropped.
        if (n > 0 && m_got.size() < 64) m_got.append(buf, static_cast<std::size_t>(n));
        const bool asked = m_got.find(SingleInstance::kActivate) != std::string::npos;
        // Data came but not yet the whole word: keep reading.
        if (n > 0 && !asked) return;
        // Disabled before deleteLater so no further activation reaches this object while it waits
        // to be deleted.
        m_notifier.setEnabled(false);
        deleteLater();
        if (asked) emit instance.activated();
    }

    UniqueFd m_fd;
    QSocketNotifier m_notifier;
    std::string m_got;
};

}  // namespace

QString SingleInstance::NameFor(const QString& mutex_text, unsigned uid) {
    // An empty text and uid 1000 give "MUTEX_QX_COMBO5307-1000".
    return (mutex_text.isEmpty() ? QString::fromLatin1(kDefaultName) : mutex_text) + QStringLiteral("-%1").arg(uid);
}

SingleInstance::SingleInstance(const QString& mutex_text, QObject* parent)
    : QObject(parent),
      m_name(NameFor(mutex_text, static_cast<unsigned>(getuid()))),
      m_path((QDir::tempPath() + QLatin1Char('/') + m_name).toStdString()) {}

SingleInstance::~SingleInstance() {
    // Only the process that listened removes the file, so a second start never deletes the first
    // one's socket.
    if (m_listen.Valid()) ::unlink(m_path.c_str());
}

bool SingleInstance::Acquire() {
    if (const UniqueFd first = ConnectLocal(m_path); first.Valid()) {
        m_nOwnerPid = PeerPid(first.Get());  // for the log
        (void)SendAll(first.Get(), kActivate);
        return false;
    }
    // Nobody answers: whatever socket file is there belongs to a dead instance.
    m_listen = ListenLocal(m_path, 8, nullptr);
    // A failed listen also returns false, with OwnerPid left 0.
    if (!m_listen.Valid()) return false;
    m_pending = std::make_unique<QSocketNotifier>(m_listen.Get(), QSocketNotifier::Read);
    connect(m_pending.get(), &QSocketNotifier::activated, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection() {
    const int fd = ::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) new ActivationRequest(UniqueFd(fd), *this);
}

}  // namespace quobel
