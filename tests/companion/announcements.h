#pragma once

#include "platform/bonjourpublisher.h"
#include "wire/names.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Services a test announces over Bonjour under its own service type (wire::serviceTypeInUse), as
// anyone on the machine may: an Ocellan of the test's, ports where nothing listens, and listeners
// that take connections and never say a word. A port where nothing listens is held by a socket
// bound to it that never listens, so that nothing else takes it while the test runs.
class Announcements
{
public:
    Announcements() = default;
    Announcements(const Announcements &) = delete;
    Announcements &operator=(const Announcements &) = delete;
    ~Announcements()
    {
        m_publishers.clear();
        for (const int descriptor : m_deadPorts)
            ::close(descriptor);
    }

    // The name of the test's own, made unique by its process.
    static QString nameOf(const QString &what)
    {
        return QStringLiteral("%1 %2").arg(what).arg(QCoreApplication::applicationPid());
    }

    void announce(const QString &what, quint16 port)
    {
        auto &publisher = m_publishers[what];
        publisher = std::make_unique<platform::BonjourPublisher>();
        publisher->publish(nameOf(what), wire::serviceTypeInUse(), QStringLiteral("local"), port);
    }
    // Services at ports where nothing listens, "<what> <n>".
    void announceDead(const QString &what, int count)
    {
        for (int n = 0; n < count; ++n)
            announce(QStringLiteral("%1 %2").arg(what).arg(n), deadPort());
    }
    // Services at listeners that take connections and send nothing, "<what> <n>".
    void announceSilent(const QString &what, int count)
    {
        for (int n = 0; n < count; ++n) {
            m_silent.push_back(std::make_unique<QTcpServer>());
            m_silent.back()->listen(QHostAddress::Any);
            announce(QStringLiteral("%1 %2").arg(what).arg(n), m_silent.back()->serverPort());
        }
    }
    // The listeners that say nothing that have been connected to.
    int silentListenersReached() const
    {
        return int(std::count_if(m_silent.begin(), m_silent.end(),
            [](const auto &listener) { return listener->hasPendingConnections(); }));
    }
    void withdraw(const QString &what) { m_publishers.erase(what); }
    // Withdraws every announcement whose name starts so.
    void withdrawAll(const QString &prefix)
    {
        std::erase_if(
            m_publishers, [&prefix](const auto &entry) { return entry.first.startsWith(prefix); });
    }

    // Waits until the daemon has taken every announcement, or refused one; false when one was
    // not taken (no avahi-daemon, say).
    bool published()
    {
        const auto settled = [this] {
            for (const auto &[what, publisher] : m_publishers) {
                if (!publisher->isPublished() && !publisher->error().isError())
                    return false;
            }
            return true;
        };
        if (!QTest::qWaitFor(settled, 30000))
            return false;
        for (const auto &[what, publisher] : m_publishers) {
            if (!publisher->isPublished())
                return false;
        }
        return true;
    }

private:
    quint16 deadPort()
    {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        socklen_t length = sizeof address;
        if (descriptor < 0)
            return 0;
        m_deadPorts.push_back(descriptor);
        if (::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return 0;
        return ntohs(address.sin_port);
    }

    std::map<QString, std::unique_ptr<platform::BonjourPublisher>> m_publishers;
    std::vector<std::unique_ptr<QTcpServer>> m_silent;
    std::vector<int> m_deadPorts;
};
