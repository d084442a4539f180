// ocellan-testpeer: pretends to be a target with the companion loaded, for trying Ocellan by
// hand. Connects to the listener, answers from a fixture file and prints every message it
// receives. Commands on standard input, one a line: "select <index>", "garbage", "cut",
// "quit". With --reconnect it connects again as soon as its connection is closed, as a flood
// of peers would, and prints "connected" each time; --process-identifier self reports its own.
//
//     ocellan-testpeer --port 50123 --fixture tests/connection/fixtures/peer-window.json

#include "testpeer/peer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("host"), QStringLiteral("Listener address."),
        QStringLiteral("host"), QStringLiteral("127.0.0.1") });
    parser.addOption(
        { QStringLiteral("port"), QStringLiteral("Listener port."), QStringLiteral("port") });
    parser.addOption(
        { QStringLiteral("fixture"), QStringLiteral("JSON fixture."), QStringLiteral("file") });
    parser.addOption({ QStringLiteral("version"), QStringLiteral("Version to report."),
        QStringLiteral("text") });
    parser.addOption({ QStringLiteral("process-identifier"),
        QStringLiteral("Process id to report (\"self\": this one's)."), QStringLiteral("pid") });
    parser.addOption({ QStringLiteral("reconnect"),
        QStringLiteral("Connect again as soon as the connection is closed.") });
    parser.process(application);

    QString error;
    const auto fixture = testpeer::Fixture::load(parser.value(QStringLiteral("fixture")), &error);
    if (!fixture) {
        std::fprintf(stderr, "cannot read the fixture: %s\n", qPrintable(error));
        return 2;
    }
    testpeer::Peer peer(*fixture);
    if (parser.isSet(QStringLiteral("version")))
        peer.fixture().info.insert(
            QStringLiteral("version"), parser.value(QStringLiteral("version")));
    if (parser.isSet(QStringLiteral("process-identifier"))) {
        const QString process = parser.value(QStringLiteral("process-identifier"));
        peer.fixture().info.insert(QStringLiteral("processIdentifier"),
            process == QLatin1String("self") ? QCoreApplication::applicationPid()
                                             : process.toLongLong());
    }
    const QString host = parser.value(QStringLiteral("host"));
    const auto port = quint16(parser.value(QStringLiteral("port")).toUInt());

    QTextStream out(stdout);
    QObject::connect(&peer, &testpeer::Peer::messageReceived, [&out](const QVariantMap &message) {
        out << "received " << message.value(QStringLiteral("command")).toString() << Qt::endl;
    });
    if (parser.isSet(QStringLiteral("reconnect"))) {
        QObject::connect(
            &peer, &testpeer::Peer::connected, [&out] { out << "connected" << Qt::endl; });
        // From the event loop: the socket is still ending its connection in this signal.
        QObject::connect(
            &peer, &testpeer::Peer::disconnected, &peer,
            [&peer, &host, port] { peer.connectToListener(host, port); }, Qt::QueuedConnection);
    } else {
        QObject::connect(
            &peer, &testpeer::Peer::disconnected, &application, &QCoreApplication::quit);
    }

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        const QStringList words = QString::fromLocal8Bit(line).simplified().split(u' ');
        if (words.value(0) == QLatin1String("select"))
            peer.sendSelectedComponent(words.value(1).toULongLong());
        else if (words.value(0) == QLatin1String("garbage"))
            peer.sendGarbageFrame();
        else if (words.value(0) == QLatin1String("cut"))
            peer.sendTruncatedFrameAndClose();
        else if (words.value(0) == QLatin1String("quit"))
            peer.close();
    });

    peer.connectToListener(host, port);
    return application.exec();
}
