/*
 * Drives real sample processes from outside and checks what their companion says on the wire. Each
 * test gets a new FakeOcellan and a new QProcess; startSample passes the fake's address through
 * the environment, and the sample then connects back by itself. Tests either send one command and
 * wait for its answer through ask, or write raw frames to control the exact bytes. The QTRY macros
 * run the event loop while they wait, so messages can arrive in the meantime. Liveness is judged
 * by the number of connections and the process state.
 */
#include "fakeocellan.h"
#include "platform/value.h"
#include "support/testkit/testpaths.h"
#include "wire/typesfactory.h"

#include "ocellan_version.h"

#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

// The index of the component whose view identifier (its objectName) is the name.
quint64 componentNamed(const QVariantMap &tree, const QString &name)
{
    // Iterating a QVariantMap yields its values, so the keys are not seen here and the index is
    // read from the entry itself.
    for (const QVariant &entry : tree) {
        const QVariantMap component = entry.toMap();
        if (component.value(text("properties")).toMap().value(text("identifier")) == name)
            return component.value(text("index")).toULongLong();
    }
    // Zero stands for "not found"; callers pass the result to QVERIFY, which fails on it.
    return 0;
}

// The sample application, carrying the companion, against a fake Ocellan on loopback.
class CompanionWireTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, so no process, connection
    // count or received message carries over.
    void init();
    void cleanup();
    void answersLikeOcellanExpects();
    void survivesMalformedFrames();
    void editOfSixtyFiveComponentsIsAnsweredOnOneConnection();
    void reconnectsAfterAnUntrustworthyStream();
    void sampleWithoutCompanionStaysSilent();

private:
    void startSample(const char *executable);
    QVariantMap ask(const QVariantMap &message, const char *result);

    FakeOcellan *m_ocellan = nullptr;
    QProcess *m_sample = nullptr;
};

void CompanionWireTest::init()
{
    m_ocellan = new FakeOcellan;
    m_sample = new QProcess;
}

void CompanionWireTest::cleanup()
{
    // The process is ended and reaped before the fake is deleted, so the sample never outlives the
    // server it talks to.
    m_sample->kill();
    m_sample->waitForFinished();
    delete m_sample;
    delete m_ocellan;
}

void CompanionWireTest::startSample(const char *executable)
{
    const QString path = testkit::binaryPath(QStringLiteral("companion/") + text(executable));
    // setProcessEnvironment replaces the whole environment, so the copy starts from the inherited
    // one and only adds to it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(text("OCELLAN_ADDRESS"), m_ocellan->address());
    // The offscreen platform lets the sample create its windows on a machine without a display.
    environment.insert(text("QT_QPA_PLATFORM"), text("offscreen"));
    m_sample->setProcessEnvironment(environment);
    // The sample's stderr goes straight to the test's own, which makes its warnings visible beside
    // a failure.
    m_sample->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sample->start(path, {});
    QVERIFY2(m_sample->waitForStarted(), qPrintable(path));
}

QVariantMap CompanionWireTest::ask(const QVariantMap &message, const char *result)
{
    // Remembers how many messages are already there, so an older answer with the same result name
    // cannot be taken for the new one. With 3 received, the search starts at position 3.
    const qsizetype from = m_ocellan->received().size();
    m_ocellan->send(message);
    // On failure the QTRY macro executes a plain return, which would not compile in a function
    // returning a map; the lambda gives it a void scope. After a timeout, control still reaches
    // the return below.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!m_ocellan->result(text(result), from).isEmpty(), 20000); }();
    return m_ocellan->result(text(result), from);
}

void CompanionWireTest::answersLikeOcellanExpects()
{
    startSample("ocellan-sample");
    QTRY_VERIFY_WITH_TIMEOUT(!m_ocellan->received().isEmpty(), 20000);
    // This message comes without any command having been sent: the sample introduces itself on
    // connecting.
    const QVariantMap info = m_ocellan->received().first();
    QCOMPARE(info.value(text("result")), text("get-info"));
    QCOMPARE(info.value(text("version")), text(OCELLAN_SHORT_VERSION));
    QCOMPARE(info.value(text("bundleIdentifier")), text("org.ocellan.sample"));
    QCOMPARE(info.value(text("bundleName")), text("Ocellan Sample"));

    m_ocellan->send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    const QVariantMap tree
        = ask(command("get-components"), "get-components").value(text("components")).toMap();
    const quint64 button = componentNamed(tree, text("pushButton"));
    QVERIFY(button);
    const QVariantMap buttonEntry = tree.value(QString::number(button)).toMap();
    // The order matters in this comparison: the list runs from the most derived class to the base.
    QCOMPARE(buttonEntry.value(text("types")),
        QVariant(QVariantList { text("NSButton"), text("NSControl"), text("NSView") }));
    QVERIFY(componentNamed(tree, text("tableView")));
    QVERIFY(componentNamed(tree, text("outlineView")));

    // No answer is awaited here. The get-properties that follows on the same connection shows
    // whether the new title took effect.
    m_ocellan->send(command("set-property",
        { { text("component"), button }, { text("key"), text("title") },
            { text("value"), text("Pressed") } }));
    const QVariantMap properties
        = ask(command("get-properties", { { text("component"), button } }), "get-properties");
    QCOMPARE(properties.value(text("component")).toULongLong(), button);
    QCOMPARE(properties.value(text("properties")).toMap().value(text("title")), text("Pressed"));

    const QVariantMap image
        = ask(command("get-image", { { text("component"), button } }), "get-image");
    // The first four bytes of the PNG signature. The hex escape ends before P, which is not a hex
    // digit.
    QVERIFY(image.value(text("image")).toByteArray().startsWith("\x89PNG"));
    const QVariantMap images = ask(command("get-image-resources"), "get-image-resources");
    // Only the type is compared, so an empty list passes too.
    QCOMPARE(images.value(text("image-resources")).typeId(), QMetaType::QVariantList);
}

void CompanionWireTest::survivesMalformedFrames()
{
    startSample("ocellan-sample");
    QTRY_VERIFY_WITH_TIMEOUT(m_ocellan->isConnected(), 20000);
    // A well-formed frame around a payload that cannot be decoded; the cases after it decode but
    // carry unexpected content.
    m_ocellan->sendRaw(wire::encodeFrame("this is no archive"));
    m_ocellan->send(command("no-such-command"));
    // The component is given as a string where the other tests send a number.
    m_ocellan->send(command("get-properties", { { text("component"), text("1") } }));
    m_ocellan->send(QVariantMap { { text("result"), text("get-info") } });
    // A list as the root instead of a dictionary.
    m_ocellan->sendRaw(wire::encodeFrame(platform::archivedData(QVariantList { 1, 2 })));
    m_ocellan->send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    // An answer here shows that the bad messages before it were passed over and later ones are
    // still handled.
    const QVariantMap tree = ask(command("get-components"), "get-components");
    QVERIFY(!tree.value(text("components")).toMap().isEmpty());
    // Still one connection, so the companion did not recover by dropping the link and connecting
    // again.
    QCOMPARE(m_ocellan->connections(), 1);
    QCOMPARE(m_sample->state(), QProcess::Running);
}

// One change applied to 65 selected components: Ocellan writes set-property, get-properties
// and get-image for each, back to back, and reads every answer as it comes.
void CompanionWireTest::editOfSixtyFiveComponentsIsAnsweredOnOneConnection()
{
    startSample("ocellan-sample");
    QTRY_VERIFY_WITH_TIMEOUT(m_ocellan->isConnected(), 20000);
    m_ocellan->send(command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
    const QVariantMap tree
        = ask(command("get-components"), "get-components").value(text("components")).toMap();
    // Every component once, then again from the first, up to 65.
    const QStringList indexes = tree.keys();
    QVERIFY(!indexes.isEmpty());

    const qsizetype from = m_ocellan->received().size();
    QByteArray edit;
    for (int i = 0; i < 65; ++i) {
        // The map keys are the indexes as decimal text. With 10 components, i = 64 picks position
        // 4, so some are edited repeatedly.
        const quint64 component = indexes.at(i % indexes.size()).toULongLong();
        edit += wire::encodeMessage(command("set-property",
            { { text("component"), component }, { text("key"), text("toolTip") },
                { text("value"), text("Edited") } }));
        edit
            += wire::encodeMessage(command("get-properties", { { text("component"), component } }));
        edit += wire::encodeMessage(command("get-image", { { text("component"), component } }));
    }
    // All 195 messages go out in one write, so the companion has to split them from a continuous
    // stream.
    m_ocellan->sendRaw(edit);
    // Counts only messages received after the edit began, leaving out the earlier get-info and
    // get-components answers.
    const auto answers = [&](const char *result) {
        return std::count_if(m_ocellan->received().begin() + from, m_ocellan->received().end(),
            [result](const QVariantMap &message) {
                return message.value(text("result")) == text(result);
            });
    };
    // get-image is the last command of each triple, so once 65 images are in, the property answers
    // are compared without further waiting.
    QTRY_COMPARE_WITH_TIMEOUT(answers("get-image"), 65, 60000);
    QCOMPARE(answers("get-properties"), 65);
    QCOMPARE(m_ocellan->connections(), 1);
    QCOMPARE(m_sample->state(), QProcess::Running);
}

void CompanionWireTest::reconnectsAfterAnUntrustworthyStream()
{
    startSample("ocellan-sample");
    QTRY_VERIFY_WITH_TIMEOUT(m_ocellan->isConnected(), 20000);
    // The first "get-info" is written from the connection's thread; a connection closed
    // before that drops it.
    QTRY_COMPARE_WITH_TIMEOUT(m_ocellan->received().size(), 1, 20000);
    // A header announcing a terabyte: the companion must not try to read it.
    m_ocellan->sendRaw(wire::frameHeader(quint64(1) << 40));
    // The count goes from 1 to 2 when the companion gives up the stream and connects anew, and a
    // second get-info follows on the new connection.
    QTRY_VERIFY_WITH_TIMEOUT(m_ocellan->connections() == 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_ocellan->received().size(), 2, 20000);
    QCOMPARE(m_ocellan->received().last().value(text("result")), text("get-info"));
    QCOMPARE(m_sample->state(), QProcess::Running);
}

void CompanionWireTest::sampleWithoutCompanionStaysSilent()
{
    startSample("ocellan-sample-plain");
    // The plain sample is the one to attach to: it runs, but nothing connects. Seeing the
    // linked sample connect in the same time shows the wait was long enough.
    FakeOcellan linked;
    // Declared after the fake it connects to, so on an early return from a failed check it is
    // destroyed, and its process ended, first.
    QProcess withCompanion;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(text("OCELLAN_ADDRESS"), linked.address());
    environment.insert(text("QT_QPA_PLATFORM"), text("offscreen"));
    withCompanion.setProcessEnvironment(environment);
    withCompanion.start(testkit::binaryPath(QStringLiteral("companion/ocellan-sample")), {});
    QTRY_VERIFY_WITH_TIMEOUT(linked.connections() == 1, 20000);
    // Checked only after the linked sample has connected; earlier, a zero would prove nothing.
    QCOMPARE(m_ocellan->connections(), 0);
    QCOMPARE(m_sample->state(), QProcess::Running);
    withCompanion.kill();
    withCompanion.waitForFinished();
}

} // namespace

// The test process needs an event loop but no GUI; only the samples it starts have windows.
QTEST_GUILESS_MAIN(CompanionWireTest)
#include "tst_companionwire.moc"
