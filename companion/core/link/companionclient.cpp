#include "companion/core/link/companionclient.h"

#include "companion/core/base/companionlog.h"
#include "companion/core/base/diagnostic.h"
#include "companion/core/link/companionconnection.h"
#include "companion/core/link/companionsession.h"
#include "platform/connectentry.h"
#include "platform/dispatch.h"
#include "wire/names.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSettings>

#include <algorithm>
#include <iterator>
#include <utility>

namespace companion {

namespace {

constexpr int browseRetryMilliseconds = 10'000;
// A service on another machine waits this long, so that the one on this machine, resolved
// at about the same time, connects first.
constexpr int remoteDelayMilliseconds = 500;

} // namespace

// One Ocellan to stay connected to, or to try.
struct CompanionClient::Link
{
    QString name; // the Bonjour service name; empty for a direct address
    QString host;
    quint16 port = 0;
    bool local = true;
    LinkState state = LinkState::Waiting;
    // Waiting, and its delay has passed: it may be tried.
    bool due = false;
    // Tried at least once: it may leave a full line for a newcomer.
    bool tried = false;
    // Tried, and has had its time to answer.
    bool overdue = false;
    // Its turn in the line: the lowest waiting goes first.
    quint64 turn = 0;
    CompanionConnection *connection = nullptr;
    QPointer<CompanionSession> session;
    // The link's part of the host's time, kept from one connection to the next.
    std::shared_ptr<PeerWork::Share> share;
    // The pending retry and its delay; the timers refer to the link, so they go with it.
    platform::Timer retry;
    int retryMilliseconds = -1;
    platform::Timer answerDeadline;
    ReconnectPolicy policy;

    bool isDirect() const { return name.isEmpty(); }
    ~Link()
    {
        retry.invalidate();
        answerDeadline.invalidate();
    }
};

CompanionClient::CompanionClient(QObject *parent)
    : QObject(parent)
{ }

CompanionClient::~CompanionClient()
{
    for (const auto &link : m_links)
        delete link->session.data();
}

void CompanionClient::setReconnectTiming(
    ReconnectPolicy::Clock clock, ReconnectPolicy::Delays delays)
{
    m_reconnectClock = std::move(clock);
    m_reconnectDelays = delays;
}

QList<int> CompanionClient::retryDelays() const
{
    QList<int> delays;
    for (const auto &link : m_links)
        delays.append(link->retry.isValid() ? link->retryMilliseconds : -1);
    return delays;
}

bool CompanionClient::parseAddress(const QString &text, QString *host, quint16 *port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    QString hostPart = text.left(colon);
    if (hostPart.startsWith(u'[') && hostPart.endsWith(u']'))
        hostPart = hostPart.mid(1, hostPart.size() - 2);
    else if (hostPart.contains(u':'))
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number == 0 || number > 65535 || hostPart.isEmpty())
        return false;
    *host = hostPart;
    *port = quint16(number);
    return true;
}

bool CompanionClient::isLocalHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    if (address.isLoopback())
        return true;
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.begin(), own.end(),
        [&](const QHostAddress &ownAddress) { return ownAddress.isEqual(address); });
}

bool CompanionClient::isRemoteAllowed()
{
    if (qEnvironmentVariable("OCELLAN_ALLOW_REMOTE") == u"1")
        return true;
    const QSettings settings(QStringLiteral("Ocellan"), QStringLiteral("Companion"));
    return settings.value(QStringLiteral("allowRemoteOcellan")).toBool();
}

qsizetype CompanionClient::sessionCount() const
{
    return std::count_if(
        m_links.begin(), m_links.end(), [](const auto &link) { return !link->session.isNull(); });
}

qsizetype CompanionClient::linkCount() const
{
    return qsizetype(countOf(LinkState::Linked));
}

qsizetype CompanionClient::waitingServiceCount() const
{
    return std::count_if(m_links.begin(), m_links.end(),
        [](const auto &link) { return !link->isDirect() && link->state != LinkState::Linked; });
}

std::size_t CompanionClient::countOf(LinkState state) const
{
    return std::size_t(std::count_if(m_links.begin(), m_links.end(),
        [state](const auto &link) { return link->state == state; }));
}

void CompanionClient::start()
{
    const QString address = qEnvironmentVariable("OCELLAN_ADDRESS");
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
    platform::connectEntry("companion.serviceResolved", m_browser,
        &platform::BonjourBrowser::serviceResolved, this, &CompanionClient::serviceResolved);
    platform::connectEntry("companion.serviceRemoved", m_browser,
        &platform::BonjourBrowser::serviceRemoved, this, &CompanionClient::serviceRemoved);
    platform::connectEntry("companion.browseFailed", m_browser, &platform::BonjourBrowser::failed,
        this, [this](const platform::Error &error) {
            PZLog(companionLog,
                QStringLiteral("Cannot look for Ocellan: %1").arg(error.localizedDescription()));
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
    link->host = host;
    link->port = port;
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
    if (!local && !isRemoteAllowed()) {
        PZDebugLog(companionLog,
            QStringLiteral("Not connecting to the Ocellan on another machine at %1: "
                           "remote connections are off")
                .arg(service.address.toString()));
        return;
    }
    lineUp(service);
}

void CompanionClient::lineUp(const platform::BonjourService &service)
{
    if (std::any_of(m_links.begin(), m_links.end(), [&](const auto &link) {
            return link->name == service.name && link->port == service.port;
        }))
        return;
    if (std::size_t(waitingServiceCount()) >= maxWaitingServices && !makeRoomInLine()) {
        if (!std::exchange(m_missedServices, true))
            PZLog(companionLog,
                QStringLiteral("Not remembering the Ocellan \"%1\" for now: %2 services wait to "
                               "be tried; Bonjour is asked again later")
                    .arg(shortPeerText(service.name, 100))
                    .arg(waitingServiceCount()));
        if (!m_browseAgain.isValid() && m_browser)
            m_browseAgain = platform::Timer::singleShot(
                answerMilliseconds / 1000.0,
                [this] {
                    m_missedServices = false;
                    m_browser->browse(wire::serviceTypeInUse());
                },
                this);
        return;
    }
    auto link = std::make_unique<Link>();
    link->policy = ReconnectPolicy(m_reconnectClock, m_reconnectDelays);
    link->name = service.name;
    link->host = service.address.toString();
    link->port = service.port;
    link->local = service.isLocal || isLocalHost(link->host);
    link->turn = ++m_turns;
    Link *raw = link.get();
    m_links.push_back(std::move(link));
    if (countOf(LinkState::Linked) >= maxLinks)
        logWaiting(raw);
    if (raw->local) {
        raw->due = true;
        fillPlaces();
    } else {
        retryLater(raw, remoteDelayMilliseconds);
    }
}

// The one at the back of the line among those tried: a newcomer not yet tried may be an Ocellan
// that answers.
bool CompanionClient::makeRoomInLine()
{
    Link *leaving = nullptr;
    for (const auto &link : m_links) {
        if (!link->isDirect() && link->state == LinkState::Waiting && link->tried
            && (!leaving || link->turn > leaving->turn))
            leaving = link.get();
    }
    if (!leaving)
        return false;
    closeLink(leaving);
    std::erase_if(m_links, [leaving](const auto &link) { return link.get() == leaving; });
    return true;
}

// The links of the service go, all at once, and their places are given at once. They are taken
// out of the list before they are closed, so that nothing their closing runs finds them.
void CompanionClient::serviceRemoved(const platform::BonjourService &service)
{
    const auto gone = std::stable_partition(m_links.begin(), m_links.end(),
        [&](const auto &link) { return link->isDirect() || link->name != service.name; });
    std::vector<std::unique_ptr<Link>> removed;
    std::move(gone, m_links.end(), std::back_inserter(removed));
    m_links.erase(gone, m_links.end());
    for (const auto &link : removed)
        closeLink(link.get());
    fillPlaces();
}

void CompanionClient::fillPlaces()
{
    if (m_filling.isLocked())
        return;
    const platform::GuardLocker filling(m_filling);
    while (countOf(LinkState::Linked) < maxLinks) {
        Link *next = nextInLine();
        if (!next)
            return;
        if (std::count_if(m_links.begin(), m_links.end(),
                [](const auto &link) {
                    return !link->isDirect() && link->state == LinkState::Trying;
                })
            >= qsizetype(maxTries)) {
            Link *overdue = overdueTry();
            if (!overdue)
                return;
            PZLogWithin(companionLog, m_lineLog,
                QStringLiteral("The Ocellan \"%1\" has not answered within %2 s: it goes to "
                               "the back of the line")
                    .arg(shortPeerText(overdue->name, 100))
                    .arg(answerMilliseconds / 1000));
            closeLink(overdue);
            sendToBack(overdue, overdue->policy.nextDelay());
        }
        open(next);
    }
}

// Those on this machine first, then by their turn.
CompanionClient::Link *CompanionClient::nextInLine() const
{
    Link *next = nullptr;
    for (const auto &link : m_links) {
        if (link->isDirect() || link->state != LinkState::Waiting || !link->due)
            continue;
        if (!next || std::pair(!link->local, link->turn) < std::pair(!next->local, next->turn))
            next = link.get();
    }
    return next;
}

CompanionClient::Link *CompanionClient::overdueTry() const
{
    for (const auto &link : m_links) {
        if (!link->isDirect() && link->state == LinkState::Trying && link->overdue)
            return link.get();
    }
    return nullptr;
}

CompanionClient::Link *CompanionClient::linkOf(const CompanionConnection *connection) const
{
    if (!connection)
        return nullptr;
    const auto found = std::find_if(m_links.begin(), m_links.end(),
        [connection](const auto &link) { return link->connection == connection; });
    return found == m_links.end() ? nullptr : found->get();
}

QString CompanionClient::linkedNames() const
{
    QStringList names;
    for (const auto &link : m_links) {
        if (link->state == LinkState::Linked)
            names.append(QStringLiteral("\"%1\"").arg(
                link->isDirect() ? link->host : shortPeerText(link->name, 100)));
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

void CompanionClient::logWaiting(const Link *link)
{
    PZLogWithin(companionLog, m_lineLog,
        QStringLiteral("Not linking to the Ocellan \"%1\" yet: linked to %2; %3 wait")
            .arg(shortPeerText(link->name, 100), linkedNames())
            .arg(waitingServiceCount()));
}

void CompanionClient::open(Link *link)
{
    closeLink(link);
    link->state = LinkState::Trying;
    link->tried = true;
    link->overdue = false;
    link->due = false;
    link->connection = new CompanionConnection(this);
    platform::connectEntry("companion.linkConnected", link->connection,
        &CompanionConnection::connected, this, [this, link] { linkConnected(link); });
    platform::connectEntry("companion.linkLost", link->connection,
        &CompanionConnection::disconnected, this, [this, link] { linkLost(link); });
    platform::connectEntry("companion.linkAnswered", link->connection,
        &CompanionConnection::messageReceived, this, [this, link] { linkAnswered(link); });
    if (!link->isDirect())
        link->answerDeadline = platform::Timer::singleShot(
            answerMilliseconds / 1000.0,
            [this, link] {
                link->overdue = true;
                fillPlaces();
            },
            this);
    link->connection->connectToHost(link->host, link->port);
}

void CompanionClient::closeLink(Link *link)
{
    link->answerDeadline.invalidate();
    if (link->session)
        link->session->end();
    link->session = nullptr;
    if (link->connection) {
        link->connection->disconnect(this);
        link->connection->deleteLater();
        link->connection = nullptr;
    }
}

void CompanionClient::retryLater(Link *link, int milliseconds)
{
    link->retry.invalidate();
    link->retryMilliseconds = milliseconds;
    link->retry = platform::Timer::singleShot(
        milliseconds / 1000.0,
        [this, link] {
            if (link->isDirect()) {
                open(link);
                return;
            }
            link->due = true;
            fillPlaces();
        },
        this);
}

void CompanionClient::sendToBack(Link *link, int milliseconds)
{
    link->state = LinkState::Waiting;
    link->due = false;
    link->turn = ++m_turns;
    retryLater(link, milliseconds);
}

void CompanionClient::linkConnected(Link *link)
{
    link->policy.connected();
    QPointer<CompanionConnection> connection = link->connection;
    if (!link->share)
        link->share = m_work->openShare();
    link->session = new CompanionSession(
        [connection](const Reply &message) {
            if (connection)
                connection->send(message);
        },
        this, m_work, link->share);
    // What the connection's queues spend for the peer is the link's too.
    connection->setWorkCharger(
        [share = link->share](std::chrono::nanoseconds spent) { share->charge(spent); });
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
    link->session->start();
}

// Ocellan's first message on the connection makes the link. One that answers after the places
// were taken meanwhile waits at the front of the line for the next; it is closed on a later turn,
// not within the delivery of its message.
void CompanionClient::linkAnswered(Link *link)
{
    if (link->state != LinkState::Trying)
        return;
    if (!link->isDirect() && countOf(LinkState::Linked) >= maxLinks) {
        platform::dispatchToMain(this, [this, connection = QPointer(link->connection)] {
            Link *late = linkOf(connection);
            if (!late || late->state != LinkState::Trying)
                return;
            closeLink(late);
            late->state = LinkState::Waiting;
            late->due = true;
            logWaiting(late);
        });
        return;
    }
    link->state = LinkState::Linked;
    link->answerDeadline.invalidate();
    PZLogWithin(companionLog, m_lineLog,
        QStringLiteral("Linked to the Ocellan \"%1\": linked to %2")
            .arg(link->isDirect() ? link->host : shortPeerText(link->name, 100), linkedNames()));
    if (countOf(LinkState::Linked) < maxLinks)
        return;
    // The places are taken: the services still tried wait at the front for the next.
    for (const auto &other : m_links) {
        if (!other->isDirect() && other->state == LinkState::Trying) {
            closeLink(other.get());
            other->state = LinkState::Waiting;
            other->due = true;
            logWaiting(other.get());
        }
    }
}

// Leaves selection mode with the session and tries again later; a service's place goes to the
// next in the line meanwhile.
void CompanionClient::linkLost(Link *link)
{
    closeLink(link);
    const int delay = link->policy.nextDelay();
    if (link->isDirect()) {
        link->state = LinkState::Waiting;
        retryLater(link, delay);
        return;
    }
    sendToBack(link, delay);
    fillPlaces();
}

} // namespace companion
