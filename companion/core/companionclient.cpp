/*
 * Turns found services, or one fixed address, into links, and moves each link between connecting,
 * in session and waiting to retry. Discovery goes from start() through serviceResolved() and
 * linkService() to open(), while a fixed address skips straight to connectTo(). Once the socket
 * connects, linkConnected() pairs the connection with a new session; linkLost() ends that session
 * and schedules open() again. Callbacks hold the raw Link pointer, so a Link must not be destroyed
 * while its connection or timer can still call back.
 */
#include "companion/core/companionclient.h"

#include "companion/core/companionconnection.h"
#include "companion/core/companionlog.h"
#include "companion/core/companionsession.h"
#include "companion/core/diagnostic.h"
#include "platform/connectentry.h"
#include "wire/names.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSettings>

#include <algorithm>

namespace companion {

namespace {

// Waited after a failed browse before browsing again, ten seconds.
constexpr int browseRetryMilliseconds = 10'000;
// A service on another machine waits this long, so that the one on this machine, resolved
// at about the same time, connects first.
constexpr int remoteDelayMilliseconds = 500;

} // namespace

// One Ocellan to stay connected to.
struct CompanionClient::Link
{
    QString name; // the Bonjour service name; empty for a direct address
    QString host;
    quint16 port = 0;
    CompanionConnection *connection = nullptr;
    QPointer<CompanionSession> session;
    // The pending retry and its delay; the retry refers to the link, so it goes with it.
    platform::Timer retry;
    // Means something only while retry is valid: nothing resets it when the retry fires, so
    // retryDelays() checks the timer first.
    int retryMilliseconds = -1;
    // Kept with the link rather than the connection, because open() makes a new connection for
    // each attempt and the policy has to outlast them.
    ReconnectPolicy policy;

    ~Link() { retry.invalidate(); }
};

CompanionClient::CompanionClient(QObject *parent)
    : QObject(parent)
{ }

CompanionClient::~CompanionClient()
{
    // Sessions go first, while the links, the shared work allowance and the connections still
    // exist; the connections are children of the client and go later, in QObject's destructor. A
    // link without a session gives null, which delete accepts.
    for (const auto &link : m_links)
        delete link->session.data();
}

void CompanionClient::setReconnectTiming(
    ReconnectPolicy::Clock clock, ReconnectPolicy::Delays delays)
{
    // Each link builds its policy from these when it is made, so set them before start() for the
    // first link to have them.
    m_reconnectClock = std::move(clock);
    m_reconnectDelays = delays;
}

QList<int> CompanionClient::retryDelays() const
{
    QList<int> delays;
    // One entry for each link, in the order of m_links; an index may mean another link after a
    // service is removed.
    for (const auto &link : m_links)
        delays.append(link->retry.isValid() ? link->retryMilliseconds : -1);
    return delays;
}

bool CompanionClient::parseAddress(const QString &text, QString *host, quint16 *port)
{
    // The last colon is the separator, since an IPv6 host has colons of its own: "[::1]:4000"
    // splits at index 5 into "[::1]" and "4000", and the host becomes "::1". A result of -1 (no
    // colon) or 0 (no host) is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString hostPart = text.left(colon);
    // An IPv6 address without brackets is refused, because in "::1:4000" the last group could be
    // part of the address or the port.
    if (hostPart.startsWith(u'[') && hostPart.endsWith(u']'))
        hostPart = hostPart.mid(1, hostPart.size() - 2);
    else if (hostPart.contains(u':'))
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    // The range is checked before the cast to quint16, where 65536 would wrap to 0. "[]:80" fails
    // here too, its host being empty once the brackets are off. The outputs are written only after
    // this, so a false answer leaves them as they were.
    if (!ok || number == 0 || number > 65535 || hostPart.isEmpty())
        return false;
    *host = hostPart;
    *port = quint16(number);
    return true;
}

bool CompanionClient::isLocalHost(const QString &host)
{
    // Compared by name because QHostAddress reads numeric addresses only and looks nothing up; a
    // different host name therefore counts as another machine, even if it would resolve to this
    // one.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    if (address.isLoopback())
        return true;
    // Asked for on each call, as the addresses change with the network. The default comparison of
    // isEqual() also matches an IPv4 address with its IPv6-mapped form.
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.begin(), own.end(),
        [&](const QHostAddress &ownAddress) { return ownAddress.isEqual(address); });
}

bool CompanionClient::isRemoteAllowed()
{
    // Only the exact value "1" counts. Anything else falls through to the setting, so the variable
    // can allow remote connections but cannot forbid what the setting allows.
    if (qEnvironmentVariable("OCELLAN_ALLOW_REMOTE") == u"1")
        return true;
    const QSettings settings(QStringLiteral("Ocellan"), QStringLiteral("Companion"));
    // A missing setting reads as false, so remote connections are off by default.
    return settings.value(QStringLiteral("allowRemoteOcellan")).toBool();
}

qsizetype CompanionClient::sessionCount() const
{
    // A link waiting to reconnect has no session and is not counted, so this can be less than
    // linkCount().
    return std::count_if(
        m_links.begin(), m_links.end(), [](const auto &link) { return !link->session.isNull(); });
}

void CompanionClient::start()
{
    const QString address = qEnvironmentVariable("OCELLAN_ADDRESS");
    // Once the variable is set, discovery is not used, even if the address is malformed or
    // refused: the companion then connects to nothing rather than to an Ocellan the user did not
    // name.
    if (!address.isEmpty()) {
        QString host;
        quint16 port = 0;
        if (!parseAddress(address, &host, &port))
            PZLog(companionLog,
                QStringLiteral("OCELLAN_ADDRESS is not host:port: %1").arg(address.left(100)));
        else if (!isLocalHost(host) && !isRemoteAllowed())
            PZLog(companionLog,
                QStringLiteral("OCELLAN_ADDRESS names another machine; set "
                               "OCELLAN_ALLOW_REMOTE=1 to connect to it"));
        else
            connectTo(host, port);
        return;
    }
    m_browser = new platform::BonjourBrowser(this);
    // The handlers are connected before browse() is called, so that nothing it reports can be
    // missed.
    platform::connectEntry("companion.serviceResolved", m_browser,
        &platform::BonjourBrowser::serviceResolved, this, &CompanionClient::serviceResolved);
    platform::connectEntry("companion.serviceRemoved", m_browser,
        &platform::BonjourBrowser::serviceRemoved, this, &CompanionClient::serviceRemoved);
    platform::connectEntry("companion.browseFailed", m_browser, &platform::BonjourBrowser::failed,
        this, [this](const platform::Error &error) {
            PZLog(companionLog,
                QStringLiteral("Cannot look for Ocellan: %1").arg(error.localizedDescription()));
            // Drops a retry still pending, so that several failures in a row lead to one new
            // browse.
            m_browseRetry.invalidate();
            m_browseRetry = platform::Timer::singleShot(
                browseRetryMilliseconds / 1000.0,
                [this] { m_browser->browse(wire::serviceTypeInUse()); }, this);
        });
    m_browser->browse(wire::serviceTypeInUse());
}

void CompanionClient::connectTo(const QString &host, quint16 port)
{
    auto link = std::make_unique<Link>();
    link->policy = ReconnectPolicy(m_reconnectClock, m_reconnectDelays);
    // The name stays empty, which marks a direct address: serviceRemoved() leaves such links
    // alone.
    link->host = host;
    link->port = port;
    // The vector may move its unique_ptrs when it grows or is partitioned, but the Link itself
    // stays where it is, so the callbacks can keep this pointer.
    Link *raw = link.get();
    m_links.push_back(std::move(link));
    open(raw);
}

// A service reached on several interfaces or protocols is one Ocellan: the first address
// resolved is used.
void CompanionClient::serviceResolved(const platform::BonjourService &service)
{
    if (service.address.isNull() || service.port == 0)
        return;
    const bool local = service.isLocal || isLocalHost(service.address.toString());
    // Checked before linkService(), so services in the waiting list have passed already and are
    // linked later without asking again.
    if (!local && !isRemoteAllowed()) {
        PZDebugLog(companionLog,
            QStringLiteral("Not connecting to the Ocellan on another machine at %1: "
                           "remote connections are off")
                .arg(service.address.toString()));
        return;
    }
    linkService(service);
}

void CompanionClient::linkService(const platform::BonjourService &service)
{
    // The address is left out on purpose: a service resolved at both an IPv4 and an IPv6 address
    // with port 4000 matches itself and gets one link. The same name on another port counts as a
    // different one.
    const auto same = [&](const QString &name, quint16 port) {
        return name == service.name && port == service.port;
    };
    if (std::any_of(m_links.begin(), m_links.end(),
            [&](const auto &link) { return same(link->name, link->port); }))
        return;
    if (m_links.size() >= maxLinks) {
        // A service resolved again while it waits must not take a second place in the list.
        const bool waiting = std::any_of(m_waitingServices.begin(), m_waitingServices.end(),
            [&](const auto &waiter) { return same(waiter.name, waiter.port); });
        if (!waiting && m_waitingServices.size() < maxWaitingServices) {
            m_waitingServices.push_back(service);
            PZLog(companionLog,
                QStringLiteral("Not connecting to the Ocellan \"%1\" yet: %2 are connected")
                    .arg(shortPeerText(service.name, 100))
                    .arg(m_links.size()));
        }
        return;
    }
    const bool local = service.isLocal || isLocalHost(service.address.toString());
    auto link = std::make_unique<Link>();
    link->policy = ReconnectPolicy(m_reconnectClock, m_reconnectDelays);
    link->name = service.name;
    link->host = service.address.toString();
    link->port = service.port;
    Link *raw = link.get();
    m_links.push_back(std::move(link));
    if (local)
        open(raw);
    else
        retryLater(raw, remoteDelayMilliseconds);
}

// The links of the service go to the end, all still whole (remove_if would leave emptied
// pointers there, and the loop below would follow them).
void CompanionClient::serviceRemoved(const platform::BonjourService &service)
{
    // With links named x, y, x and service x removed, the order becomes y, x, x and gone points at
    // the first x. The links that stay keep their order.
    const auto gone = std::stable_partition(m_links.begin(), m_links.end(),
        [&](const auto &link) { return link->name.isEmpty() || link->name != service.name; });
    for (auto it = gone; it != m_links.end(); ++it) {
        if ((*it)->session)
            (*it)->session->end();
        (*it)->connection->disconnect(this);
        (*it)->connection->deleteLater();
    }
    m_links.erase(gone, m_links.end());
    // Done before the places are filled, or the service just removed could be linked again from
    // the waiting list.
    std::erase_if(m_waitingServices,
        [&](const platform::BonjourService &waiter) { return waiter.name == service.name; });
    // The places freed go to the services waiting, those on this machine first.
    std::stable_partition(m_waitingServices.begin(), m_waitingServices.end(),
        [](const platform::BonjourService &waiter) {
            return waiter.isLocal || isLocalHost(waiter.address.toString());
        });
    // Ends because each pass takes one waiter out and linkService() puts none back while there is
    // room. A waiter that turns out to be linked already uses no place, and the next one is tried.
    while (m_links.size() < maxLinks && !m_waitingServices.empty()) {
        // A copy, since erasing the front element would leave a reference to it dangling.
        const platform::BonjourService next = m_waitingServices.front();
        m_waitingServices.erase(m_waitingServices.begin());
        linkService(next);
    }
}

void CompanionClient::open(Link *link)
{
    // On a retry the old connection is cut off first, so that a late signal from it cannot be
    // taken for the loss of the new one.
    if (link->connection) {
        link->connection->disconnect(this);
        link->connection->deleteLater();
    }
    link->connection = new CompanionConnection(this);
    // Connected before connectToHost(), so that a failure reported at once still reaches
    // linkLost() and gets its retry.
    platform::connectEntry("companion.linkConnected", link->connection,
        &CompanionConnection::connected, this, [this, link] { linkConnected(link); });
    platform::connectEntry("companion.linkLost", link->connection,
        &CompanionConnection::disconnected, this, [this, link] { linkLost(link); });
    link->connection->connectToHost(link->host, link->port);
}

void CompanionClient::retryLater(Link *link, int milliseconds)
{
    link->retry.invalidate();
    link->retryMilliseconds = milliseconds;
    // The timer takes seconds; dividing by 1000.0 keeps the fraction, so 500 gives 0.5 where
    // integer division would give 0.
    link->retry = platform::Timer::singleShot(
        milliseconds / 1000.0, [this, link] { open(link); }, this);
}

void CompanionClient::linkConnected(Link *link)
{
    // Reached only by attempts that connect; a failed one goes straight to linkLost(), and the
    // policy hears of no connection before it is asked for a delay.
    link->policy.connected();
    // Neither the session nor the connection owns the other, so the callbacks below hold guarded
    // pointers: with the other side gone, a reply is dropped and a busy check answers false.
    QPointer<CompanionConnection> connection = link->connection;
    link->session = new CompanionSession(
        [connection](const Reply &message) {
            if (connection)
                connection->send(message);
        },
        this, m_work);
    // The session reads no more trees than the connection's queue can take, and none while a
    // large reply is still being handed on.
    link->session->setSenderBusy([connection] {
        return connection && (connection->isPaused() || connection->isSendingInPieces());
    });
    // Tree reads held while a tree goes are replies Ocellan has not taken, when it reads nothing.
    QPointer<CompanionSession> reading = link->session;
    connection->setRepliesHeld([reading, connection] {
        return reading && connection && connection->isSendingInPieces()
            ? reading->treeReadsWaiting()
            : 0;
    });
    // The busy checks are only polled, so each needs a signal to wake the side that stopped:
    // readyForReplies here for the session, resumed below for the connection.
    platform::connectEntry("companion.senderReady", connection.data(),
        &CompanionConnection::readyForReplies, link->session.data(),
        &CompanionSession::senderReady);
    platform::connectEntry("companion.receive", connection.data(),
        &CompanionConnection::messageReceived, link->session.data(), &CompanionSession::receive);
    // The connection hands on no message while the session holds some for want of time.
    QPointer<CompanionSession> session = link->session;
    connection->setReceiverBusy([session] { return session && session->isHolding(); });
    platform::connectEntry("companion.receiverReady", link->session.data(),
        &CompanionSession::resumed, connection.data(), &CompanionConnection::receiverReady);
    // Started last, when replies, requests and both busy checks are wired up.
    link->session->start();
}

// Leaves selection mode with the session and tries again later.
void CompanionClient::linkLost(Link *link)
{
    // There is no session when the attempt failed before connecting.
    if (link->session)
        link->session->end();
    link->session = nullptr;
    // The connection reports its loss once, even when the socket signals both an error and a
    // disconnect, so one loss takes one delay from the policy.
    retryLater(link, link->policy.nextDelay());
}

} // namespace companion
