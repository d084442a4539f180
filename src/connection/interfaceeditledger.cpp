/*
 * Numbers outgoing property edits and counts outstanding requests, so that an incoming result can
 * be matched to something this end sent. An edit goes out through sendEdit and stays in a short
 * list until takeRefusal removes it, newer edits push it out or clear empties the list. A request
 * is counted before it is sent; the admission closure only looks at that count, and the take
 * methods later lower it. The counts are shared with the decode queue and so sit behind a mutex,
 * while the list of edits has no lock and must stay on the ledger's own thread.
 */
#include "connection/interfaceeditledger.h"

#include "connection/connectionlog.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/resultfields.h"
#include "connection/server.h"
#include "objectmodel/keyvaluechange.h"
#include "platform/log.h"
#include "platform/logbudget.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"
#include "wire/refusal.h"

#include <QMutex>

#include <algorithm>
#include <atomic>

// How many recent edits a refusal may name; an older one is no longer told to the delegate.
static constexpr qsizetype maxSentEdits = 256;
// The longest refusal text passed on, and the longest detail of one.
static constexpr qsizetype maxRefusalLength = 500;
static constexpr qsizetype maxDetailLength = 200;
// The most unanswered requests for properties or snapshots kept; past it the oldest are
// forgotten (a target that does not answer them), and their answers dropped.
static constexpr qsizetype maxAskedComponents = 4096;

// The requests for properties and snapshots not yet answered, by result and component index,
// and whether a result not asked for was logged; read by the decode queue too.
struct PZInterfaceEditLedger::Asked
{
    // Guards byResult alone; the flag below is atomic, so logging needs no lock.
    QMutex mutex;
    QHash<QString, QHash<quint64, int>> byResult;
    std::atomic<bool> loggedUnsolicited = false;

    void note(const QString &result, quint64 index)
    {
        QMutexLocker lock(&mutex);
        QHash<quint64, int> &asked = byResult[result];
        // A new index arriving at the limit empties the whole table of that result, while a repeat
        // of an index already there only raises its count.
        if (asked.size() >= maxAskedComponents && !asked.contains(index))
            asked.clear();
        // Requests are counted, not just marked: two for component 7 give 2, the first answer
        // leaves 1 and the second removes the entry.
        ++asked[index];
    }
    bool isAsked(const QString &result, quint64 index)
    {
        QMutexLocker lock(&mutex);
        // Looking up with value() adds no entry for an unknown result. Presence alone is enough,
        // because take() erases an entry when its count reaches zero.
        return byResult.value(result).contains(index);
    }
    bool take(const QString &result, quint64 index)
    {
        QMutexLocker lock(&mutex);
        QHash<quint64, int> &asked = byResult[result];
        const auto found = asked.find(index);
        if (found == asked.end())
            return false;
        if (--*found <= 0)
            asked.erase(found);
        return true;
    }
    // Once per connection: a peer that floods them must not flood the log too.
    void logNotAsked(const QString &result)
    {
        // The exchange hands back the old value, so even if both threads arrive together just one
        // of them logs.
        if (!loggedUnsolicited.exchange(true))
            PZLog(connectionLog,
                QStringLiteral("Dropping \"%1\" for a component not asked about (and any more "
                               "such results from this target)")
                    .arg(result));
    }
};

PZInterfaceEditLedger::PZInterfaceEditLedger(PZServer *channel, platform::LogBudget &logBudget)
    : m_channel(channel)
    , m_logBudget(logBudget)
    , m_asked(std::make_shared<Asked>())
{ }

void PZInterfaceEditLedger::send(const QVariantMap &command)
{
    // Without a connection the command is dropped, not queued for later.
    if (m_channel->isConnected())
        m_channel->sendObject(command);
}

quint64 PZInterfaceEditLedger::sendEdit(
    PZInterfaceComponent &component, const QString &key, const QVariantMap &change)
{
    // The number is used up even when the channel is down, so the caller gets a distinct serial
    // either way.
    const quint64 serial = m_nextEditSerial++;
    PZDebugLog(connectionLog,
        QStringLiteral("Sending edit %1: %2 of component %3")
            .arg(serial)
            .arg(platform::escapedText(key))
            .arg(component.index()));
    sendValue(change.value(platform::KeyValueChangeNewKey), key, component, serial);
    if (m_channel->isConnected()) {
        // The weak pointer keeps no component alive for the sake of a possible refusal. The index
        // is stored beside it, so a refusal can still be matched after the component has gone.
        m_sentEdits.append({ serial, component.index(), component.weak_from_this(), key, change });
        // With 256 edits held, the next one pushes out the first, and a refusal of that one is
        // then treated as naming an edit not sent.
        if (m_sentEdits.size() > maxSentEdits)
            m_sentEdits.removeFirst();
    }
    return serial;
}

void PZInterfaceEditLedger::sendValue(const QVariant &value, const QString &key,
    const PZInterfaceComponent &component, quint64 serial)
{
    send({ { wire::key::command, wire::command::setProperty },
        { wire::key::component, component.index() }, { wire::key::key, key },
        { wire::key::value, platform::nullForNil(value) }, { wire::key::serial, serial } });
}

void PZInterfaceEditLedger::fetchProperties(quint64 index)
{
    // A request noted without a connection would wait for an answer that cannot come.
    if (!m_channel->isConnected())
        return;
    // Noted before it is sent: the decode queue could otherwise see a quick answer before the note
    // and drop it.
    m_asked->note(wire::command::getProperties, index);
    send({ { wire::key::command, wire::command::getProperties }, { wire::key::component, index } });
}

void PZInterfaceEditLedger::fetchImage(quint64 index)
{
    if (!m_channel->isConnected())
        return;
    m_asked->note(wire::command::getImage, index);
    send({ { wire::key::command, wire::command::getImage }, { wire::key::component, index } });
}

bool PZInterfaceEditLedger::takePropertiesAnswer(const QVariant &index)
{
    return takeAnswer(index, wire::command::getProperties);
}

bool PZInterfaceEditLedger::takeImageAnswer(const QVariant &index)
{
    return takeAnswer(index, wire::command::getImage);
}

bool PZInterfaceEditLedger::takeAnswer(const QVariant &index, const QString &result)
{
    const std::optional<quint64> value = wire::componentIndex(index);
    // An index that cannot be read fails here too and is logged in the same way as one not asked
    // for.
    if (value && m_asked->take(result, *value))
        return true;
    m_asked->logNotAsked(result);
    return false;
}

bool PZInterfaceEditLedger::awaitsImage(quint64 index) const
{
    return m_asked->isAsked(wire::command::getImage, index);
}

bool PZInterfaceEditLedger::firstResultNotAskedFor()
{
    // Shares its flag with logNotAsked, so whichever reports first silences the other.
    return !m_asked->loggedUnsolicited.exchange(true);
}

PZServer::Admission PZInterfaceEditLedger::admission() const
{
    // The closure holds its own reference to the counts, not to the ledger, so it stays usable on
    // the decode queue if the ledger goes first.
    return [asked = m_asked](const QVariant &message) {
        if (message.metaType().id() != QMetaType::QVariantMap)
            return true;
        const QVariantMap fields = message.toMap();
        const QVariant result = fields.value(wire::key::result);
        if (!PZResultFields::isText(result)
            || (result.toString() != wire::command::getProperties
                && result.toString() != wire::command::getImage))
            return true;
        // One of another shape is left for the interface server to say so.
        const std::optional<quint64> index
            = wire::componentIndex(fields.value(wire::key::component));
        // Looks without taking, since the main thread takes the answer later. Two answers to one
        // request may therefore both pass here if the first is not yet taken; takeAnswer then
        // turns the second away.
        if (!index || asked->isAsked(result.toString(), *index))
            return true;
        asked->logNotAsked(result.toString());
        return false;
    };
}

// Only a refusal of an edit sent lately, naming its component, is taken.
std::optional<PZInterfaceEditLedger::Refusal> PZInterfaceEditLedger::takeRefusal(
    const QVariantMap &message)
{
    const QLatin1StringView result = wire::command::setProperty;
    // The kind, where this end knows it, words the refusal; the companion's sentence stands in
    // for a kind this end does not know, and for a companion that sends none.
    const QVariant kindValue = message.value(wire::key::refusal);
    const std::optional<wire::RefusalKind> kind = wire::refusalKind(kindValue);
    // An unreadable kind is logged but does not end the matter, as the text may still word the
    // refusal.
    if (!kind && !platform::isNilOrNull(kindValue))
        PZResultFields::logMalformed(m_logBudget, result, wire::key::refusal, kindValue);
    const QVariant errorValue = message.value(wire::key::error);
    const bool hasText = PZResultFields::isText(errorValue);
    // Returns before the ledger is touched, so the edit stays listed and a later well-formed
    // refusal can still match it.
    if (!kind && !hasText) {
        PZResultFields::logMalformed(m_logBudget, result, wire::key::error, errorValue);
        return std::nullopt;
    }
    const QVariant serialValue = message.value(wire::key::serial);
    const std::optional<quint64> serial = wire::editSerial(serialValue);
    // An unreadable serial matches no edit and ends in the same branch as an unknown one.
    const auto sent = std::find_if(m_sentEdits.begin(), m_sentEdits.end(),
        [&](const SentEdit &edit) { return serial && edit.serial == *serial; });
    if (sent == m_sentEdits.end()) {
        PZResultFields::logMalformed(
            m_logBudget, result, QStringLiteral("the serial of an edit not sent"), serialValue);
        return std::nullopt;
    }
    // A missing or unreadable index is an empty optional, which differs from every number and so
    // fails here as well. The edit stays listed.
    if (wire::componentIndex(message.value(wire::key::component)) != sent->componentIndex) {
        PZResultFields::logMalformed(
            m_logBudget, result, wire::key::component, message.value(wire::key::component));
        return std::nullopt;
    }
    // Copied first, because erasing invalidates the iterator. Once erased, a second refusal with
    // the same serial finds nothing.
    const SentEdit edit = *sent;
    m_sentEdits.erase(sent);
    PZDebugLog(connectionLog,
        QStringLiteral("Refusal of edit %1 taken: its undo step goes").arg(edit.serial));
    PZEditRefusal why { kind, {},
        hasText ? errorValue.toString().left(maxRefusalLength) : QString() };
    const QVariant detailValue = message.value(wire::key::detail);
    // A detail is read only for a known kind that carries one; a malformed detail is logged and
    // left empty, and the refusal still counts.
    if (kind && wire::refusalCarriesDetail(*kind)) {
        if (PZResultFields::isText(detailValue))
            why.detail = platform::shownLine(detailValue.toString(), maxDetailLength);
        else if (!platform::isNilOrNull(detailValue))
            PZResultFields::logMalformed(m_logBudget, result, wire::key::detail, detailValue);
    }
    PZLogWithin(connectionLog, m_logBudget,
        QStringLiteral("The target refused the edit of %1: %2")
            .arg(platform::escapedText(edit.key),
                platform::escapedText(
                    kind ? QString(wire::refusalKindName(*kind)) + u' ' + why.detail : why.text)));
    return Refusal { edit.key, edit.change, edit.component, edit.serial, std::move(why) };
}

void PZInterfaceEditLedger::clear()
{
    // The serial counter and the logged-once flag are left as they are, so numbers do not start
    // again at 1.
    m_sentEdits.clear();
    // The decode queue may still be running the admission check, so the counts are emptied under
    // the lock.
    QMutexLocker lock(&m_asked->mutex);
    m_asked->byResult.clear();
}
