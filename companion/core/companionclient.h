#pragma once

#include "companion/core/peerwork.h"
#include "companion/core/reconnectpolicy.h"
#include "platform/bonjourbrowser.h"
#include "platform/timer.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// Finds Ocellan and keeps the companion connected to it: it browses Bonjour for
// "_ocellan._tcp" (or OCELLAN_SERVICE_TYPE: wire::serviceTypeInUse) and connects to every Ocellan
// it resolves, the one on this machine first, or connects only to OCELLAN_ADDRESS=host:port when
// that is set. An Ocellan on another machine is served only when the user allows it. At most
// maxLinks services are linked at once; the others found wait, a bounded number of them, for a
// link to go. Each connection gets a session of its own, and all the sessions draw on one
// allowance of the host's time (PeerWork); a lost connection is retried with growing delays
// (ReconnectPolicy), longer ones after sessions that Ocellan ended at once. Created once per
// process by the library's start-up, as a child of the application object.
namespace companion {

class CompanionConnection;
class CompanionSession;

class CompanionClient : public QObject
{
    Q_OBJECT

public:
    // The services linked at once. A person runs one Ocellan, seldom two or three (an older
    // build beside a newer one, another machine's where that is allowed); each link costs the
    // host a socket, a session and the work of its requests, and Bonjour may find any number of
    // services, not all of them Ocellan: four is room for the person's with one to spare.
    static constexpr std::size_t maxLinks = 4;
    // Services found past that, remembered until a link goes; more are not remembered.
    static constexpr std::size_t maxWaitingServices = 64;

    explicit CompanionClient(QObject *parent = nullptr);
    ~CompanionClient() override;

    // Starts discovery, or the direct connection the environment asks for.
    void start();
    // Connects to one Ocellan and keeps reconnecting to it.
    void connectTo(const QString &host, quint16 port);

    // The clock and delays of reconnecting, for the links made from now on.
    void setReconnectTiming(ReconnectPolicy::Clock clock, ReconnectPolicy::Delays delays);
    // "host:port" or "[v6-address]:port"; false for anything else.
    static bool parseAddress(const QString &text, QString *host, quint16 *port);
    // Whether the host names this machine: "localhost", a loopback address or one of this
    // machine's own addresses.
    static bool isLocalHost(const QString &host);
    // Whether the user lets the companion serve an Ocellan on another machine: the
    // environment variable OCELLAN_ALLOW_REMOTE=1, or the setting "allowRemoteOcellan" of
    // "Ocellan/Companion".
    static bool isRemoteAllowed();

    qsizetype sessionCount() const;
    qsizetype linkCount() const { return qsizetype(m_links.size()); }
    qsizetype waitingServiceCount() const { return qsizetype(m_waitingServices.size()); }
    // The host's time all the sessions draw on.
    PeerWork &peerWork() { return *m_work; }
    // The delay of each link's pending retry in milliseconds, -1 for a link not waiting.
    QList<int> retryDelays() const;

private:
    struct Link;

    void serviceResolved(const platform::BonjourService &service);
    void serviceRemoved(const platform::BonjourService &service);
    // Links the service unless it is linked already (or it waits, when the links are full).
    void linkService(const platform::BonjourService &service);
    void open(Link *link);
    // Opens the link again after the delay, instead of any retry it waited for.
    void retryLater(Link *link, int milliseconds);
    void linkConnected(Link *link);
    void linkLost(Link *link);

    std::vector<std::unique_ptr<Link>> m_links;
    std::vector<platform::BonjourService> m_waitingServices;
    std::shared_ptr<PeerWork> m_work = std::make_shared<PeerWork>();
    platform::BonjourBrowser *m_browser = nullptr;
    platform::Timer m_browseRetry;
    ReconnectPolicy::Clock m_reconnectClock;
    ReconnectPolicy::Delays m_reconnectDelays;
};

} // namespace companion
