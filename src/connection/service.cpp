#include "connection/service.h"

#include "connection/connectionlog.h"
#include "connection/server.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/assertion.h"
#include "platform/bonjourpublisher.h"
#include "platform/connectentry.h"
#include "platform/log.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// How long one turn of the event loop may spend taking connections.
constexpr std::chrono::milliseconds acceptShare(4);

} // namespace

PZService::PZService(QObject *parent)
    : QObject(parent)
    , m_acceptPasses(
          this, acceptShare, [this](platform::TimedPass &pass) { return acceptPass(pass); })
{ }

PZService::~PZService()
{
    if (m_started)
        teardown();
    m_delegate = nullptr;
}

void PZService::start()
{
    PZAssert(!m_started, QStringLiteral("Server is already conntected"));
    m_socket = std::make_unique<QTcpServer>();
    // The server tells of each connection it takes from the system, many in one turn; they are
    // handed on from a turn of their own.
    platform::connectEntry("PZService", m_socket.get(), &QTcpServer::newConnection, this,
        [this] { m_acceptPasses.schedule(); });
    // Qt pauses accepting after an error that is not passing (no descriptor left, say) and
    // would never resume; the listener stops instead, so that it can be started again.
    platform::connectEntry(
        "PZService", m_socket.get(), &QTcpServer::acceptError, this, &PZService::acceptFailed);
    if (!m_socket->listen(QHostAddress::Any, 0))
        return;

    m_publisher = std::make_unique<platform::BonjourPublisher>();
    m_publisher->publish(
        QString(), wire::serviceTypeInUse(), serviceDomain, m_socket->serverPort());
    setStarted(true);
}

void PZService::stop()
{
    PZAssert(m_started, QStringLiteral("Server is not conntected"));
    teardown();
}

quint16 PZService::port() const
{
    return m_started ? m_socket->serverPort() : 0;
}

platform::Error PZService::publicationError() const
{
    return m_publisher ? m_publisher->error() : platform::Error();
}

int PZService::connectionCount() const
{
    int count = 0;
    for (const QPointer<PZServer> &server : m_connections) {
        if (server && server->isConnected())
            ++count;
    }
    return count;
}

// Connections are taken a pass's worth per turn of the event loop and the rest in the passes
// after, so that a burst of them does not hold the loop; those waiting meanwhile stay with the
// listening server, which takes no more from the system while its list is full. While every
// place is taken, a pass takes one connection at most, and none while the only places it could
// take are held by sheltered newcomers: the listener looks again shortly. The delegate may stop
// the listener, or destroy it, within a pass.
bool PZService::acceptPass(platform::TimedPass &pass)
{
    const QPointer<PZService> self(this);
    bool roomMade = false;
    while (!roomMade && m_socket && m_socket->hasPendingConnections() && pass.next()) {
        forgetClosedConnections();
        Room room;
        if (m_connections.size() >= m_maxConnections) {
            ++m_roomLooks;
            room = roomForNewcomer();
            if (room.waits) {
                m_roomRetry = platform::Timer::singleShot(
                    std::chrono::duration<double>(roomRetry).count(),
                    [this] { m_acceptPasses.schedule(); }, this);
                return false;
            }
            roomMade = true;
        }
        QTcpSocket *socket = m_socket->nextPendingConnection();
        if (!mayAccept(socket, room.yielding)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The channel takes the socket from the listening server, so that stopping the
        // listener leaves the connection open.
        auto *server = new PZServer(socket);
        if (!m_delegate) {
            delete server;
            continue;
        }
        m_connections.append(server);
        PZDebugLog(connectionLog,
            QStringLiteral("Accepted a connection from %1 (%2 open)")
                .arg(server->host())
                .arg(m_connections.size()));
        m_delegate->serviceDidConnectServer(this, server);
        if (!self)
            return false;
    }
    return m_socket && m_socket->hasPendingConnections();
}

// Refusals are logged once per run of them, so that a flood of connections cannot flood the
// log as well.
bool PZService::mayAccept(QTcpSocket *socket, PZServer *yielding)
{
    // A peer gone before its connection was taken leaves nothing to serve nor to refuse.
    const std::optional<bool> local = PZServer::isLocalPeer(*socket);
    if (!local)
        return false;
    QString refusal;
    if (m_refusesRemoteConnections && !*local) {
        refusal = QStringLiteral("remote connections are not allowed");
    } else if (m_connections.size() < m_maxConnections) {
        m_makingRoom = false;
    } else if (yielding) {
        closeForNewcomer(yielding);
    } else {
        refusal = QStringLiteral("%1 connections are open").arg(m_connections.size());
    }
    if (refusal.isEmpty()) {
        m_refusing = false;
        return true;
    }
    if (!std::exchange(m_refusing, true))
        PZLog(connectionLog, QStringLiteral("Refusing connections: %1").arg(refusal));
    return false;
}

void PZService::forgetClosedConnections()
{
    m_connections.removeIf(
        [](const QPointer<PZServer> &server) { return !server || !server->isConnected(); });
}

// A new connection always gets a place: when every one is taken, one the person has not been
// shown is closed for it, however well it answers. First one that has had its time to tell who
// it is and told nothing, then one whose claim of a process was found false, then one of a
// process that has lost places so lately, the most first (a newcomer counts as the process it
// claims, which can only bring it forward): peers that connect again as soon as they are closed
// lose their own places, not another's. Then one of the process holding the most places (peers
// whose process is not known count as one), so that one process cannot keep out another; among
// those the one that has shown least. Newcomers go last, unless they hold more than half the
// places. The oldest among equals.
//
// A newcomer is sheltered for a while, and while the process it claims is looked up (within its
// time to identify), unless that process has lost places: it is not closed at all, and while
// sheltered ones hold places, no connection of a process that has lost none is closed either:
// the new connection waits until they have told who they are.
PZService::Room PZService::roomForNewcomer()
{
    using Standing = PZServer::Standing;
    QHash<qint64, int> places;
    int newcomers = 0;
    for (const QPointer<PZServer> &server : std::as_const(m_connections)) {
        ++places[server->peerProcess()];
        newcomers += server->isNewcomer();
    }
    const bool newcomersKept = 2 * newcomers <= m_maxConnections;
    m_lostPlaces.removeIf([](const auto &entry) { return entry.value().keptUntil.hasExpired(); });
    const auto lostPlaces = [this](const PZServer *server) {
        const qint64 process
            = server->peerProcess() > 0 ? server->peerProcess() : server->claimedProcess();
        return process > 0 ? m_lostPlaces.value(process).count : 0;
    };
    const auto toldNothingInTime = [](const PZServer *server) {
        return server->standing() == Standing::Unknown && !server->isNewcomer();
    };
    // The one that gives up its place has the least of these, the oldest among equals.
    const auto keeps = [&](const PZServer *server) {
        return std::tuple(!toldNothingInTime(server), !server->claimsFalsely(),
            newcomersKept && server->isNewcomer(), -lostPlaces(server),
            -places.value(server->peerProcess()), server->standing());
    };
    // Nothing held against it: it has told in its time, claims truly, and its process has lost
    // no places.
    const auto blameless = [&](const PZServer *server) {
        return !toldNothingInTime(server) && !server->claimsFalsely() && lostPlaces(server) == 0;
    };
    Room room;
    std::optional<decltype(keeps(nullptr))> yieldingKeeps;
    bool shelters = false;
    for (const QPointer<PZServer> &server : std::as_const(m_connections)) {
        if (server->standing() == Standing::Shown)
            continue;
        if (server->isNewcomer() && blameless(server)
            && (server->age() < m_newcomerShelter || server->claimedProcess() > 0)) {
            shelters = true;
            continue;
        }
        const auto serverKeeps = keeps(server);
        if (!yieldingKeeps || serverKeeps < *yieldingKeeps) {
            room.yielding = server;
            yieldingKeeps = serverKeeps;
        }
    }
    if (shelters && room.yielding && !room.yielding->isNewcomer() && blameless(room.yielding))
        room.yielding = nullptr;
    room.waits = shelters && !room.yielding;
    return room;
}

// Logged once per run of them.
void PZService::closeForNewcomer(PZServer *yielding)
{
    if (!std::exchange(m_makingRoom, true))
        PZLog(connectionLog,
            QStringLiteral("%1 connections are open: closing those not shown, of the process "
                           "holding the most, to make room")
                .arg(m_connections.size()));
    noteLostPlace(yielding->peerProcess());
    yielding->closeConnection();
    forgetClosedConnections();
}

// Kept for a minute after the last: a process that keeps taking places again is remembered
// while it does, one that lost a place once is soon forgotten.
void PZService::noteLostPlace(qint64 process)
{
    if (process <= 0)
        return;
    LostPlaces &lost = m_lostPlaces[process];
    // Only the order counts; a flood that goes on for months does not wrap it.
    lost.count = std::min(lost.count + 1, 1 << 24);
    lost.keptUntil.setRemainingTime(std::chrono::minutes(1));
}

void PZService::acceptFailed()
{
    if (!m_started)
        return;
    PZLog(connectionLog,
        QStringLiteral("Cannot accept a connection: %1; the listener stops")
            .arg(m_socket->errorString()));
    teardown();
}

void PZService::teardown()
{
    m_roomRetry.invalidate();
    QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
    m_socket->close();
    // Deleted later: this may run inside one of the server's own signals.
    m_socket.release()->deleteLater();
    m_publisher.reset();
    setStarted(false);
}

void PZService::setStarted(bool started)
{
    if (m_started == started)
        return;
    platform::willChangeValue(this, Key::started);
    m_started = started;
    platform::didChangeValue(this, Key::started);
}
