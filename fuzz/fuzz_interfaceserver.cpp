// Feeds arbitrary bytes to Ocellan's side of a connection as a peer would: cut into frames with
// the channel's own bound, decoded with the product's own archive limits, prepared as the
// channel's decode queue prepares it (trees compared with the one before, so that later trees
// take the incremental path) and handed to a live interface server's handler, which must
// neither crash nor throw. Built by scripts/fuzz.sh. Its seeds in fuzz/corpus/interface are a
// companion session's answers, written by fuzz_companion (OCELLAN_FUZZ_WRITE_SEEDS=fuzz/corpus).
#include "connection/interfaceserver.h"
#include "connection/server.h"
#include "connection/treepreparation.h"
#include "platform/keyedunarchiver.h"
#include "wire/messageframe.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// One connected interface server on loopback, made once for the whole run.
struct Host
{
    Host()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Every refused message logs; the fuzzer's own output stays readable.
        QLoggingCategory::setFilterRules(QStringLiteral("ocellan.*=false"));
        static int argc = 1;
        static char name[] = "fuzz_interfaceserver";
        static char *argv[] = { name, nullptr };
        application = std::make_unique<QGuiApplication>(argc, argv);
        listener.listen(QHostAddress::LocalHost, 0);
        peer.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        peer.waitForConnected(5000);
        listener.waitForNewConnection(5000);
        server = new PZServer(listener.nextPendingConnection());
        interfaceServer = std::make_unique<PZInterfaceServer>(server);
    }

    // The channel's own preparation is private to it; one like it stands in, across inputs.
    PZServer::Recognition recognition;
    PZServer::Preparation preparation = PZTreePreparation(&recognition);

    std::unique_ptr<QGuiApplication> application;
    QTcpServer listener;
    QTcpSocket peer;
    PZServer *server = nullptr;
    std::unique_ptr<PZInterfaceServer> interfaceServer;
};

Host &host()
{
    static Host instance;
    return instance;
}

void handle(const QByteArray &payload)
{
    platform::Error error;
    QVariant message = host().recognition(payload);
    if (!message.isValid()) {
        message = platform::unarchivedObject(payload, &error);
        if (error)
            return;
        message = host().preparation(message);
    }
    try {
        host().interfaceServer->serverDidReceiveObject(host().server, message);
    } catch (...) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    handle(bytes);
    wire::FrameDecoder frames;
    frames.feed(bytes);
    while (frames.hasPayload())
        handle(frames.takePayload());
    // What the server sends back is written and read away, so nothing piles up between runs.
    QCoreApplication::processEvents();
    host().peer.readAll();
    return 0;
}
