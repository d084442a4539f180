/*
 * Plays the far end of a connection from fixture data. Bytes that arrive pass through m_reader,
 * and each message it decodes is recorded, answered and then announced with messageReceived().
 * Every encoded message leaves through sendMessage(), which puts it aside instead while m_holding
 * is set; the deliberately broken output is written straight to the socket. The fixture is live
 * state: a write that is accepted changes it, so later answers show the new value.
 */
#include "testpeer/peer.h"

#include "platform/value.h"
#include "wire/fields.h"
#include "wire/messagewriter.h"
#include "wire/names.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>

#include <utility>

namespace testpeer {

Peer::Peer(Fixture fixture, QObject *parent)
    : QObject(parent)
    , m_fixture(std::move(fixture))
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // What an earlier connection left half-read is no part of this one.
        m_reader.reset();
        // A copy, so that the result key stays out of the fixture's own information.
        QVariantMap info = m_fixture.info;
        info.insert(wire::key::result, wire::command::getInfo);
        sendMessage(info);
        Q_EMIT connected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &Peer::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &Peer::disconnected);
}

Peer::~Peer() = default;

void Peer::connectToListener(const QString &host, quint16 port, const QString &sourceAddress)
{
    if (!sourceAddress.isEmpty())
        m_socket->bind(QHostAddress(sourceAddress));
    m_socket->connectToHost(host, port);
}

bool Peer::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

quint16 Peer::localPort() const
{
    return m_socket->localPort();
}

QStringList Peer::receivedCommands() const
{
    QStringList commands;
    // A message without a command adds an empty string, so the list stays in step with received(),
    // index for index.
    for (const QVariantMap &message : m_received)
        commands.append(message.value(wire::key::command).toString());
    return commands;
}

void Peer::sendSelectedComponent(quint64 index)
{
    sendMessage(QVariantMap { { wire::key::result, wire::command::getSelectedComponent },
        { wire::key::component, index } });
}

void Peer::sendMessage(const QVariant &message)
{
    // Set by handle() just while answer() runs, so a message a test sends of its own accord goes
    // out at once even when answers are being held. Held messages are kept unencoded.
    if (m_holding) {
        m_heldAnswers.append(message);
        return;
    }
    platform::Error error;
    const QByteArray frame = wire::encodeMessage(message, &error);
    Q_ASSERT_X(!error, "Peer::sendMessage", qPrintable(error.localizedDescription()));
    m_socket->write(frame);
}

void Peer::sendHeldAnswers()
{
    // The list is emptied before the first one is sent, so a second call does not repeat them.
    for (const QVariant &message : std::exchange(m_heldAnswers, {}))
        sendMessage(message);
}

void Peer::sendGarbageFrame()
{
    m_socket->write(wire::encodeFrame(QByteArrayLiteral("this is not a keyed archive")));
}

void Peer::sendBytes(const QByteArray &bytes)
{
    m_socket->write(bytes);
}

void Peer::sendTruncatedFrameAndClose()
{
    // Announces 100 payload bytes and delivers 10, so the receiver is left waiting for 90 when the
    // connection ends.
    m_socket->write(wire::frameHeader(100));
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
    m_reader.feed(m_socket->readAll());
    // One read may bring several messages or part of one; the loop takes the whole ones and the
    // rest waits in m_reader for the next read.
    while (m_reader.hasMessage()) {
        const wire::Message message = m_reader.takeMessage();
        if (message.error) {
            qWarning("test peer: cannot decode a message: %s",
                qPrintable(message.error.localizedDescription()));
            continue;
        }
        handle(message.value);
    }
}

void Peer::handle(const QVariant &value)
{
    const QVariantMap message = value.toMap();
    // A value that is not a dictionary becomes an empty map: it is recorded, but its empty command
    // gets no answer.
    m_received.append(message);
    const QString command = message.value(wire::key::command).toString();
    m_holding = m_heldCommands.contains(command);
    answer(command, message);
    m_holding = false;
    // Comes after the answer, so a slot already sees the effect of a set-property on the fixture.
    Q_EMIT messageReceived(message);
}

QVariant Peer::componentProperties(const QVariant &index) const
{
    const auto it = m_fixture.components.constFind(platform::unsignedLongLongValue(index));
    // Invalid for an index the fixture lacks, but valid for a component with no properties, which
    // is therefore still answered with an empty map.
    return it == m_fixture.components.cend() ? QVariant() : QVariant(it->properties);
}

void Peer::answer(const QString &command, const QVariantMap &message)
{
    if (command == wire::command::getImageResources) {
        sendMessage(QVariantMap { { wire::key::result, command },
            { wire::key::imageResources, wire::variantList(m_fixture.imageResources) } });
    } else if (command == wire::command::getSoundResources) {
        sendMessage(QVariantMap { { wire::key::result, command },
            { wire::key::soundResources, wire::variantList(m_fixture.soundResources) } });
    } else if (command == wire::command::getComponents) {
        sendMessage(m_componentsAnswer.isEmpty() ? m_fixture.componentsResult(snapshot())
                                                 : m_componentsAnswer);
    } else if (command == wire::command::getProperties) {
        const QVariant properties = componentProperties(message.value(wire::key::component));
        if (properties.isValid())
            sendMessage(QVariantMap { { wire::key::result, command },
                { wire::key::component, message.value(wire::key::component) },
                { wire::key::properties, properties } });
    } else if (command == wire::command::getImage) {
        sendMessage(QVariantMap { { wire::key::result, command },
            { wire::key::component, message.value(wire::key::component) },
            { wire::key::image, snapshot() } });
    } else if (command == wire::command::setProperty) {
        const quint64 index = platform::unsignedLongLongValue(message.value(wire::key::component));
        const QString key = message.value(wire::key::key).toString();
        const auto found = m_fixture.components.find(index);
        // Success is silent. The key need not exist yet, since insert() adds it; an unknown
        // component or a key in readOnly goes on to the refusal.
        if (found != m_fixture.components.end() && !found->readOnly.contains(key)) {
            found->properties.insert(key, message.value(wire::key::value));
            return;
        }
        QVariantMap refusal { { wire::key::result, command },
            { wire::key::component, message.value(wire::key::component) }, { wire::key::key, key },
            { wire::key::error, QStringLiteral("refused") } };
        if (!m_refusalFields.isEmpty()) {
            refusal.remove(wire::key::error);
            refusal.insert(m_refusalFields);
        }
        // Copied last, so the request's own serial replaces one given in m_refusalFields.
        if (message.contains(wire::key::serial))
            refusal.insert(wire::key::serial, message.value(wire::key::serial));
        sendMessage(refusal);
    }
}

} // namespace testpeer
