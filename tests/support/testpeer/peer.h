#pragma once

#include "testpeer/peerfixture.h"
#include "wire/messagereader.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

class QTcpSocket;

namespace testpeer {

// A stand-in for the companion inside a target: connects to Ocellan's listener, sends its
// information unasked, answers every command from its fixture, applies "set-property" to the
// fixture, and records every message it receives, in order. Tests also make it send a pick in
// selection mode, and misbehave: a wrong version, an undecodable frame, a frame cut off by the
// end of the connection, messages that are not dictionaries or are malformed.
class Peer : public QObject
{
    Q_OBJECT

public:
    explicit Peer(Fixture fixture, QObject *parent = nullptr);
    ~Peer() override;

    // Connects and, once connected, sends "get-info". A source address other than the
    // machine's own (127.0.0.2, say) makes the peer a remote one to the listener.
    void connectToListener(const QString &host, quint16 port, const QString &sourceAddress = {});
    bool isConnected() const;
    // This end's port, which the listener sees as the peer's.
    quint16 localPort() const;

    Fixture &fixture() { return m_fixture; }
    void setFixture(const Fixture &fixture) { m_fixture = fixture; }
    // "get-components" is answered with this message instead of the fixture's tree: a large
    // tree built for the purpose, too costly to hold as a fixture. An empty map answers with
    // the fixture again.
    void setComponentsAnswer(const QVariantMap &answer) { m_componentsAnswer = answer; }
    // A refused "set-property" is answered with these fields in place of the plain sentence
    // ("error": "refused") an older companion sends, as a companion that says why by kind.
    void setRefusalFields(const QVariantMap &fields) { m_refusalFields = fields; }

    // Every message received, oldest first.
    const QList<QVariantMap> &received() const { return m_received; }
    // The "command" of each of them.
    QStringList receivedCommands() const;
    void clearReceived() { m_received.clear(); }

    // Answers to these commands are made when the command arrives but kept back until
    // sendHeldAnswers(), as a target busy with an earlier request answers late.
    void holdAnswersTo(const QStringList &commands) { m_heldCommands = commands; }
    void sendHeldAnswers();

    // "get-selected-component" for the index, as a click in selection mode reports it.
    void sendSelectedComponent(quint64 index);
    // Any value as one message, dictionary or not.
    void sendMessage(const QVariant &message);
    // A frame whose payload is no archive.
    void sendGarbageFrame();
    // Bytes as they are, framed or not.
    void sendBytes(const QByteArray &bytes);
    // The header of a frame and part of its payload, then the end of the connection.
    void sendTruncatedFrameAndClose();
    void close();

    // A small PNG, the snapshot of every component.
    static QByteArray snapshot();

Q_SIGNALS:
    void connected();
    void disconnected();
    void messageReceived(const QVariantMap &message);

private:
    void readAvailable();
    void handle(const QVariant &message);
    void answer(const QString &command, const QVariantMap &message);
    QVariant componentProperties(const QVariant &index) const;

    Fixture m_fixture;
    QVariantMap m_componentsAnswer;
    QVariantMap m_refusalFields;
    QTcpSocket *m_socket = nullptr;
    wire::MessageReader m_reader;
    QList<QVariantMap> m_received;
    QStringList m_heldCommands;
    bool m_holding = false;
    QList<QVariant> m_heldAnswers;
};

} // namespace testpeer
