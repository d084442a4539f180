#include "companion/core/link/companionsession.h"

#include "companion/core/tree/componenttree.h"

#include "companion/core/base/diagnostic.h"
#include "companion/core/display/snapshot.h"
#include "companion/core/keys/layoutplacement.h"
#include "companion/core/keys/propertymapping.h"
#include "companion/core/mapping/classfacts.h"
#include "companion/core/mapping/qtmapping.h"
#include "companion/core/values/resourcenames.h"
#include "platform/guardedcall.h"
#include "platform/processname.h"
#include "platform/timer.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"
#include "wire/refusal.h"

#include "companion/core/base/companionlog.h"
#include "ocellan_version.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSysInfo>
#include <QWidget>

#include <algorithm>

namespace companion {
namespace {

// The name the application gives itself; one that is only its executable's (Qt's default, an
// interpreter's name for a script) is the process's name, as the chooser names it.
QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty() && name != QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        return name;
    return platform::processName();
}

} // namespace

CompanionSession::CompanionSession(Sender sender, QObject *parent, std::shared_ptr<PeerWork> work,
    std::shared_ptr<PeerWork::Share> share)
    : QObject(parent)
    , m_sender(std::move(sender))
    , m_selectionMode([this](const ComponentRef &ref) { picked(ref); })
    , m_selectionHighlight(QColor(240, 140, 20))
    , m_treeSlices(
          this, defaultTreeSlice, [this](platform::TimedPass &slice) { return treeSlice(slice); },
          platform::Passes::Queue::BehindTimers)
    , m_work(share   ? share->work().shared_from_this()
              : work ? std::move(work)
                     : std::make_shared<PeerWork>())
    , m_share(share ? std::move(share) : m_work->openShare())
{ }

CompanionSession::~CompanionSession()
{
    m_treeReadTimer.invalidate();
    m_resumeTimer.invalidate();
    m_treeResumeTimer.invalidate();
}

QVariantMap CompanionSession::info()
{
    return {
        { wire::key::result, wire::command::getInfo },
        { wire::key::version, QStringLiteral(OCELLAN_SHORT_VERSION) },
        { wire::key::hostName, QSysInfo::machineHostName() },
        { wire::key::bundleIdentifier, wire::applicationIdentifier() },
        { wire::key::bundleName, applicationName() },
        { wire::key::processIdentifier, QCoreApplication::applicationPid() },
    };
}

void CompanionSession::start()
{
    m_sender(info());
}

void CompanionSession::receive(const QVariant &message)
{
    if (message.typeId() != QMetaType::QVariantMap) {
        PZLog(companionLog,
            QStringLiteral("Dropped a message that is not a dictionary: %1")
                .arg(describePeerValue(message)));
        return;
    }
    // Held behind those held before it, and behind the message under way (the host's code it runs
    // may run an event loop in which this one comes), so that messages are handled in the order
    // they came.
    QVariantMap fields = message.toMap();
    if (!m_held.empty() || m_handling > 0 || !take(fields)) {
        m_held.push_back(std::move(fields));
        scheduleResume();
    }
}

bool CompanionSession::take(const QVariantMap &message)
{
    switch (m_share->room()) {
    case PeerWork::Room::Work:
        handle(message);
        return true;
    case PeerWork::Room::RefusalsOnly:
        if (message.value(wire::key::command) == wire::command::setProperty) {
            refuseForWantOfTime(message);
            return true;
        }
        break;
    case PeerWork::Room::None:
        break;
    }
    if (!takesPersonsRead(message))
        return false;
    m_takingPersonsRead = true;
    handle(message);
    m_takingPersonsRead = false;
    return true;
}

bool CompanionSession::isRead(const QVariantMap &message)
{
    static const QSet<QString> reads { wire::command::getComponents, wire::command::getProperties,
        wire::command::getImage, wire::command::getImageResources, wire::command::getSoundResources,
        wire::command::selectComponents };
    const QVariant command = message.value(wire::key::command);
    return command.typeId() == QMetaType::QString && reads.contains(command.toString());
}

// The link's first read, and reads at a person's pace, are not held: a selection's reads and a
// refresh are answered while the link's share fills again.
bool CompanionSession::takesPersonsRead(const QVariantMap &message)
{
    return isRead(message) && (!m_readTaken || m_share->takesPersonsRead());
}

void CompanionSession::handle(const QVariantMap &message)
{
    // The message's time on the GUI thread is charged once it is handled: what a message costs
    // is known only then.
    const PeerWork::Spending spending(*m_share);
    // A message whose handling fails is dropped on its own: the messages after it, handed on
    // within the same delivery, are still handled.
    ++m_handling;
    const bool read = isRead(message);
    m_firstRead = read && !m_readTaken;
    m_readTaken = m_readTaken || read;
    if (!platform::isolatedCall("companion.receive", [&] { dispatch(message); }))
        PZLog(companionLog,
            QStringLiteral("Dropped the message \"%1\": its handling failed")
                .arg(
                    shortPeerText(message.value(wire::key::command).toString(), maxKeyCharacters)));
    m_firstRead = false;
    if (--m_handling > 0)
        return;
    if (m_ended) {
        deleteLater();
    } else if (!m_held.empty()) {
        // What came meanwhile is handled on a later turn, in order.
        m_resumeTimer.invalidate();
        scheduleResume();
    }
}

void CompanionSession::end()
{
    m_ended = true;
    if (m_handling == 0)
        deleteLater();
}

void CompanionSession::scheduleResume()
{
    resumeOnceThereIsRoom(&m_resumeTimer, [this] { resumeHeld(); });
}

// Runs the work once the peers' time has come back, unless it is already waiting for it.
void CompanionSession::resumeOnceThereIsRoom(platform::Timer *timer, std::function<void()> work)
{
    if (timer->isValid())
        return;
    const qint64 wait = std::max<qint64>(m_share->millisecondsUntilResumed(), 1);
    *timer = platform::Timer::singleShot(
        double(wait) / 1000,
        [timer, work = std::move(work)] {
            *timer = platform::Timer();
            work();
        },
        static_cast<QObject *>(this));
}

// Each held message is taken off only once handled: one that comes while it is handled (in a
// nested event loop of the host's) waits behind it.
void CompanionSession::resumeHeld()
{
    // Within the handling of a message, those held wait for it to end; a resume due after the
    // last held one went finds nothing to do.
    if (m_handling > 0 || m_held.empty())
        return;
    while (!m_held.empty() && !m_ended) {
        if (!take(m_held.front())) {
            scheduleResume();
            return;
        }
        m_held.pop_front();
    }
    emit resumed();
}

bool CompanionSession::treeSlice(platform::TimedPass &slice)
{
    // A read for a person goes on past the room, as long as the link has spent no more than a
    // burst past its share; the link's first read goes on whatever it has spent.
    const bool persons
        = m_treeRead && m_treeRead->persons && (m_treeRead->first || m_share->withinABurstPast());
    if (!persons && m_share->room() != PeerWork::Room::Work) {
        resumeOnceThereIsRoom(&m_treeResumeTimer, [this] { m_treeSlices.runPass(); });
        return false;
    }
    const PeerWork::Spending spending(*m_share);
    ++m_treeSlicesRun;
    return continueTreeRead(slice);
}

// Refused without looking at the value: a refusal costs little, and counts all the same.
void CompanionSession::refuseForWantOfTime(const QVariantMap &message)
{
    const PeerWork::Spending spending(*m_share);
    const std::optional<quint64> index = wire::componentIndex(message.value(wire::key::component));
    const QVariant key = message.value(wire::key::key);
    if (!index || key.typeId() != QMetaType::QString) {
        PZLogWithin(companionLog, m_work->refusalLog(),
            QStringLiteral("Dropped \"set-property\" without a component or a key"));
        return;
    }
    const QString share = QString::number(m_work->sharePercent());
    sendRefusal(message, *index, shortPeerText(key.toString(), maxKeyCharacters),
        wire::RefusalKind::TooMuchWork, share,
        QStringLiteral("The application is busy with Ocellan's requests: at most %1% of its time "
                       "goes to them")
            .arg(share));
}

void CompanionSession::sendRefusal(const QVariantMap &message, quint64 index,
    const QString &shortKey, wire::RefusalKind kind, const QString &detail, const QString &sentence)
{
    PZLogWithin(
        companionLog, m_work->refusalLog(), QStringLiteral("\"set-property\": %1").arg(sentence));
    // Ocellan must not take a refused write for done. It words the refusal from its kind; the
    // sentence is for an Ocellan that knows no kinds.
    QVariantMap result { { wire::key::component, index }, { wire::key::key, shortKey },
        { wire::key::refusal, wire::refusalKindName(kind) }, { wire::key::error, sentence } };
    if (!detail.isEmpty())
        result.insert(wire::key::detail, detail);
    if (const std::optional<quint64> serial = wire::editSerial(message.value(wire::key::serial)))
        result.insert(wire::key::serial, *serial);
    reply(wire::command::setProperty, result);
}

void CompanionSession::dispatch(const QVariantMap &message)
{
    using Handler = void (CompanionSession::*)(const QVariantMap &);
    static const QHash<QString, Handler> handlers {
        { wire::command::setTypes, &CompanionSession::setTypes },
        { wire::command::getImageResources, &CompanionSession::getImageResources },
        { wire::command::getSoundResources, &CompanionSession::getSoundResources },
        { wire::command::getComponents, &CompanionSession::getComponents },
        { wire::command::getProperties, &CompanionSession::getProperties },
        { wire::command::getImage, &CompanionSession::getImage },
        { wire::command::setProperty, &CompanionSession::setProperty },
        { wire::command::selectComponents, &CompanionSession::selectComponents },
        { wire::command::setSelectionMode, &CompanionSession::setSelectionMode },
    };
    const QVariant command = message.value(wire::key::command);
    if (command.typeId() != QMetaType::QString) {
        PZLog(companionLog, QStringLiteral("Dropped a message without a command"));
        return;
    }
    const Handler handler = handlers.value(command.toString());
    if (!handler) {
        PZLog(companionLog,
            QStringLiteral("Dropped the unknown command \"%1\"")
                .arg(shortPeerText(command.toString(), maxKeyCharacters)));
        return;
    }
    (this->*handler)(message);
}

void CompanionSession::reply(const QString &result, QVariantMap message)
{
    message.insert(wire::key::result, result);
    m_sender(Reply(std::move(message)));
}

ComponentRef CompanionSession::componentArgument(
    const QVariantMap &message, const QString &command, quint64 *index)
{
    const std::optional<quint64> argument
        = wire::componentIndex(message.value(wire::key::component));
    if (!argument) {
        PZLog(
            companionLog, QStringLiteral("Dropped \"%1\" without a component index").arg(command));
        return {};
    }
    *index = *argument;
    const ComponentRef ref = m_registry.find(*index);
    if (!ref.isValid())
        PZLog(companionLog,
            QStringLiteral("Dropped \"%1\" for the unknown component %2").arg(command).arg(*index));
    return ref;
}

void CompanionSession::setTypes(const QVariantMap &message)
{
    QString problem;
    if (!m_types.load(message.value(wire::key::types), &problem)) {
        PZLog(companionLog, QStringLiteral("Dropped \"set-types\": %1").arg(problem));
        return;
    }
    m_chainFacts.clear();
    m_kinds.clear();
    // Components read with other types read again.
    m_lastTreeCurrent = false;
    if (!problem.isEmpty())
        PZLog(companionLog, QStringLiteral("\"set-types\": %1").arg(problem));
}

// Worked out again only once components came or went, actions changed, or a tree read found
// a change: else the names are those of the last answer.
const CompanionSession::Resources &CompanionSession::resources()
{
    if (!m_resources || m_resources->structureChanges != m_changes.structureChanges()
        || m_resources->treeChanges != m_treeChanges)
        m_resources = Resources { wire::variantList(resources::imageNames()),
            wire::variantList(resources::soundNames()), m_changes.structureChanges(),
            m_treeChanges };
    return *m_resources;
}

void CompanionSession::getImageResources(const QVariantMap &)
{
    reply(wire::command::getImageResources, { { wire::key::imageResources, resources().images } });
}

void CompanionSession::getSoundResources(const QVariantMap &)
{
    reply(wire::command::getSoundResources, { { wire::key::soundResources, resources().sounds } });
}

const CompanionSession::ChainFacts &CompanionSession::chainFacts(const QStringList &chain)
{
    auto found = m_chainFacts.find(&chain);
    if (found != m_chainFacts.end())
        return found->second;
    const QStringList known = m_types.knownTypes(chain);
    ChainFacts facts {
        wire::variantList(known),
        m_types.categoryValues(known),
        properties::readers(known, m_types),
        {},
        mapping::childPaths(known, m_types),
    };
    facts.keys = properties::keys(facts.readers);
    return m_chainFacts.emplace(&chain, std::move(facts)).first->second;
}

const std::shared_ptr<const ComponentKind> &CompanionSession::kindOf(
    const ComponentRef &ref, const QStringList &chain, const ChainFacts &facts)
{
    const ClassFacts &classFacts = ClassFacts::of(ref.object->metaObject());
    const KindKey key { &classFacts, ref.role, &chain };
    auto found = m_kinds.find(key);
    if (found != m_kinds.end() && found->second.className == classFacts.className.constData())
        return found->second.kind;
    auto kind = std::make_shared<const ComponentKind>(
        ComponentKind { mapping::className(ref), mapping::superclassNames(ref),
            mapping::bundlePath(ref), facts.types, facts.categories, facts.keys });
    return m_kinds
        .insert_or_assign(key, KnownKind { classFacts.className.constData(), std::move(kind) })
        .first->second.kind;
}

ComponentRecord CompanionSession::readComponent(
    const ComponentRef &ref, quint64 index, QList<ComponentRef> *childRefs)
{
    ++m_componentsRead;
    const QStringList &chain = mapping::typeChain(ref);
    const ChainFacts &facts = chainFacts(chain);
    ComponentRecord record;
    record.index = index;
    record.instance = quint64(quintptr(ref.object.data()));
    record.kind = kindOf(ref, chain, facts);
    record.values = properties::readValues(ref, facts.readers);
    QList<ComponentRef> children
        = mapping::children(ref, facts.childPaths, m_topLevels.widgets(m_changes.takeNewWindows()));
    record.children.reserve(children.size());
    // A menu and its items are listed under each place that shows them, each place once.
    const auto unlisted
        = std::remove_if(children.begin(), children.end(), [&](ComponentRef &child) {
              if (!mapping::isListedByPlace(child))
                  return false;
              child.place = index;
              return !m_registry.admitsPlace(child);
          });
    children.erase(unlisted, children.end());
    for (const ComponentRef &child : children)
        record.children.append(m_registry.indexOf(child));
    if (childRefs)
        *childRefs = std::move(children);
    record.layoutManaged = placement::isPlacedByLayout(ref);
    if (const QWidget *widget = ref.widget(); widget && ref.role == Role::Object) {
        record.view = quintptr(widget);
        if (!widget->isWindow() && widget->parentWidget())
            record.parentView = quintptr(widget->parentWidget());
    }
    return record;
}

// One tree is read at a time; a request that comes meanwhile is answered by a read of its own
// once this one is sent and the sender has room for it.
void CompanionSession::getComponents(const QVariantMap &)
{
    if (isTreeReadUnderWay() || m_treeReadsWaiting > 0 || (m_senderBusy && m_senderBusy())) {
        ++m_treeReadsWaiting;
        scheduleWaitingTreeRead();
        return;
    }
    startTreeRead();
}

void CompanionSession::senderReady()
{
    scheduleWaitingTreeRead();
}

void CompanionSession::scheduleWaitingTreeRead()
{
    if (isTreeReadUnderWay() || m_treeReadsWaiting == 0 || (m_senderBusy && m_senderBusy()))
        return;
    --m_treeReadsWaiting;
    m_treeReadTimer = platform::Timer::singleShot(
        0, [this] { startTreeRead(); }, static_cast<QObject *>(this));
}

void CompanionSession::startTreeRead()
{
    m_registry.purgeWhenGrown();
    m_treeRead = std::make_unique<TreeRead>();
    m_treeRead->startedAt = m_changes.now();
    m_treeRead->first = std::exchange(m_firstRead, false);
    m_treeRead->persons = m_treeRead->first || m_takingPersonsRead;
    // Without a tree that stands for the components, every one is read.
    if (m_lastTree && m_lastTreeCurrent)
        m_treeRead->checking = true;
    else
        startBuildingTree();
    m_treeSlices.runPass();
}

// Room for the components of a tree is made at once: as many as the tree before had, or, for
// the first, about two for each widget (windows, cells, items and columns besides the widgets),
// in which the first read also gives each its index.
qsizetype CompanionSession::expectedComponents()
{
    if (m_lastTree)
        return m_lastTree->size();
    const qsizetype expected = 2 * QApplication::allWidgets().size();
    m_registry.reserve(expected);
    return expected;
}

void CompanionSession::startBuildingTree()
{
    TreeRead &read = *m_treeRead;
    read.checking = false;
    const qsizetype expected = expectedComponents();
    const quint64 root = m_registry.indexOf(qApp);
    read.tree = std::make_shared<ComponentTree>(root, expected);
    read.glances.reserve(expected);
    read.pending = { { ComponentRef { qApp, Role::Object, 0 }, root } };
}

bool CompanionSession::mustReadAgain(TreeRead &read, const ComponentRef &ref, qsizetype position,
    qsizetype lastPosition, const Glance &look)
{
    // The application and its windows are few, and their children come from Qt's list of
    // top-level widgets, which announces nothing: they are always read.
    return lastPosition < 0 || ref.role == Role::Window || ref.object == qApp
        || isRechecked(read, position) || m_changes.hasChanged(ref.object.data())
        || !(m_lastGlances.at(lastPosition) == look);
}

bool CompanionSession::isRechecked(const TreeRead &read, qsizetype position) const
{
    return position >= m_recheckFrom
        && (read.rechecked < m_treeRecheckCount || read.recheckTime < m_treeRecheckTime);
}

ComponentRecord CompanionSession::readAgain(TreeRead &read, const ComponentRef &ref, quint64 index,
    qsizetype position, QList<ComponentRef> *childRefs)
{
    if (!isRechecked(read, position))
        return readComponent(ref, index, childRefs);
    QElapsedTimer clock;
    clock.start();
    ComponentRecord record = readComponent(ref, index, childRefs);
    ++read.rechecked;
    read.recheckTime += std::chrono::nanoseconds(clock.nsecsElapsed());
    read.recheckEnd = position + 1;
    return record;
}

// Goes through the last tree in its order and reads again what must be: while each component
// read is the same as before, the tree is. The first that is not (or that has gone) starts
// the tree afresh, which takes the others from the last tree.
bool CompanionSession::checkLastTree(const platform::TimedPass &slice)
{
    TreeRead &read = *m_treeRead;
    while (read.checked < m_lastTree->size()) {
        const qsizetype position = read.checked;
        const ComponentRecord &kept = m_lastTree->at(position);
        const ComponentRef ref = m_registry.find(kept.index);
        if (!ref.isValid()) {
            startBuildingTree();
            return true;
        }
        const Glance look = glance(ref);
        if (mustReadAgain(read, ref, position, position, look)) {
            if (!(readAgain(read, ref, kept.index, position) == kept)) {
                // Read again when the tree is built, whatever the recheck has left by then.
                m_changes.noteChanged(ref.object.data());
                startBuildingTree();
                return true;
            }
            m_lastGlances[position] = look;
        }
        ++read.checked;
        if (read.checked < m_lastTree->size() && slice.isOver())
            return false;
    }
    return true;
}

// The GUI thread only reads the objects into plain values, a slice at a time, letting the
// host's event loop run between slices; objects that go meanwhile are simply not reported.
// The reply builds the result, and the connection archives it, on the connection's thread.
// Answers whether the read goes on in a later slice.
bool CompanionSession::continueTreeRead(platform::TimedPass &slice)
{
    if (!m_treeRead)
        return false;
    if (m_treeRead->checking) {
        if (!checkLastTree(slice))
            return true;
        if (m_treeRead->checking) {
            finishTreeRead(m_lastTree, true);
            return false;
        }
        if (slice.isOver())
            return true;
    }
    TreeRead &read = *m_treeRead;
    QList<std::pair<ComponentRef, quint64>> &pending = read.pending;
    ComponentTree &tree = *read.tree;
    QList<ComponentRef> childRefs;
    while (!pending.isEmpty()) {
        const auto [ref, index] = pending.takeLast();
        // The object may have gone since it was named (between slices, or since the tree
        // before, which named it).
        if (ref.isValid() && !tree.contains(index)) {
            const qsizetype position = tree.size();
            const qsizetype lastPosition
                = m_lastTreeCurrent && m_lastTree ? m_lastTree->positionOf(index) : -1;
            Glance look = glance(ref);
            childRefs.clear();
            ComponentRecord record = mustReadAgain(read, ref, position, lastPosition, look)
                ? readAgain(read, ref, index, position, &childRefs)
                : m_lastTree->at(lastPosition);
            // A component read now names the children it found; one taken from the last tree
            // has them looked up.
            if (childRefs.size() == record.children.size()) {
                for (qsizetype i = record.children.size() - 1; i >= 0; --i)
                    pending.append({ std::move(childRefs[i]), record.children.at(i) });
            } else {
                for (auto it = record.children.crbegin(); it != record.children.crend(); ++it)
                    pending.append({ m_registry.find(*it), *it });
            }
            tree.add(std::move(record));
            read.glances.append(std::move(look));
        }
        // Finishing waits for a slice of its own when this one is over.
        if (slice.isOver())
            return true;
    }
    // The glances before are let go of with the tree before: freeing their texts took ~10 ms
    // of a 50,000-widget read.
    QList<Glance> glancesBefore = std::exchange(m_lastGlances, std::move(read.glances));
    finishTreeRead(std::move(read.tree), false, std::move(glancesBefore));
    return false;
}

// Hands the tree to the writer, where what the read before kept is let go of, off the GUI thread.
void CompanionSession::finishTreeRead(
    std::shared_ptr<const ComponentTree> finished, bool same, QList<Glance> glancesBefore)
{
    if (!same)
        ++m_treeChanges;
    // The next read rechecks from where this one stopped, from the start once all were.
    if (m_treeRead->recheckEnd > 0 || m_recheckFrom >= finished->size())
        m_recheckFrom = m_treeRead->recheckEnd >= finished->size() ? 0 : m_treeRead->recheckEnd;
    m_changes.forget(m_treeRead->startedAt);
    m_treeRead.reset();
    // The tree before is let go of where the reply is archived, off the GUI thread.
    std::shared_ptr<const ComponentTree> before = std::exchange(m_lastTree, finished);
    m_lastTreeCurrent = true;
    auto archive = std::make_shared<ArchivedReply>();
    const std::shared_ptr<const ArchivedReply> earlier = std::exchange(m_lastTreeArchive, archive);
    // A tree built afresh is compared with the one before where it is archived: it may still be
    // the same (a component read again that changed back).
    m_sender(Reply([finished] { return finished->result(); },
        [finished](platform::Error *error) { return finished->archiveInPieces(error); },
        wire::command::getComponents, std::move(archive), earlier,
        [finished, before, same, glancesBefore = std::move(glancesBefore)] {
            return same || (before && *before == *finished);
        }));
    scheduleWaitingTreeRead();
}

void CompanionSession::getProperties(const QVariantMap &message)
{
    quint64 index = 0;
    const ComponentRef ref = componentArgument(message, wire::command::getProperties, &index);
    if (!ref.isValid())
        return;
    reply(wire::command::getProperties,
        { { wire::key::component, index },
            { wire::key::properties, properties::read(ref, m_types) } });
}

void CompanionSession::getImage(const QVariantMap &message)
{
    quint64 index = 0;
    const ComponentRef ref = componentArgument(message, wire::command::getImage, &index);
    if (!ref.isValid())
        return;
    // Drawn here; encoded where the reply is archived, off the GUI thread.
    m_sender(Reply([index, image = snapshot::image(ref)] {
        const QByteArray png = snapshot::png(image);
        QVariantMap result { { wire::key::result, wire::command::getImage },
            { wire::key::component, index },
            { wire::key::image, png.isEmpty() ? platform::nullObject() : QVariant(png) } };
        if (!png.isEmpty())
            result.insert(wire::key::scale, image.devicePixelRatio());
        return result;
    }));
}

void CompanionSession::setProperty(const QVariantMap &message)
{
    const std::optional<quint64> index = wire::componentIndex(message.value(wire::key::component));
    const QVariant propertyKey = message.value(wire::key::key);
    if (!index || propertyKey.typeId() != QMetaType::QString
        || !message.contains(wire::key::value)) {
        PZLog(companionLog,
            QStringLiteral("Dropped \"set-property\" without a component, a key or a value"));
        return;
    }
    const QString name = propertyKey.toString();
    // The key as the answer and the diagnostics show it: a peer's key may be any length.
    const QString shortKey = shortPeerText(name, maxKeyCharacters);
    const ComponentRef ref = m_registry.find(*index);
    QString refusal;
    wire::RefusalKind kind = wire::RefusalKind::BadValue;
    QString detail;
    const QVariant value = message.value(wire::key::value);
    // An icon name is held to the look-ups it costs, any other text to its length.
    const std::optional<QString> iconName
        = name == wire::property::imageNamed && value.typeId() == QMetaType::QString
        ? std::optional<QString>(value.toString())
        : std::nullopt;
    const bool looksUp = iconName && IconLookups::looksUp(*iconName);
    if (!ref.isValid()) {
        kind = wire::RefusalKind::ComponentGone;
        refusal = QStringLiteral("The component %1 is no longer there").arg(*index);
    } else if (looksUp && !m_work->iconLookups().admit()) {
        kind = wire::RefusalKind::TooManyLookups;
        detail = QString::number(IconLookups::maxPerSecond);
        refusal = QStringLiteral("Too many icon names to look up: at most %1 a second").arg(detail);
    } else if (!iconName && !m_work->textWrites().admit(value)) {
        kind = wire::RefusalKind::TooMuchText;
        detail = QString::number(TextWrites::maxCharactersPerSecond);
        refusal
            = QStringLiteral("Too much text to write: at most %1 characters a second").arg(detail);
    } else {
        // What a write changes need not announce itself.
        m_changes.noteChanged(ref.object.data());
        const properties::Written written
            = properties::write(ref, name, value, m_types, m_popUpChoices, m_sideGeometry);
        if (looksUp)
            m_work->iconLookups().lookedUp(*iconName);
        switch (written.result) {
        case properties::WriteResult::Applied:
            return;
        case properties::WriteResult::NotListed:
            kind = wire::RefusalKind::NotListed;
            refusal = QStringLiteral("%1 has no key \"%2\" here")
                          .arg(mapping::className(ref), shortKey);
            break;
        case properties::WriteResult::ReadOnly:
            kind = wire::RefusalKind::ReadOnly;
            refusal = QStringLiteral("\"%1\" of %2 cannot be set")
                          .arg(shortKey, mapping::className(ref));
            break;
        case properties::WriteResult::BadValue:
            kind = wire::RefusalKind::BadValue;
            detail = written.reason;
            if (!written.reason.isEmpty()) {
                refusal = QStringLiteral("\"%1\" of %2 cannot hold %3")
                              .arg(shortKey, mapping::className(ref), written.reason);
                break;
            }
            refusal = QStringLiteral("%1 is not a value for \"%2\" of %3")
                          .arg(describePeerValue(value), shortKey, mapping::className(ref));
            break;
        case properties::WriteResult::NotTaken:
            // The setter took the value's kind, but the object kept its own value.
            kind = wire::RefusalKind::BadValue;
            detail = wire::keptOwnValueDetail;
            refusal = QStringLiteral("\"%1\" of %2 kept its own value rather than %3")
                          .arg(shortKey, mapping::className(ref), describePeerValue(value));
            break;
        case properties::WriteResult::OutgrowsWindow:
            kind = wire::RefusalKind::OutgrowsWindow;
            refusal = QStringLiteral("%1 for \"%2\" of %3 would make it or its window larger "
                                     "than a frame may be")
                          .arg(describePeerValue(value), shortKey, mapping::className(ref));
            break;
        }
    }
    sendRefusal(message, *index, shortKey, kind, detail, refusal);
}

void CompanionSession::selectComponents(const QVariantMap &message)
{
    const QVariant indexes = message.value(wire::key::components);
    if (indexes.typeId() != QMetaType::QVariantList) {
        PZLog(companionLog, QStringLiteral("Dropped \"select-components\" without a list"));
        return;
    }
    const QVariantList list = indexes.toList();
    const std::optional<quint64> first
        = list.isEmpty() ? std::nullopt : wire::componentIndex(list.first());
    if (!first) {
        m_selectionHighlight.hide();
        return;
    }
    m_selectionHighlight.cover(m_registry.find(*first));
}

void CompanionSession::setSelectionMode(const QVariantMap &message)
{
    const QVariant enabled = message.value(wire::key::enabled);
    if (!platform::isNumber(enabled)) {
        PZLog(companionLog, QStringLiteral("Dropped \"set-selection-mode\" without \"enabled\""));
        return;
    }
    m_selectionMode.setEnabled(platform::boolValue(enabled));
}

// Ocellan selects the pick without sending the selection back: the frame moves here.
void CompanionSession::picked(const ComponentRef &ref)
{
    m_selectionHighlight.cover(ref);
    reply(
        wire::command::getSelectedComponent, { { wire::key::component, m_registry.indexOf(ref) } });
}

} // namespace companion
