/*
 * Checks the debug lines the wire code logs when frames are encoded and read. Each test installs
 * record() as Qt's message handler, runs the wire code, puts the previous handler back and only
 * then checks what was collected in the shared list. cleanup() resets the filter rules and that
 * list between tests, so each test starts from the default state.
 */
#include "wire/messageframe.h"
#include "wire/messagereader.h"
#include "wire/messagewriter.h"
#include "wire/wirelog.h"

#include <QTest>

namespace {

QStringList traced;

// Drops whatever is not a debug message of the trace category, so unrelated Qt output cannot upset
// the line counts the tests compare.
void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "ocellan.wire.trace") == 0)
        traced.append(message);
}

QVariantMap message(const char *key, const QString &name)
{
    return { { QString::fromLatin1(key), name },
        { QStringLiteral("value"), QStringLiteral("hunter2-secret") } };
}

// With the trace asked for, each frame the wire writes or reads leaves one debug line with its
// command or result and its size, and nothing of its values.
class WireTraceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void framesAreTracedWhenAskedFor();
    void nothingIsTracedByDefault();
    void longNamesAreCut();
};

// Qt Test runs this after every test function, even one that a failed check left early, so a rule
// switched on by one test cannot reach the next.
void WireTraceTest::cleanup()
{
    QLoggingCategory::setFilterRules(QString());
    traced.clear();
}

void WireTraceTest::framesAreTracedWhenAskedFor()
{
    QLoggingCategory::setFilterRules(QStringLiteral("ocellan.wire.trace.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(record);
    const QByteArray frame = wire::encodeMessage(message("command", QStringLiteral("get-info")));
    wire::MessageReader reader;
    reader.feed(wire::encodeMessage(message("result", QStringLiteral("get-components"))));
    const wire::Message received = reader.takeMessage();
    // Restored before the first check, because a failing QVERIFY or QCOMPARE returns from the
    // function at once and would leave record() installed.
    qInstallMessageHandler(previous);

    QVERIFY(!received.error);
    // The trace counts the payload alone, so the frame header is taken off the encoded size.
    const qsizetype payload = frame.size() - wire::frameHeaderLength;
    // Two encoded messages and one read back make three lines. A wrong count returns here, before
    // the list is indexed.
    QCOMPARE(traced.size(), 3);
    QCOMPARE(traced[0], QStringLiteral("sent command \"get-info\": %1 bytes").arg(payload));
    QVERIFY2(traced[1].startsWith(QStringLiteral("sent result \"get-components\": ")),
        qPrintable(traced[1]));
    // Swapping the verb must give the very same line, so both ends have to report the same size.
    QCOMPARE(
        traced[2], QString(traced[1]).replace(QStringLiteral("sent"), QStringLiteral("received")));
    for (const QString &line : std::as_const(traced))
        QVERIFY2(!line.contains(QStringLiteral("hunter2")), qPrintable(line));
}

void WireTraceTest::nothingIsTracedByDefault()
{
    const QtMessageHandler previous = qInstallMessageHandler(record);
    wire::encodeMessage(message("command", QStringLiteral("get-info")));
    qInstallMessageHandler(previous);
    QVERIFY(traced.isEmpty());
}

void WireTraceTest::longNamesAreCut()
{
    QLoggingCategory::setFilterRules(QStringLiteral("ocellan.wire.trace.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(record);
    // A name of 10,000 characters must still give one line of fewer than 120.
    wire::encodeMessage(message("command", QString(10'000, QLatin1Char('x'))));
    qInstallMessageHandler(previous);
    QCOMPARE(traced.size(), 1);
    QVERIFY2(traced.first().size() < 120, qPrintable(traced.first()));
}

} // namespace

QTEST_GUILESS_MAIN(WireTraceTest)
#include "tst_wiretrace.moc"
