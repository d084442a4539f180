/*
 * Feeds bytes to a MessageReader and checks what can be taken out again. A test calls feed(), asks
 * hasMessage(), then takes a message that carries either a value or an error. Two kinds of failure
 * are kept apart: a payload that does not decode puts an error in its own message and reading goes
 * on, while a header announcing more than the bound fails the reader as a whole until reset().
 */
#include "wire/messagereader.h"
#include "wire/messagewriter.h"
#include "wire/names.h"

#include "platform/keyedarchiver.h"
#include "platform/valuetypes.h"

#include <QTest>

namespace {

// The reader and the writer are the two ends every side of the connection uses; what one
// writes the other reads, and a bad frame costs only itself.
class MessageReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatTheWriterWrote_data();
    void readsWhatTheWriterWrote();
    void undecodablePayloadSpoilsOnlyItsMessage();
    void archiveBeyondTheLimitsIsAnError();
    void headerAboveTheBoundStopsTheReader();
    void frameOfTheBoundIsTaken();
    void unarchivableMessageGivesAnError();
    void unreadableValueIsNamedByItsComponentAndKey();
};

// 0 stands for the whole stream in one piece. Both other sizes are shorter than the eight-byte
// frame header, so even the header arrives split.
void MessageReaderTest::readsWhatTheWriterWrote_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("at once") << 0;
    QTest::newRow("a byte at a time") << 1;
    QTest::newRow("seven bytes at a time") << 7;
}

void MessageReaderTest::readsWhatTheWriterWrote()
{
    QFETCH(int, chunk);
    const QVariantMap first { { QStringLiteral("command"), QStringLiteral("get-components") } };
    const QVariantMap second { { QStringLiteral("result"), QStringLiteral("get-image") },
        { QStringLiteral("component"), 3 }, { QStringLiteral("image"), QByteArray("png") } };
    const QByteArray stream = wire::encodeMessage(first) + wire::encodeMessage(second);

    wire::MessageReader reader;
    const qsizetype step = chunk == 0 ? stream.size() : chunk;
    // mid() stops at the end of the stream, so the last piece may be shorter than the step.
    // Everything is fed before anything is taken, which makes both messages wait in the reader and
    // checks that they keep their order.
    for (qsizetype at = 0; at < stream.size(); at += step)
        reader.feed(stream.mid(at, step));

    QList<QVariant> read;
    while (reader.hasMessage()) {
        const wire::Message message = reader.takeMessage();
        QVERIFY2(!message.error, qPrintable(message.error.localizedDescription()));
        read.append(message.value);
    }
    QCOMPARE(read, (QList<QVariant> { first, second }));
    // Nothing of the headers or payloads may stay counted once both messages are taken.
    QCOMPARE(reader.bufferedBytes(), 0);
}

void MessageReaderTest::undecodablePayloadSpoilsOnlyItsMessage()
{
    const QVariantMap after { { QStringLiteral("command"), QStringLiteral("get-info") } };
    wire::MessageReader reader;
    // The first frame has a correct length and only its content is bad, so the reader still knows
    // where the next one starts.
    reader.feed(wire::encodeFrame("this is no archive") + wire::encodeMessage(after));

    QVERIFY(reader.hasMessage());
    QVERIFY(reader.takeMessage().error);
    QVERIFY(reader.hasMessage());
    const wire::Message message = reader.takeMessage();
    QVERIFY(!message.error);
    QCOMPARE(message.value, QVariant(after));
    QVERIFY(!reader.hasFailed());
}

void MessageReaderTest::archiveBeyondTheLimitsIsAnError()
{
    platform::ArchiveLimits limits;
    limits.maxDepth = 3;
    // One list plus ten wrappers puts the number inside eleven lists, well past the depth of 3.
    // The writer gets no limits, so the frame is built normally and the error arises on reading.
    QVariant nested = QVariantList { 1 };
    for (int i = 0; i < 10; ++i)
        nested = QVariantList { nested };
    wire::MessageReader reader(wire::defaultMaxFramePayloadLength, limits);
    reader.feed(wire::encodeMessage(nested));

    QVERIFY(reader.hasMessage());
    QVERIFY(reader.takeMessage().error);
}

void MessageReaderTest::headerAboveTheBoundStopsTheReader()
{
    wire::MessageReader reader(1024);
    // The announced 4096 exceeds 1024, so the reader fails on the header without waiting for the
    // payload, of which only 100 bytes are here.
    reader.feed(wire::frameHeader(4096) + QByteArray(100, 'x'));
    QVERIFY(reader.hasFailed());
    QVERIFY(!reader.hasMessage());

    // Clears the failure but keeps the bound given to the constructor.
    reader.reset();
    QVERIFY(!reader.hasFailed());
    QCOMPARE(reader.maxPayloadLength(), quint64(1024));
}

// The bound is the longest payload taken, not the first refused.
void MessageReaderTest::frameOfTheBoundIsTaken()
{
    wire::MessageReader reader(1024);
    // The filler is not an archive. That does not matter: hasMessage() tells that a payload is
    // complete, and takePayload() returns its bytes undecoded.
    reader.feed(wire::frameHeader(1024) + QByteArray(1024, 'x'));
    QVERIFY(!reader.hasFailed());
    QVERIFY(reader.hasMessage());
    QCOMPARE(reader.takePayload().size(), 1024);
}

void MessageReaderTest::unarchivableMessageGivesAnError()
{
    platform::Error error;
    // QPoint cannot be archived. The failure comes back as an empty frame plus the filled error,
    // so there is no half-written frame to send.
    const QByteArray frame = wire::encodeMessage(QVariant::fromValue(QPoint(1, 2)), &error);
    QVERIFY(frame.isEmpty());
    QVERIFY(error);
}

// A tree in which one component's value cannot be read: the error says which component and
// which key, so that the fault is found in the target at once.
void MessageReaderTest::unreadableValueIsNamedByItsComponentAndKey()
{
    // Two characters with different attribute values, which gives two runs of length one.
    const platform::AttributedString text { QStringLiteral("ab"),
        { { 1, { { QStringLiteral("NSColor"), 1 } } },
            { 1, { { QStringLiteral("NSColor"), 2 } } } } };
    const QVariantMap component { { QString(wire::key::index), 17 },
        { QString(wire::key::className), QStringLiteral("QTextBrowser") },
        { QString(wire::key::properties),
            QVariantMap { { QStringLiteral("pzAttributedString"), QVariant::fromValue(text) } } } };
    QByteArray payload = platform::archivedData(QVariantMap {
        { QString(wire::key::result), QString(wire::command::getComponents) },
        { QString(wire::key::components), QVariantMap { { QStringLiteral("17"), component } } } });
    // The run table (1, 0) (1, 1), a data object of four bytes, made to cover one character.
    const QByteArray table("\x44\x01\x00\x01\x01", 5);
    // replace() changes every match. With no match the payload would stay intact, and with a
    // second one something else would be damaged too.
    QCOMPARE(payload.count(table), 1);
    // The new bytes are as many as the old, so nothing after them in the archive moves. The runs
    // now add up to 1 of 2 characters.
    payload.replace(table, QByteArray("\x44\x01\x00\x00\x01", 5));

    const wire::Message message = wire::MessageReader::decode(payload, {});
    QVERIFY(message.error);
    QCOMPARE(message.error.localizedDescription(),
        QStringLiteral("attribute runs do not cover the string, in the value of "
                       "\"pzAttributedString\" of component 17 (QTextBrowser)"));
}

} // namespace

QTEST_GUILESS_MAIN(MessageReaderTest)
#include "tst_messagereader.moc"
