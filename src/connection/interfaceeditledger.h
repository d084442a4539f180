#pragma once

#include "connection/interfacecomponent.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/server.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace platform {
class LogBudget;
}

// What an interface server has asked of its target and waits to hear about: the edits sent
// lately, numbered, which the target may still refuse, and the requests for a component's
// properties or snapshot not yet answered. A result is taken only in answer to such a request,
// and a refusal only for such an edit. Owned by the interface server; sends on its channel.
class PZInterfaceEditLedger
{
public:
    // An edit the target refused, as it was reported when it was sent.
    struct Refusal
    {
        QString key;
        // The change as the edit's report gave it.
        QVariantMap change;
        std::weak_ptr<PZInterfaceComponent> component;
        quint64 serial = 0;
        PZEditRefusal why;
    };

    // The channel and the log budget are the interface server's and outlive the ledger.
    PZInterfaceEditLedger(PZServer *channel, platform::LogBudget &logBudget);

    // Numbers the edit and sends it ("set-property"); while the channel is connected it is
    // kept, in case the target refuses it. Returns the edit's number.
    quint64 sendEdit(
        PZInterfaceComponent &component, const QString &key, const QVariantMap &change);
    // Asks for the properties, or the snapshot, of one component, and notes the request.
    void fetchProperties(quint64 index);
    void fetchImage(quint64 index);
    // Whether a "get-properties" or "get-image" result for this component index answers a
    // request; the request is answered then. One not asked for is logged once per connection.
    bool takePropertiesAnswer(const QVariant &index);
    bool takeImageAnswer(const QVariant &index);
    // Whether a snapshot of this component was asked for and is still on its way.
    bool awaitsImage(quint64 index) const;
    // The edit a "set-property" result refuses, taken off the ledger; nothing when the result
    // has another shape or names no edit sent lately (logged).
    std::optional<Refusal> takeRefusal(const QVariantMap &message);
    // True the first time only: results not asked for are logged once per connection, whatever
    // their kind.
    bool firstResultNotAskedFor();
    // Admits on the channel's decode queue every message but a "get-properties" or "get-image"
    // result for a component not asked about, which goes there, unseen by the main thread.
    PZServer::Admission admission() const;
    // The connection has ended: no answer is awaited any more.
    void clear();

private:
    struct SentEdit
    {
        quint64 serial = 0;
        quint64 componentIndex = 0;
        std::weak_ptr<PZInterfaceComponent> component;
        QString key;
        QVariantMap change;
    };

    void send(const QVariantMap &command);
    void sendValue(const QVariant &value, const QString &key, const PZInterfaceComponent &component,
        quint64 serial);
    struct Asked;
    bool takeAnswer(const QVariant &index, const QString &result);

    PZServer *m_channel;
    platform::LogBudget &m_logBudget;
    // The edits sent lately, oldest first.
    QList<SentEdit> m_sentEdits;
    quint64 m_nextEditSerial = 1;
    // The requests not yet answered, shared with the decode queue.
    std::shared_ptr<Asked> m_asked;
};
