/*
 * Runs dbus-daemon as a child process, reads its address from the first line it prints, and
 * terminates it on destruction.
 */
#include "support/testkit/privatebus.h"

#include <QTest>

namespace testkit {

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    m_daemon.waitForFinished(10000);
}

bool PrivateBus::start()
{
    // Without forking, the daemon stays the very process that m_daemon can terminate.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    if (!m_daemon.waitForStarted(10000))
        return false;
    if (QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 20000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return true;
}

} // namespace testkit
