#pragma once

#include "platform/error.h"

#include <QObject>

#include <memory>

class QTcpServer;
class PZServiceDelegate;

namespace platform {
class BonjourPublisher;
}

// Ocellan's TCP listener: listens on every interface on a port the system chooses, announces
// it with Bonjour as "_ocellan._tcp" in "local" under this computer's name, and hands every
// accepted connection, wrapped in a new channel, to its delegate. Keeps none of the channels.
// Stopping withdraws the announcement and stops accepting; accepted connections stay open.
// Owned by the main window controller.
class PZService : public QObject
{
    Q_OBJECT
    // Observable by key path: every change is announced to key-value observers.
    Q_PROPERTY(bool started READ isStarted)

public:
    static const QString serviceType;
    static const QString serviceDomain;

    explicit PZService(QObject *parent = nullptr);
    ~PZService() override;

    // Starts listening and announcing; when listening is impossible it stays stopped.
    // Only while stopped.
    void start();
    // Only while started.
    void stop();

    bool isStarted() const { return m_started; }
    PZServiceDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZServiceDelegate *delegate) { m_delegate = delegate; }

    // The port listened on while started, else 0.
    quint16 port() const;
    // Why the announcement could not be made (listening goes on regardless); no error when it
    // was made or is still under way.
    platform::Error publicationError() const;

private:
    void acceptPending();
    void teardown();
    void setStarted(bool started);

    std::unique_ptr<QTcpServer> m_socket;
    std::unique_ptr<platform::BonjourPublisher> m_publisher;
    PZServiceDelegate *m_delegate = nullptr;
    bool m_started = false;
};
