#pragma once
// SleepWatch: logind's PrepareForSleep on the system bus. A device may lose what it
// holds while the machine sleeps; on the resume signal the window reads its devices
// back. Without a system bus or logind nothing is watched and nothing else changes.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace quobel {

class SleepWatch : public QObject {
    Q_OBJECT
public:
    // bus_address: the D-Bus address to listen on; empty: the system bus (which itself
    // follows DBUS_SYSTEM_BUS_ADDRESS).
    explicit SleepWatch(const QString& bus_address, QObject* parent = nullptr);
    ~SleepWatch() override;

    // False when the bus could not be reached: no resume will be told.
    [[nodiscard]] bool Watching() const { return m_bWatching; }

signals:
    // The machine woke up (PrepareForSleep(false)).
    void resumed();

private slots:
    // The D-Bus signal's handler: QDBusConnection::connect takes a slot name only.
    void OnPrepareForSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    QString m_name;  // of a private connection, disconnected at the end
    bool m_bWatching = false;
};

}  // namespace quobel
