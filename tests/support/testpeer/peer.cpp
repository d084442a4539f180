#include "testpeer/peer.h"

#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/value.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

namespace testpeer {
namespace {

const QString commandKey = QStringLiteral("command");
const QString resultKey = QStringLiteral("result");
const QString componentKey = QStringLiteral("component");

QVariantList listOf(const QStringList &strings)
{
    return QVariant(strings).toList();
}

} // namespace

Peer::Peer(Fixture fixture, QObject *parent)
    : QObject(parent)
    , m_fixture(std::move(fixture))
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        QVariantMap info = m_fixture.info;
        info.insert(resultKey, QStringLiteral("get-info"));
        sendMessage(info);
        Q_EMIT connected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &Peer::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &Peer::disconnected);
}

Peer::~Peer() = default;

void Peer::connectToListener(const QString &host, quint16 port)
{
    m_socket->connectToHost(host, port);
}

bool Peer::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

QStringList Peer::receivedCommands() const
{
    QStringList commands;
    for (const QVariantMap &message : m_received)
        commands.append(message.value(commandKey).toString());
    return commands;
}

void Peer::sendSelectedComponent(quint64 index)
{
    sendMessage(QVariantMap {
        { resultKey, QStringLiteral("get-selected-component") }, { componentKey, index } });
}

void Peer::sendMessage(const QVariant &message)
{
    platform::Error error;
    const QByteArray archive = platform::archivedData(message, &error);
    Q_ASSERT_X(!error, "Peer::sendMessage", qPrintable(error.localizedDescription()));
    m_socket->write(platform::encodeFrame(archive));
}

void Peer::sendGarbageFrame()
{
    m_socket->write(platform::encodeFrame(QByteArrayLiteral("this is not a keyed archive")));
}

void Peer::sendBytes(const QByteArray &bytes)
{
    m_socket->write(bytes);
}

void Peer::sendTruncatedFrameAndClose()
{
    m_socket->write(platform::frameHeader(100));
    m_socket->write(QByteArray(10, 'x'));
    m_socket->flush();
    m_socket->disconnectFromHost();
}

void Peer::close()
{
    m_socket->disconnectFromHost();
}

QByteArray Peer::snapshot()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void Peer::readAvailable()
{
    m_decoder.feed(m_socket->readAll());
    while (m_decoder.hasPayload()) {
        platform::Error error;
        const QVariant message = platform::unarchivedObject(m_decoder.takePayload(), &error);
        if (error) {
            qWarning(
                "test peer: cannot decode a message: %s", qPrintable(error.localizedDescription()));
            continue;
        }
        handle(message);
    }
}

void Peer::handle(const QVariant &value)
{
    const QVariantMap message = value.toMap();
    m_received.append(message);
    answer(message.value(commandKey).toString(), message);
    Q_EMIT messageReceived(message);
}

QVariant Peer::componentProperties(const QVariant &index) const
{
    const auto it = m_fixture.components.constFind(platform::unsignedLongLongValue(index));
    return it == m_fixture.components.cend() ? QVariant() : QVariant(it->properties);
}

void Peer::answer(const QString &command, const QVariantMap &message)
{
    if (command == QLatin1String("get-image-resources")) {
        sendMessage(QVariantMap { { resultKey, command },
            { QStringLiteral("image-resources"), listOf(m_fixture.imageResources) } });
    } else if (command == QLatin1String("get-sound-resources")) {
        sendMessage(QVariantMap { { resultKey, command },
            { QStringLiteral("sound-resources"), listOf(m_fixture.soundResources) } });
    } else if (command == QLatin1String("get-components")) {
        sendMessage(m_fixture.componentsResult(snapshot()));
    } else if (command == QLatin1String("get-properties")) {
        const QVariant properties = componentProperties(message.value(componentKey));
        if (properties.isValid())
            sendMessage(
                QVariantMap { { resultKey, command }, { componentKey, message.value(componentKey) },
                    { QStringLiteral("properties"), properties } });
    } else if (command == QLatin1String("get-image")) {
        sendMessage(
            QVariantMap { { resultKey, command }, { componentKey, message.value(componentKey) },
                { QStringLiteral("image"), snapshot() } });
    } else if (command == QLatin1String("set-property")) {
        const quint64 index = platform::unsignedLongLongValue(message.value(componentKey));
        if (m_fixture.components.contains(index))
            m_fixture.components[index].properties.insert(
                message.value(QStringLiteral("key")).toString(),
                message.value(QStringLiteral("value")));
    }
}

} // namespace testpeer
