/*
 * Plays a peer that sends forged or out-of-range optional values, and checks that each is dropped,
 * held to a range or shortened while the connection stays up. init connects the peer to a service
 * and waits for the first information and the first tree, so a test starts from a loaded
 * interface. A test then sends its forgery and calls waitForSentinel, which uses the order of
 * messages to know that the forgery has been handled. Only then do the shell's counters and the
 * server's components show the outcome. Most of the forged trees and answers concern component 4,
 * a child of view 3.
 */
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "editors/dateformatsyntax.h"
#include "inspector/inspectorproperty.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"
#include "support/testkit/ownconnection.h"
#include "support/testkit/testpaths.h"
#include "testpeer/peer.h"

#include <QTest>

#include <memory>

// A peer that forges the optional keys of the contract: parents, process ids, snapshot
// scales, layout flags, refusals of edits and picks. Each forgery is ignored or read as
// nothing, the connection goes on, and the shell hears of nothing that did not happen.
namespace {

// Turns the callbacks into counters, so a test can tell that something was reported once, or not
// at all. The server is kept after a disconnect, which is only counted, so its state can still be
// read.
class Shell : public QObject, public PZServiceDelegate, public PZInterfaceServerDelegate
{
public:
    std::unique_ptr<PZInterfaceServer> server;
    int infos = 0, refreshes = 0, picks = 0, refusals = 0, disconnects = 0;
    PZEditRefusal lastRefusal;

    void serviceDidConnectServer(PZService *service, PZServer *connected) override
    {
        // A connection the helper turns down gets no interface server, so it cannot replace the
        // one under test.
        if (!testkit::keepsOwnConnection(connected, service->port()))
            return;
        server = std::make_unique<PZInterfaceServer>(connected);
        server->setDelegate(this);
    }
    void interfaceServerDidGetInfo(PZInterfaceServer *) override { ++infos; }
    void interfaceServerDidEncounterError(PZInterfaceServer *, const platform::Error &) override { }
    void interfaceServerDidRefreshInterface(PZInterfaceServer *) override { ++refreshes; }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *) override
    {
        ++picks;
    }
    void interfaceServerDidChangeValueForKey(PZInterfaceServer *, const QString &,
        const QVariantMap &, PZInterfaceComponent *, quint64) override
    { }
    void interfaceServerDidRefuseValueForKey(PZInterfaceServer *, const QString &,
        const QVariantMap &, PZInterfaceComponent *, quint64, const PZEditRefusal &why) override
    {
        ++refusals;
        lastRefusal = why;
    }
    void interfaceServerDidDisconnect(PZInterfaceServer *) override { ++disconnects; }
};

// Each value is one row of attack_data and is handled in the switch of attack(), where related
// values share a case. A new value needs both.
enum class Attack {
    ParentNotInTree,
    ParentIsItself,
    ParentAsText,
    LayoutFlagAsText,
    ScaleNotANumber,
    ScaleZero,
    ScaleHuge,
    ScaleNegative,
    RefusalOfEditNeverSent,
    RefusalNamingAnotherComponent,
    RefusalWithoutText,
    RefusalRepeated,
    RefusalOfAnUnknownKindWithoutText,
    RefusalWithAHugeDetail,
    PicksOfUnknownComponents,
};

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// A complete get-components answer with two components: view 3 as the root and the given map as
// its child 4. The map must therefore carry index 4. Components are keyed by text, "3" and "4",
// while the lists refer to them by number.
QVariantMap tree(const QVariantMap &button)
{
    const QVariantMap view { { text("index"), 3 }, { text("class"), text("NSView") },
        { text("types"), QVariantList { text("NSView") } },
        { text("components"), QVariantList { 4 } } };
    return { { text("result"), text("get-components") },
        { text("rootComponents"), QVariantList { 3 } },
        { text("components"), QVariantMap { { text("3"), view }, { text("4"), button } } } };
}

// A well-formed button 4 plus one key of the test's choice, so that key is the only thing that can
// change the outcome.
QVariantMap buttonWith(const char *key, const QVariant &value)
{
    return { { text("index"), 4 }, { text("class"), text("NSButton") },
        { text("types"), QVariantList { text("NSButton"), text("NSView") } },
        { text(key), value } };
}

// The picture is a valid one and only the scale is forged, so a rejected scale can be told apart
// from a rejected picture.
QVariantMap image(const QVariant &scale)
{
    return { { text("result"), text("get-image") }, { text("component"), 4 },
        { text("image"), testpeer::Peer::snapshot() }, { text("scale"), scale } };
}

// The arguments are variants so that a row can send a value of the wrong type, such as the number
// 5 where the error text belongs.
QVariantMap refusal(const QVariant &component, const QVariant &serial, const QVariant &error)
{
    return { { text("result"), text("set-property") }, { text("component"), component },
        { text("key"), text("title") }, { text("serial"), serial }, { text("error"), error } };
}

// A refusal by kind, as a companion that says why by kind sends it.
QVariantMap refusalOfKind(quint64 serial, const QVariant &kind, const QVariant &detail)
{
    return { { text("result"), text("set-property") }, { text("component"), 4 },
        { text("key"), text("title") }, { text("serial"), serial }, { text("refusal"), kind },
        { text("detail"), detail } };
}

} // namespace

// Lets Attack be the type of a test data column. The macro has to stand at global scope, hence its
// place after the unnamed namespace closes.
Q_DECLARE_METATYPE(Attack)

class HostileOptionalKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void attack_data();
    void attack();
    void hugeDateFormatLeavesTheShellResponsive();
    void maskOutOfRange_data();
    void maskOutOfRange();

private:
    void waitForSentinel();
    // The serial of the last edit the peer received.
    quint64 lastSerial() const;

    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<PZService> m_service;
    std::unique_ptr<testpeer::Peer> m_peer;
    // Not reset between rows, because one test object serves them all; the sentinel names stay
    // unique throughout.
    int m_sentinels = 0;
};

void HostileOptionalKeysTest::init()
{
    PZInterfaceServer::setApplicationIdentifier(text("org.example.ocellan"));
    m_shell = std::make_unique<Shell>();
    m_service = std::make_unique<PZService>();
    m_service->setDelegate(m_shell.get());
    m_service->start();
    if (!m_service->isStarted())
        QSKIP("the listener cannot listen on this machine");
    m_peer = std::make_unique<testpeer::Peer>(*testpeer::Fixture::load(
        testkit::sourcePath(text("tests/connection/fixtures/peer-window.json"))));
    m_peer->connectToListener(text("127.0.0.1"), m_service->port());
    // The shell has its server by the time this count reaches 1, so the next line can use it.
    QTRY_COMPARE(m_shell->infos, 1);
    m_shell->server->refresh();
    // Component 4 has to be loaded before a row can edit it or request its image.
    QTRY_COMPARE(m_shell->refreshes, 1);
}

void HostileOptionalKeysTest::cleanup()
{
    // The peer goes first, then the server, which holds the shell as its delegate and so must be
    // gone before the shell. The service has the same delegate and also goes before it.
    m_peer.reset();
    m_shell->server.reset();
    m_service.reset();
    m_shell.reset();
}

// Messages arrive in order: once a resource list sent after the attack has been applied, the
// attack has been handled too.
void HostileOptionalKeysTest::waitForSentinel()
{
    // The name must be new each time: with a repeated one the comparison below would already hold
    // from the earlier list, and the wait would end before the attack was handled.
    const QString name = QStringLiteral("sentinel %1").arg(++m_sentinels);
    m_peer->sendMessage(QVariantMap { { text("result"), text("get-sound-resources") },
        { text("sound-resources"), QVariantList { name } } });
    QTRY_COMPARE(m_shell->server->interface()->soundResources(), QStringList { name });
}

quint64 HostileOptionalKeysTest::lastSerial() const
{
    // Walks from the newest message back, so the first match is the latest edit. When no edit has
    // arrived the result is 0, which attack() takes to mean that it must go on waiting.
    for (auto it = m_peer->received().crbegin(); it != m_peer->received().crend(); ++it) {
        if (it->value(text("command")) == text("set-property"))
            return platform::unsignedLongLongValue(it->value(text("serial")));
    }
    return 0;
}

void HostileOptionalKeysTest::attack_data()
{
    QTest::addColumn<Attack>("attack");
    QTest::newRow("parent not in the tree") << Attack::ParentNotInTree;
    QTest::newRow("parent is the component itself") << Attack::ParentIsItself;
    QTest::newRow("parent as text") << Attack::ParentAsText;
    QTest::newRow("layout flag as text") << Attack::LayoutFlagAsText;
    QTest::newRow("snapshot scale NaN") << Attack::ScaleNotANumber;
    QTest::newRow("snapshot scale 0") << Attack::ScaleZero;
    QTest::newRow("snapshot scale 1e9") << Attack::ScaleHuge;
    QTest::newRow("snapshot scale -2") << Attack::ScaleNegative;
    QTest::newRow("refusal of an edit never sent") << Attack::RefusalOfEditNeverSent;
    QTest::newRow("refusal naming another component") << Attack::RefusalNamingAnotherComponent;
    QTest::newRow("refusal without a reason") << Attack::RefusalWithoutText;
    QTest::newRow("the same refusal twice") << Attack::RefusalRepeated;
    QTest::newRow("refusal of a kind not known, without a reason")
        << Attack::RefusalOfAnUnknownKindWithoutText;
    QTest::newRow("refusal with a detail of 1 MiB on many lines") << Attack::RefusalWithAHugeDetail;
    QTest::newRow("500 picks of unknown components") << Attack::PicksOfUnknownComponents;
}

void HostileOptionalKeysTest::attack()
{
    QFETCH(Attack, attack);
    PZInterfaceServer *server = m_shell->server.get();
    // Looks the component up on every call, so a check made after a new tree sees what the server
    // holds then, not an object from the earlier tree.
    const auto button = [server] { return server->componentWithIndex(4); };
    int expectedRefusals = 0;

    switch (attack) {
    case Attack::ParentNotInTree:
    case Attack::ParentIsItself:
    case Attack::ParentAsText: {
        // 999 names no component, 4 is the button itself, and "3" is the view that really contains
        // it but given as text. The last shows that the type counts too: even the right index is
        // not taken from a string.
        const QVariant parent = attack == Attack::ParentNotInTree ? QVariant(999)
            : attack == Attack::ParentIsItself                    ? QVariant(4)
                                                                  : QVariant(text("3"));
        m_peer->sendMessage(tree(buttonWith("parent", parent)));
        waitForSentinel();
        QVERIFY(button());
        QCOMPARE(button()->parentComponent(), nullptr);
        // Nothing was made up for the index named.
        QCOMPARE(server->interfaceComponentsByIndex().size(), 2);
        break;
    }
    case Attack::LayoutFlagAsText:
        m_peer->sendMessage(tree(buttonWith("layoutManaged", text("YES"))));
        waitForSentinel();
        // The text "YES" must not be read as true; the flag stays off as if the key were absent.
        QVERIFY(!button()->isLayoutManaged());
        break;
    case Attack::ScaleNotANumber:
    case Attack::ScaleZero:
    case Attack::ScaleHuge:
    case Attack::ScaleNegative: {
        const double scale = attack == Attack::ScaleNotANumber ? qQNaN()
            : attack == Attack::ScaleZero                      ? 0.0
            : attack == Attack::ScaleHuge                      ? 1e9
                                                               : -2.0;
        // The snapshot answers a request, as a target's does.
        m_peer->holdAnswersTo({ text("get-image") });
        // The peer holds back its own answer, so the forged image is the one that meets this
        // request.
        server->fetchImage(4);
        m_peer->sendMessage(image(scale));
        waitForSentinel();
        const QImage shown = button()->componentImage();
        // The picture is kept and only its scale is discarded: NaN, 0, 1e9 and -2 all end as a
        // ratio of 1.0.
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.devicePixelRatio(), 1.0);
        break;
    }
    case Attack::RefusalOfEditNeverSent:
        // Component, key and text are all plausible, but no edit was made in this row, so serial
        // 12345 matches nothing and the refusal must not be reported.
        m_peer->sendMessage(refusal(4, 12345, text("no")));
        break;
    case Attack::RefusalNamingAnotherComponent:
    case Attack::RefusalWithoutText:
    case Attack::RefusalRepeated:
    case Attack::RefusalOfAnUnknownKindWithoutText:
    case Attack::RefusalWithAHugeDetail: {
        // Component 4 takes its title; the forged refusals follow its edit.
        platform::setValue(button().get(), text("Cancel"), text("title"));
        // The edit has to reach the peer first, since the forgeries below must carry its real
        // serial; with a wrong one they would be dropped for that reason alone.
        QTRY_VERIFY(lastSerial() != 0);
        const quint64 serial = lastSerial();
        if (attack == Attack::RefusalNamingAnotherComponent) {
            // The serial is right but the edit was made to component 4, so a refusal that names 6
            // must not count.
            m_peer->sendMessage(refusal(6, serial, text("no")));
        } else if (attack == Attack::RefusalWithoutText) {
            m_peer->sendMessage(refusal(4, serial, 5));
        } else if (attack == Attack::RefusalOfAnUnknownKindWithoutText) {
            // Neither the kind nor an error text gives a usable reason, and the detail alone does
            // not make up for it, so no refusal is expected.
            m_peer->sendMessage(refusalOfKind(serial, text("made-up"), text("detail")));
        } else if (attack == Attack::RefusalWithAHugeDetail) {
            // Two characters repeated 512 * 1024 times make 1,048,576. The kind is one the shell
            // accepts, so this refusal is reported and only its detail is cut down.
            m_peer->sendMessage(refusalOfKind(serial, text("bad-value"),
                QString::fromLatin1(QByteArray("x\n").repeated(512 * 1024))));
            expectedRefusals = 1;
            // lastRefusal is filled in by the callback, so its detail can be read only after the
            // count has moved.
            QTRY_COMPARE(m_shell->refusals, 1);
            // Shown on one line, a few words long.
            QVERIFY(m_shell->lastRefusal.detail.size() <= 201);
            QVERIFY(!m_shell->lastRefusal.detail.contains(u'\n'));
        } else {
            // The first refusal settles the edit, long text and all. The second carries the same
            // serial, finds no edit waiting for an answer and must not be counted, so the total is
            // 1 and not 2.
            m_peer->sendMessage(refusal(4, serial, text(QByteArray(10'000, 'x').constData())));
            m_peer->sendMessage(refusal(4, serial, text("again")));
            expectedRefusals = 1;
        }
        break;
    }
    case Attack::PicksOfUnknownComponents: {
        server->setSelectionMode(true);
        // Forgets the requests received so far, so the count of get-components below covers only
        // what the picks set off.
        m_peer->clearReceived();
        for (int i = 0; i < 500; ++i)
            m_peer->sendSelectedComponent(1000 + i);
        // Selection mode goes off once a pick has been handled, even though the component it
        // names, from 1000 to 1499, is unknown.
        QTRY_VERIFY(!server->selectionMode());
        waitForSentinel();
        // One tree at a time: one, or a few when the picks arrive in several reads, never one
        // per pick.
        QVERIFY(m_peer->receivedCommands().count(text("get-components")) <= 3);
        // The shell hears of a pick only with a component to show for it, and none of these
        // indexes ever gets one.
        QCOMPARE(m_shell->picks, 0);
        break;
    }
    }
    // For most refusal rows this is the first wait. Without it an expected count of 0 would pass
    // before the forged message had even arrived, and a second refusal could slip in after the
    // check. For the other rows it shows that the connection still carries messages.
    waitForSentinel();
    QCOMPARE(m_shell->refusals, expectedRefusals);
    QCOMPARE(m_shell->disconnects, 0);
    QVERIFY(server->isConnected());
}

// A date formatter whose format is 200,000 characters long: the inspector splits the format
// into tokens on the GUI thread on every change from the target, and the shell must go on
// answering. The split runs on the GUI thread as the format editor's does; the wait for the
// next message bounds it generously (no speed goal, only a freeze turned into a failure).
void HostileOptionalKeysTest::hugeDateFormatLeavesTheShellResponsive()
{
    // Four characters repeated 50,000 times give the 200,000.
    const QString format = QStringLiteral("y-M ").repeated(50'000);
    QVariantMap formatter
        = buttonWith("properties", QVariantMap { { text("dateFormat"), format } });
    // Replaces the button class that buttonWith filled in, so component 4 arrives as a date
    // formatter.
    formatter[text("class")] = text("NSDateFormatter");
    formatter[text("types")] = QVariantList { text("NSDateFormatter") };
    m_peer->sendMessage(tree(formatter));
    waitForSentinel();
    PZInterfaceComponent *component = m_shell->server->componentWithIndex(4).get();
    QVERIFY(component);
    const QString reported = platform::valueForKey(component, text("dateFormat")).toString();
    // The format must come through uncut, or the split below would be tried on less than the full
    // length.
    QCOMPARE(reported.size(), format.size());

    const PZTokenList tokens
        = PZDateFormatSyntax::forBehavior(PZDateFormatBehavior::Pattern).tokensForString(reported);
    // Each "y-M " splits into four tokens, the two fields and the two separators between them, so
    // 50,000 repeats give 200,000.
    QCOMPARE(tokens.size(), 200'000);
    waitForSentinel();
    QCOMPARE(m_shell->disconnects, 0);
    QVERIFY(m_shell->server->isConnected());
}

void HostileOptionalKeysTest::maskOutOfRange_data()
{
    QTest::addColumn<double>("mask");
    QTest::addColumn<bool>("widthSizable");

    // Values above the range are held to its upper end, where the width bit is set, so 1e300 and
    // infinity both expect true.
    QTest::newRow("1e300") << 1e300 << true;
    QTest::newRow("infinity") << qInf() << true;
    // NaN has no place in the range and reads as no bits set.
    QTest::newRow("NaN") << qQNaN() << false;
    // As a two's complement integer -1 would have every bit set. Held to the range it has none, so
    // the width bit must read as clear, and the same goes for -1e300.
    QTest::newRow("-1") << -1.0 << false;
    QTest::newRow("-1e300") << -1e300 << false;
}

// A peer that reports a bit mask as a floating-point number out of the mask's range: the
// inspector reads a bit of it (as the autoresizing and bit check box editors do) from the value
// held to the range, never from an undefined conversion.
void HostileOptionalKeysTest::maskOutOfRange()
{
    QFETCH(double, mask);
    QFETCH(bool, widthSizable);

    m_peer->sendMessage(
        tree(buttonWith("properties", QVariantMap { { text("autoresizingMask"), mask } })));
    waitForSentinel();
    PZInterfaceComponent *component = m_shell->server->componentWithIndex(4).get();
    QVERIFY(component);
    const QVariant reported = platform::valueForKey(component, text("autoresizingMask"));
    // The result is 1 or 0 for the bit, not the bit's own value, so the expected flag is converted
    // to a qint64 before the comparison.
    QCOMPARE(PZInspectorProperty::valueForValueBits(reported, 2), QVariant(qint64(widthSizable)));
    waitForSentinel();
    QCOMPARE(m_shell->disconnects, 0);
    QVERIFY(m_shell->server->isConnected());
}

QTEST_MAIN(HostileOptionalKeysTest)
#include "tst_hostileoptionalkeys.moc"
