#pragma once

#include "platform/error.h"
#include "platform/passes.h"
#include "platform/timer.h"
#include "wire/names.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QTcpServer;
class QTcpSocket;
class PZServer;
class PZServiceDelegate;

namespace platform {
class BonjourPublisher;
}

// Ocellan's TCP listener: listens on every interface on a port the system chooses, announces
// it with Bonjour as "_ocellan._tcp" (or OCELLAN_SERVICE_TYPE: wire::serviceTypeInUse) in
// "local" under this computer's name, and hands every
// accepted connection, wrapped in a new channel, to its delegate. Keeps none of the channels.
// Stopping withdraws the announcement and stops accepting; accepted connections stay open.
// A connection from another host while remote connections are refused is closed before
// anything is read from it; one past the most that may be open at once takes the place of an open
// one the person has not been shown, and is refused only when every open one has been. An error
// while accepting stops the listener. Owned by the main window controller.
class PZService : public QObject
{
    Q_OBJECT
    // Observable by key path: every change is announced to key-value observers.
    Q_PROPERTY(bool started READ isStarted)

public:
    struct Key
    {
        static constexpr QLatin1StringView started { "started" };
    };

    static constexpr QLatin1StringView serviceType = wire::serviceType;
    static constexpr QLatin1StringView serviceDomain { "local" };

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

    // The most connections of this listener that may be open at once.
    int maxConnections() const { return m_maxConnections; }
    void setMaxConnections(int count) { m_maxConnections = count; }
    // How long a newcomer is sure of its place: a later connection waits with the listener
    // rather than close it before it has told who it is. One that has told is sure of it, within
    // its time to identify, until its claimed process has been looked up.
    std::chrono::milliseconds newcomerShelter() const { return m_newcomerShelter; }
    void setNewcomerShelter(std::chrono::milliseconds shelter) { m_newcomerShelter = shelter; }
    // Whether a peer that is not on this host is refused (NO unless set).
    bool refusesRemoteConnections() const { return m_refusesRemoteConnections; }
    void setRefusesRemoteConnections(bool refuses) { m_refusesRemoteConnections = refuses; }
    // Whether a connection waits with the listener until a sheltered newcomer can give up its
    // place.
    bool isWaitingForRoom() const { return m_roomRetry.isValid(); }
    // How soon the listener looks again, while a connection waits, whether it can be given a
    // place: not at every turn of the event loop, which a flood of connections keeps busy.
    static constexpr std::chrono::milliseconds roomRetry { 25 };
    // The times the listener has looked for a place for a connection past the most.
    int roomLooks() const { return m_roomLooks; }
    // The connections handed out that are still open.
    int connectionCount() const;

    // The port listened on while started, else 0.
    quint16 port() const;
    // Why the announcement could not be made (listening goes on regardless); no error when it
    // was made or is still under way.
    platform::Error publicationError() const;

private:
    bool acceptPass(platform::TimedPass &pass);
    void acceptFailed();
    // The connection to close for a newcomer when every place is taken; none where every one
    // has been shown, or where those that could go are newcomers still sheltered (the newcomer
    // then waits).
    struct Room
    {
        PZServer *yielding = nullptr;
        bool waits = false;
    };
    Room roomForNewcomer();
    bool mayAccept(QTcpSocket *socket, PZServer *yielding);
    void closeForNewcomer(PZServer *yielding);
    void forgetClosedConnections();
    void noteLostPlace(qint64 process);
    void teardown();
    void setStarted(bool started);

    std::unique_ptr<QTcpServer> m_socket;
    std::unique_ptr<platform::BonjourPublisher> m_publisher;
    PZServiceDelegate *m_delegate = nullptr;
    QList<QPointer<PZServer>> m_connections;
    // How many places each process has lost to newcomers lately, and until when that is kept.
    struct LostPlaces
    {
        int count = 0;
        QDeadlineTimer keptUntil;
    };
    QHash<qint64, LostPlaces> m_lostPlaces;
    int m_maxConnections = 32;
    std::chrono::milliseconds m_newcomerShelter { 1000 };
    // Looks again, while a newcomer waits, whether a place can be made for it.
    platform::Timer m_roomRetry;
    int m_roomLooks = 0;
    bool m_refusesRemoteConnections = false;
    bool m_refusing = false;
    bool m_makingRoom = false;
    bool m_started = false;
    platform::Passes m_acceptPasses;
};
