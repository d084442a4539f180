#include "wire/messagereader.h"
#include "wire/messagewriter.h"

#include <QTest>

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
    void unarchivableMessageGivesAnError();
};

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
    for (qsizetype at = 0; at < stream.size(); at += step)
        reader.feed(stream.mid(at, step));

    QList<QVariant> read;
    while (reader.hasMessage()) {
        const wire::Message message = reader.takeMessage();
        QVERIFY2(!message.error, qPrintable(message.error.localizedDescription()));
        read.append(message.value);
    }
    QCOMPARE(read, (QList<QVariant> { first, second }));
    QCOMPARE(reader.bufferedBytes(), 0);
}

void MessageReaderTest::undecodablePayloadSpoilsOnlyItsMessage()
{
    const QVariantMap after { { QStringLiteral("command"), QStringLiteral("get-info") } };
    wire::MessageReader reader;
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
    reader.feed(wire::frameHeader(4096) + QByteArray(100, 'x'));
    QVERIFY(reader.hasFailed());
    QVERIFY(!reader.hasMessage());

    reader.reset();
    QVERIFY(!reader.hasFailed());
    QCOMPARE(reader.maxPayloadLength(), quint64(1024));
}

void MessageReaderTest::unarchivableMessageGivesAnError()
{
    platform::Error error;
    const QByteArray frame = wire::encodeMessage(QVariant::fromValue(QPoint(1, 2)), &error);
    QVERIFY(frame.isEmpty());
    QVERIFY(error);
}

QTEST_GUILESS_MAIN(MessageReaderTest)
#include "tst_messagereader.moc"
