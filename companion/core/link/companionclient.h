#pragma once

#include "companion/core/admission/peerwork.h"
#include "companion/core/link/reconnectpolicy.h"
#include "platform/bonjourbrowser.h"
#include "platform/guard.h"
#include "platform/logbudget.h"
#include "platform/timer.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// Finds Ocellan and keeps the companion connected to it: it browses Bonjour for
// "_ocellan._tcp" (or OCELLAN_SERVICE_TYPE: wire::serviceTypeInUse) and links to the Ocellans it
// resolves, those on this machine first, or connects only to OCELLAN_ADDRESS=host:port when that
// is set. An Ocellan on another machine is served only when the user allows it.
//
// Anyone may announce a service, so a place goes only to an Ocellan that answers: at most
// maxLinks services are linked, a link being one whose Ocellan has sent its first message. The
// services found wait in one line, a bounded number of them, and are tried from its front, a few
// at a time: one that cannot be reached, or has not answered within answerMilliseconds while
// another waits to be tried, goes to the back, to be tried again after the growing delays of
// ReconnectPolicy; so does a link that ends. A withdrawn service leaves the line at once. Past
// the line's bound a newcomer takes the place of one that has been tried and has not answered,
// and where none has, Bonjour is asked again later for what was not remembered.
//
// Each connection gets a session of its own, and all the sessions draw on one allowance of the
// host's time (PeerWork). Created once per process by the library's start-up, as a child of the
// application object.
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
    // Services found and not linked, remembered in the line.
    static constexpr std::size_t maxWaitingServices = 64;
    // The services tried at once. Ocellan answers as soon as it takes the connection; a service
    // that takes it and says nothing holds a try for answerMilliseconds: 64 such services
    // announced before the person's Ocellan keep it waiting two rounds of that.
    static constexpr std::size_t maxTries = 32;
    static constexpr int answerMilliseconds = 2'000;

    explicit CompanionClient(QObject *parent = nullptr);
    ~CompanionClient() override;

    // Starts discovery, or the direct connection the environment asks for.
    void start();
    // Connects to one Ocellan and keeps reconnecting to it: a link outside the line, never given
    // up for another.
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
    // The links whose Ocellan has answered.
    qsizetype linkCount() const;
    // The services found that are not linked: being tried, or waiting in the line.
    qsizetype waitingServiceCount() const;
    // The host's time all the sessions draw on.
    PeerWork &peerWork() { return *m_work; }
    // The delay of each link's pending retry in milliseconds, -1 for a link not waiting.
    QList<int> retryDelays() const;

private:
    // A service waits in the line (or for its retry), is being tried, or is linked.
    enum class LinkState { Waiting, Trying, Linked };
    struct Link;

    void serviceResolved(const platform::BonjourService &service);
    void serviceRemoved(const platform::BonjourService &service);
    // Puts the service in the line unless it is there already.
    void lineUp(const platform::BonjourService &service);
    // Makes room in the full line for a newcomer; false where none can be made.
    bool makeRoomInLine();
    // Tries the services at the front of the line while there are places and tries to spare,
    // giving up tries that have had their time for them.
    void fillPlaces();
    Link *nextInLine() const;
    Link *overdueTry() const;
    std::size_t countOf(LinkState state) const;
    void open(Link *link);
    // Opens the link again after the delay, instead of any retry it waited for.
    void retryLater(Link *link, int milliseconds);
    // Sends the link to the back of the line, to be tried after the delay.
    void sendToBack(Link *link, int milliseconds);
    // Ends the link's connection and session, without the link hearing of it.
    void closeLink(Link *link);
    void linkConnected(Link *link);
    void linkAnswered(Link *link);
    void linkLost(Link *link);
    // The link of the connection, if it is still one.
    Link *linkOf(const CompanionConnection *connection) const;
    // The names of the linked services, for the log.
    QString linkedNames() const;
    // Says in the log that the service waits for a place, and which are linked.
    void logWaiting(const Link *link);

    std::vector<std::unique_ptr<Link>> m_links;
    // The turns handed out in the line; the lowest waiting goes first.
    quint64 m_turns = 0;
    // Services were found that the line could not remember: Bonjour is asked again later.
    platform::Timer m_browseAgain;
    bool m_missedServices = false;
    // Places are being filled: what that runs (a connection that fails at once) leaves it to the
    // filling under way.
    platform::Guard m_filling;
    platform::LogBudget m_lineLog { 20, 1 };
    std::shared_ptr<PeerWork> m_work = std::make_shared<PeerWork>();
    platform::BonjourBrowser *m_browser = nullptr;
    platform::Timer m_browseRetry;
    ReconnectPolicy::Clock m_reconnectClock;
    ReconnectPolicy::Delays m_reconnectDelays;
};

} // namespace companion
