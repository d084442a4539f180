#include "wire/messageframe.h"

#include <QTest>

#include <algorithm>
#include <cstring>

using namespace wire;

namespace {

class MessageFrameTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerIsLittleEndianPayloadLength();
    void splitting_data();
    void splitting();
    void emptyHeaderIsSkipped();
    void payloadPiecesStayFewAndSmall_data();
    void payloadPiecesStayFewAndSmall();
    void readingIntoTheRoomGiven_data();
    void readingIntoTheRoomGiven();
    void lengthAboveBoundFails_data();
    void lengthAboveBoundFails();
};

static QList<QByteArray> takeAll(FrameDecoder &decoder)
{
    QList<QByteArray> payloads;
    while (decoder.hasPayload())
        payloads.append(decoder.takePayload());
    return payloads;
}

void MessageFrameTest::headerIsLittleEndianPayloadLength()
{
    QCOMPARE(frameHeader(0x0102030405060708ull), QByteArray::fromHex("0807060504030201"));
    const QByteArray frame = encodeFrame("abc");
    QCOMPARE(frame, QByteArray::fromHex("0300000000000000") + "abc");
}

// The same stream of three frames, cut into pieces of the given size, gives the same payloads.
void MessageFrameTest::splitting_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("all in one piece") << 0;
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("pieces of 3") << 3;
    QTest::newRow("pieces of 8") << 8;
    QTest::newRow("pieces of 1000") << 1000;
}

void MessageFrameTest::splitting()
{
    QFETCH(int, chunkSize);
    const QList<QByteArray> sent { "first", QByteArray(5000, 'x'), "z" };
    QByteArray stream;
    for (const QByteArray &payload : sent)
        stream += encodeFrame(payload);

    FrameDecoder decoder;
    QList<QByteArray> received;
    const qsizetype step = chunkSize == 0 ? stream.size() : chunkSize;
    for (qsizetype at = 0; at < stream.size(); at += step) {
        decoder.feed(QByteArrayView(stream).sliced(at, qMin(step, stream.size() - at)));
        received += takeAll(decoder);
        // Nothing is handed out before the last byte of a frame has arrived.
        QVERIFY(received.size() <= sent.size());
    }
    QCOMPARE(received, sent);
    QVERIFY(!decoder.hasFailed());
}

void MessageFrameTest::emptyHeaderIsSkipped()
{
    FrameDecoder decoder;
    decoder.feed(frameHeader(0) + encodeFrame("after"));
    QCOMPARE(takeAll(decoder), QList<QByteArray> { "after" });
    QVERIFY(!decoder.hasFailed());
}

// A large payload is handed out in the pieces it arrived in, to be joined elsewhere; arrivals
// of a few bytes fill the last piece, so that what a payload holds in pieces (and what the
// reader counts of it) follows its bytes however the peer cuts them.
void MessageFrameTest::payloadPiecesStayFewAndSmall_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("a few bytes at a time") << 7;
    QTest::newRow("large arrivals") << 300 * 1024;
}

void MessageFrameTest::payloadPiecesStayFewAndSmall()
{
    QFETCH(int, chunkSize);
    QByteArray payload(1024 * 1024 + 3, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 31);
    const QByteArray stream = encodeFrame(payload);
    FrameDecoder decoder;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        decoder.feed(
            QByteArrayView(stream).sliced(at, qMin<qsizetype>(chunkSize, stream.size() - at)));
        QVERIFY(decoder.bufferedBytes() <= 2 * (at + chunkSize) + 1024);
    }
    QVERIFY(decoder.hasPayload());
    const QList<QByteArray> pieces = decoder.takePayloadPieces();
    QVERIFY(pieces.size() <= 8);
    QCOMPARE(joinedPayload(pieces), payload);
    QCOMPARE(decoder.bufferedBytes(), 0);
}

// A reader that reads straight into the frame may fill less than the room it asked for, or
// nothing (a socket with fewer bytes than it said): the payloads are the bytes committed, and
// what it held of the room it did not fill is given up.
void MessageFrameTest::readingIntoTheRoomGiven_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("filled");
    QTest::newRow("all the room, a byte at a time") << 1 << 1;
    QTest::newRow("all the room, in large reads") << 300 * 1024 << 300 * 1024;
    QTest::newRow("part of the room") << 64 * 1024 << 5000;
    QTest::newRow("small rooms, half filled") << 10 << 5;
}

void MessageFrameTest::readingIntoTheRoomGiven()
{
    QFETCH(int, asked);
    QFETCH(int, filled);
    QByteArray payload(700 * 1024 + 5, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7);
    const QByteArray stream = encodeFrame(payload) + encodeFrame("second");
    FrameDecoder decoder;
    for (qsizetype at = 0; at < stream.size();) {
        qsizetype length = 0;
        char *room = decoder.room(asked, &length);
        QVERIFY(room && length > 0 && length <= asked);
        // A read that finds nothing commits nothing.
        decoder.commit(0);
        QVERIFY(decoder.bufferedBytes() <= 2 * at + 1024 + 2 * qsizetype(asked));
        room = decoder.room(asked, &length);
        const qsizetype used = std::min({ length, qsizetype(filled), stream.size() - at });
        std::memcpy(room, stream.constData() + at, size_t(used));
        decoder.commit(used);
        at += used;
    }
    QCOMPARE(takeAll(decoder), QList<QByteArray>({ payload, "second" }));
    QCOMPARE(decoder.bufferedBytes(), 0);
}

void MessageFrameTest::lengthAboveBoundFails_data()
{
    QTest::addColumn<quint64>("bound");
    QTest::addColumn<quint64>("announced");
    QTest::newRow("default bound, 2^63") << defaultMaxFramePayloadLength << (quint64(1) << 63);
    QTest::newRow("default bound, max") << defaultMaxFramePayloadLength << ~quint64(0);
    QTest::newRow("default bound plus one")
        << defaultMaxFramePayloadLength << defaultMaxFramePayloadLength + 1;
    QTest::newRow("small bound") << quint64(16) << quint64(17);
}

void MessageFrameTest::lengthAboveBoundFails()
{
    QFETCH(quint64, bound);
    QFETCH(quint64, announced);
    FrameDecoder decoder(bound);
    decoder.feed(encodeFrame("before") + frameHeader(announced) + encodeFrame("after"));
    QCOMPARE(takeAll(decoder), QList<QByteArray> { "before" });
    QVERIFY(decoder.hasFailed());
    QCOMPARE(decoder.rejectedLength(), announced);
    QVERIFY(!decoder.errorString().isEmpty());
    // A failed decoder stays failed and hands out nothing more.
    decoder.feed(encodeFrame("later"));
    QVERIFY(!decoder.hasPayload());
}

} // namespace

QTEST_GUILESS_MAIN(MessageFrameTest)
#include "tst_messageframe.moc"
