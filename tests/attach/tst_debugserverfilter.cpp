#include "attach/debugserverfilter.h"

#include <QTest>

namespace {

// lldb's packets on their way to lldb-server: the memory requests are answered as unsupported,
// everything else reaches the server unchanged, however the bytes are cut.
class DebugServerFilterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packetsReachTheServerOrAreAnswered_data();
    void packetsReachTheServerOrAreAnswered();
};

void DebugServerFilterTest::packetsReachTheServerOrAreAnswered_data()
{
    QTest::addColumn<QByteArray>("fromClient");
    QTest::addColumn<QByteArray>("toServer");
    QTest::addColumn<QByteArray>("toClient");

    const QByteArray noAck = "+$QStartNoAckMode#b0+";
    QTest::newRow("ordinary packets and acknowledgements")
        << QByteArray("+$qSupported:xmlRegisters=i386#6a+$?#3f")
        << QByteArray("+$qSupported:xmlRegisters=i386#6a+$?#3f") << QByteArray();
    QTest::newRow("allocation, acknowledged")
        << QByteArray("$_M1000,rwx#fa+$m55,8#a3") << QByteArray("$m55,8#a3") << QByteArray("+$#00");
    QTest::newRow("allocation and freeing, without acknowledgements")
        << noAck + "$_M1000,rwx#fa$_m7f0000001000#00$p10#d1" << noAck + "$p10#d1"
        << QByteArray("$#00$#00");
    // In a binary write '#' and '$' are escaped: the packet ends at its own '#'.
    QTest::newRow("binary write that holds the letters of a request")
        << noAck + "$X55,4:_M}\x03\x01#7f\x03" << noAck + "$X55,4:_M}\x03\x01#7f\x03"
        << QByteArray();
    QTest::newRow("interrupt byte between packets")
        << noAck + "$c#63\x03$_M10,rw#d1" << noAck + "$c#63\x03" << QByteArray("$#00");
}

void DebugServerFilterTest::packetsReachTheServerOrAreAnswered()
{
    QFETCH(QByteArray, fromClient);
    QFETCH(QByteArray, toServer);
    QFETCH(QByteArray, toClient);

    // In one piece, and a byte at a time.
    for (const qsizetype piece : { fromClient.size(), qsizetype(1) }) {
        PZDebugServerFilter filter;
        std::string server;
        std::string client;
        for (qsizetype at = 0; at < fromClient.size(); at += piece) {
            const QByteArray bytes = fromClient.mid(at, piece);
            const PZDebugServerFilter::Output output
                = filter.feed(std::string_view(bytes.constData(), size_t(bytes.size())));
            server += output.toServer;
            client += output.toClient;
        }
        QCOMPARE(QByteArray::fromStdString(server), toServer);
        QCOMPARE(QByteArray::fromStdString(client), toClient);
    }
}

} // namespace

QTEST_GUILESS_MAIN(DebugServerFilterTest)
#include "tst_debugserverfilter.moc"
