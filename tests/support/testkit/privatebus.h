#pragma once

#include <QProcess>
#include <QString>

// A D-Bus daemon of the test's own, so that what the test does on the bus reaches no one else.
// It runs from start() until the object goes.
namespace testkit {

class PrivateBus
{
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;
    ~PrivateBus();

    // Starts the daemon and waits for its address; false when dbus-daemon cannot be started,
    // which the caller reports as a skip.
    bool start();
    // The address to connect to; empty when the daemon printed none.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace testkit
