/*
 * Subscribes OnPrepareForSleep to logind's PrepareForSleep, either on the system bus or on a
 * private connection to the given address. A missing bus or a failed subscription is only logged
 * and leaves m_bWatching false. The handler emits resumed only when the argument is false, meaning
 * the machine woke. The destructor drops the subscription and closes a private connection if one
 * was opened.
 */
#include "ui/main/sleep_watch.h"

#include "base/log.h"

namespace quobel {

namespace {
constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

QDBusConnection Connect(const QString& address, const QString& name) {
    return address.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection::connectToBus(address, name);
}
}  // namespace

SleepWatch::SleepWatch(const QString& bus_address, QObject* parent)
    : QObject(parent),
      m_bus(Connect(bus_address, QStringLiteral("quobel-sleep-%1").arg(reinterpret_cast<quintptr>(this)))),
      m_name(bus_address.isEmpty() ? QString() : m_bus.name()) {
    if (!m_bus.isConnected()) {
        LogPrint("no system bus: a resume is not watched");
        return;
    }
    m_bWatching = m_bus.connect(QString::fromLatin1(kLogin), QString::fromLatin1(kLoginPath),
                                QString::fromLatin1(kLoginManager), QStringLiteral("PrepareForSleep"), this,
                                SLOT(OnPrepareForSleep(bool)));
    if (!m_bWatching) LogPrint("logind's PrepareForSleep cannot be watched: a resume is not watched");
}

SleepWatch::~SleepWatch() {
    if (m_bWatching) {
        (void)m_bus.disconnect(QString::fromLatin1(kLogin), QString::fromLatin1(kLoginPath),
                               QString::fromLatin1(kLoginManager), QStringLiteral("PrepareForSleep"), this,
                               SLOT(OnPrepareForSleep(bool)));
    }
    if (!m_name.isEmpty()) QDBusConnection::disconnectFromBus(m_name);
}

void SleepWatch::OnPrepareForSleep(bool sleeping) {
    LogPrint("PrepareForSleep(%d)", sleeping ? 1 : 0);
    if (!sleeping) emit resumed();
}

}  // namespace quobel
