#include "connection/interfacetreereader.h"

#include "connection/connectionlog.h"
#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/release.h"
#include "connection/resultfields.h"
#include "connection/server.h"
#include "connection/treepreparation.h"
#include "observation/objectsequal.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/log.h"
#include "platform/logbudget.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>

using PZResultFields::isList;
using PZResultFields::isMap;
using PZResultFields::isText;
using PZResultFields::logMalformed;

// About how long one pass of a tree read takes before the event loop goes on.
static constexpr std::chrono::milliseconds readPassShare(8);
// The roots found between readings of the clock.
static constexpr qsizetype rootsPerClockReading = 256;
// A tree being read. Its components are read in passes of about readPassShare each, the
// event loop going on between them, while the channel holds back the messages after the tree;
// then the nodes are reconciled with them in passes too, so the outline never shows a tree read
// half-way.
struct PZInterfaceTreeReader::Read
{
    QVariantList rootComponents;
    // Kept until the tree is applied, then let go of on the decode queue.
    QVariantMap dictionaries;
    PZTreeChangesPtr changes;
    bool incremental = false;
    QHash<QString, std::optional<PZComponentChange>>::const_iterator nextChange;
    QVariantMap::const_iterator nextDictionary;
    // The entries the decode queue read already (a first tree's), and the next to take.
    const PZComponentRecords *records = nullptr;
    std::size_t nextRecord = 0;
    // Every component of the read is made by it (no tree was applied before): nothing observes
    // one until the tree is applied.
    bool madeAfresh = false;
    // Where the components it makes lie, when the decode queue prepared it.
    platform::BulkStorage *componentStorage = nullptr;
    QHash<quint64, PZInterfaceComponentPtr> byKey;
    QList<std::pair<PZInterfaceComponentPtr, QVariant>> parents;
    QSet<quint64> removed;
    // The roots found so far, and the next to find, once every parent is set.
    bool parentsApplied = false;
    QList<PZInterfaceComponentPtr> roots;
    qsizetype nextRoot = 0;
    // The model held in one update from the first pass to the end of the read.
    QPointer<PZInterface> model;
    // Every component is read; the nodes are being reconciled with them.
    bool reconciling = false;
};

PZInterfaceTreeReader::PZInterfaceTreeReader(PZInterfaceServer &server,
    std::optional<ComponentTable> &table, platform::LogBudget &logBudget,
    std::function<void()> treeApplied)
    : m_server(server)
    , m_table(table)
    , m_logBudget(logBudget)
    , m_treeApplied(std::move(treeApplied))
    , m_passes(&server, readPassShare, [this](platform::TimedPass &pass) { return readPass(pass); })
{ }

PZInterfaceTreeReader::~PZInterfaceTreeReader() = default;

void PZInterfaceTreeReader::setMaxComponentsPerPass(qsizetype count)
{
    m_maxComponentsPerPass = std::max<qsizetype>(count, 0);
    m_passes.setMaxItemsPerPass(m_maxComponentsPerPass);
}

// When the channel's preparation compared this tree with the one applied last, and nothing
// else changed a component's dictionary values since, only the dictionaries that differ are
// read again, and of them only the values that differ: a refresh costs what changed, not the
// size of the tree. Otherwise every dictionary is read.
bool PZInterfaceTreeReader::read(const QVariantMap &message, const PZTreeChangesPtr &changes)
{
    const QLatin1StringView result = wire::command::getComponents;
    const QVariant roots = message.value(wire::key::rootComponents);
    const QVariant dictionaries = message.value(wire::key::components);
    if (!isList(roots)) {
        logMalformed(m_logBudget, result, wire::key::rootComponents, roots);
        return false;
    }
    if (!isMap(dictionaries)) {
        logMalformed(m_logBudget, result, wire::key::components, dictionaries);
        return false;
    }
    if (dictionaries.toMap().size() > PZInterfaceTreeReader::maxTreeComponents) {
        PZLogWithin(connectionLog, m_logBudget,
            QStringLiteral("Ignoring \"get-components\": %1 components exceed the limit of %2")
                .arg(dictionaries.toMap().size())
                .arg(PZInterfaceTreeReader::maxTreeComponents));
        return false;
    }
    // The next tree takes up the heap this one leaves freed.
    m_server.server()->keepHeapAfterDelivery();
    PZInterface *model = m_server.interface();
    if (!model)
        return true;
    auto read = std::make_shared<Read>();
    read->rootComponents = roots.toList();
    read->dictionaries = dictionaries.toMap();
    read->changes = changes;
    // A failure half-way leaves the last complete tree as the one known, and the next tree is
    // read whole.
    const quint64 appliedGeneration = std::exchange(m_appliedTreeGeneration, 0);
    read->incremental = changes && changes->baseGeneration != 0
        && changes->baseGeneration == appliedGeneration && m_table && !m_diverged;
    m_diverged = false;
    m_treeShapeChanged = !read->incremental;
    // An incremental read leaves the table of the last tree as it is until the tree is applied:
    // the components read or named now are noted beside it, with the indexes that left.
    m_currentTable.emplace();
    // Lists found in a tree read before may be at the same places as others of this one.
    m_textLists.clear();
    if (read->incremental) {
        for (const QString &key : changes->removed) {
            if (const std::optional<quint64> index = wire::componentIndex(key))
                read->removed.insert(*index);
        }
        read->nextChange = changes->changed.cbegin();
        m_replacedProperties.reserve(changes->changed.size());
    } else {
        m_currentTable->reserve(std::max(read->dictionaries.size(), m_table ? m_table->size() : 0));
        read->byKey.reserve(read->dictionaries.size());
        read->parents.reserve(read->dictionaries.size());
        read->nextDictionary = read->dictionaries.cbegin();
        read->madeAfresh = !m_table || m_table->isEmpty();
        if (changes && qsizetype(changes->records.size()) == read->dictionaries.size()) {
            read->records = &changes->records;
            read->componentStorage = changes->componentStorage.get();
        }
    }
    read->model = model;
    model->beginUpdates();
    PZDebugLog(connectionLog,
        QStringLiteral("Reading a tree of %1 components (%2)")
            .arg(read->dictionaries.size())
            .arg(read->incremental ? QStringLiteral("%1 changed, %2 gone")
                                         .arg(changes->changed.size())
                                         .arg(changes->removed.size())
                                   : QStringLiteral("whole")));
    m_read = std::move(read);
    m_passes.runPass();
    return true;
}

// Reads on from where the last pass ended, then reconciles the nodes with the components read,
// in passes too; the last pass applies the tree. A failure, as a throwing observer, ends the
// read, and the tree before stays the one applied. Answers whether the read goes on.
bool PZInterfaceTreeReader::readPass(platform::TimedPass &pass)
{
    const std::shared_ptr<Read> read = m_read;
    if (!read)
        return false;
    PZServer *channel = m_server.server();
    // An observer may end the read within the pass, and with it let go of the decoded tree on
    // the decode queue; the tree the pass still reads lives until the pass is over, and is let
    // go of there too.
    QVariant held = decodedTree(*read);
    const auto release = qScopeGuard([this, channel, &read, &held] {
        if (m_read != read)
            channel->releaseOnDecodeQueue(std::move(held));
    });
    {
        auto end = qScopeGuard([this, &read] {
            if (m_read == read)
                endRead();
        });
        // Reconciling begins with a pass of its own: its first step sets every parent. The
        // last pass applies the tree once every node is matched.
        bool done = false;
        if (read->reconciling) {
            // The nodes take their lists in the pass that matched the last one when it has
            // room left, else in the next.
            done = m_server.interface()->continueUpdatingTreeNodes(pass)
                && pass.elapsed() < pass.share() / 2;
        } else if (readComponents(*read, pass) && !pass.isOver() && reconcileTree(*read, pass)) {
            read->reconciling = true;
        }
        if (m_read != read)
            return false;
        if (!done) {
            PZDebugLog(connectionLog,
                QStringLiteral("Tree read goes on in a later pass (%1)")
                    .arg(read->reconciling ? QStringLiteral("matching its nodes")
                                           : QStringLiteral("reading its components")));
            end.dismiss();
            channel->pauseDelivery();
            return true;
        }
        PZDebugLog(connectionLog, QStringLiteral("Tree read: applied"));
        applyTree(*read);
    }
    m_treeApplied();
    return false;
}

// Reads the components of one pass; true once every one is read. It stops early when the
// read is ended meanwhile (the connection ended from within an observer).
bool PZInterfaceTreeReader::readComponents(Read &read, platform::TimedPass &pass)
{
    if (read.incremental) {
        const auto end = read.changes->changed.cend();
        while (read.nextChange != end) {
            if (!pass.next())
                return false;
            const auto it = read.nextChange++;
            readComponent(read,
                PZComponentRecord::read(it.key(), read.dictionaries.value(it.key()),
                    it->has_value() ? &**it : nullptr, m_textLists));
            if (m_read.get() != &read)
                break;
        }
    } else if (read.records) {
        while (read.nextRecord < read.records->size()) {
            if (!pass.next())
                return false;
            readComponent(read, (*read.records)[read.nextRecord++]);
            if (m_read.get() != &read)
                break;
        }
    } else {
        const auto end = read.dictionaries.cend();
        while (read.nextDictionary != end) {
            if (!pass.next())
                return false;
            const auto it = read.nextDictionary++;
            readComponent(
                read, PZComponentRecord::read(it.key(), it.value(), nullptr, m_textLists));
            if (m_read.get() != &read)
                break;
        }
    }
    return m_read.get() == &read;
}

void PZInterfaceTreeReader::readComponent(Read &read, const PZComponentRecord &record)
{
    const QLatin1StringView result = wire::command::getComponents;
    switch (record.entry) {
    case PZComponentRecord::Entry::component:
        break;
    case PZComponentRecord::Entry::notADictionary:
        logMalformed(m_logBudget, result,
            QStringLiteral("the entry \"%1\" of components").arg(record.key), record.unreadable);
        return;
    case PZComponentRecord::Entry::withoutIndex:
        logMalformed(
            m_logBudget, result, QStringLiteral("a component without index"), record.unreadable);
        return;
    }
    const QString *foldedTitle = nullptr;
    if (record.titleRead) {
        if (record.foldedTitle) {
            foldedTitle = &*record.foldedTitle;
        } else if (read.changes) {
            const auto found = read.changes->foldedTitles.constFind(record.key);
            if (found != read.changes->foldedTitles.cend())
                foldedTitle = &*found;
        }
    }
    QList<PZInterfaceComponentPtr> children;
    const PZInterfaceComponentPtr component = componentFromRecord(record, children);
    if (read.madeAfresh)
        component->takeFirstValues(record, children, foldedTitle);
    else
        takeRecord(*component, record, foldedTitle, children);
    const QByteArray image = PZResultFields::snapshotData(record.image, *component, m_logBudget);
    if (!image.isEmpty())
        component->setComponentImageData(image);
    read.byKey.insert(record.keyIndex, component);
    read.parents.append({ component, record.parent });
}

PZInterfaceComponentPtr PZInterfaceTreeReader::createComponentForIndex(quint64 index)
{
    // A whole read notes every component it names: one look-up finds its place or makes it.
    if (m_currentTable && (!m_read || !m_read->incremental)) {
        PZInterfaceComponentPtr &noted = (*m_currentTable)[index];
        if (!noted && m_table)
            noted = m_table->value(index);
        if (!noted)
            noted = newComponent(index);
        return noted;
    }
    PZInterfaceComponentPtr component;
    if (m_currentTable)
        component = m_currentTable->value(index);
    if (!component && m_table)
        component = m_table->value(index);
    const bool created = !component;
    if (created)
        component = newComponent(index);
    // An incremental read notes what the table does not hold as it is: the components created,
    // and those named again under an index that left.
    if (m_currentTable && (created || m_read->removed.contains(index)))
        m_currentTable->insert(index, component);
    return component;
}

// Made before anything can observe it: nothing hears of its first values.
PZInterfaceComponentPtr PZInterfaceTreeReader::newComponent(quint64 index)
{
    m_treeShapeChanged = true;
    auto component = std::allocate_shared<PZInterfaceComponent>(
        platform::BulkStorage::Allocator<PZInterfaceComponent>(
            m_read ? m_read->componentStorage : nullptr));
    component->setIndex(index);
    component->setInterface(m_server.interface());
    component->setDelegate(&m_server);
    return component;
}

// The component of the record's index, with the children its list names (made when not known
// yet); malformed fields are logged.
PZInterfaceComponentPtr PZInterfaceTreeReader::componentFromRecord(
    const PZComponentRecord &record, QList<PZInterfaceComponentPtr> &children)
{
    const QLatin1StringView result = wire::command::getComponents;
    for (const auto &[field, value] : record.malformed) {
        logMalformed(m_logBudget, result,
            QStringLiteral("%1 of component %2")
                .arg(PZComponentRecord::nameOf(field))
                .arg(record.index),
            value);
    }
    PZInterfaceComponentPtr component = createComponentForIndex(record.index);
    if (!record.has(PZComponentRecord::Field::components))
        return component;
    const QVariantList entries = record.components.toList();
    children.reserve(entries.size());
    for (const QVariant &entry : entries) {
        if (const std::optional<quint64> child = wire::componentIndex(entry))
            children.append(createComponentForIndex(*child));
        else
            logMalformed(m_logBudget, result,
                QStringLiteral("a child of component %1").arg(record.index), entry);
    }
    return component;
}

// Each field read is set unless equal; a component whose dictionary changed in what a title
// reads takes the folded title the decode queue found for it.
void PZInterfaceTreeReader::takeRecord(PZInterfaceComponent &target,
    const PZComponentRecord &record, const QString *foldedTitle,
    const QList<PZInterfaceComponentPtr> &children)
{
    using Field = PZComponentRecord::Field;
    if (record.has(Field::instance))
        target.setInstance(record.instance);
    if (record.has(Field::className))
        target.setClassName(record.className);
    if (record.has(Field::superclasses))
        target.setSuperclassNames(record.superclassNames);
    if (record.has(Field::bundlePath))
        target.setBundlePath(record.bundlePath);
    if (record.has(Field::types))
        target.setTypes(record.types);
    if (record.has(Field::categories))
        target.setCategories(record.categories);
    if (record.changedProperties) {
        m_replacedProperties.append(
            target.replaceProperties(record.properties, *record.changedProperties));
    } else if (record.has(Field::properties)) {
        if (PZObjectsDiffer(target.properties(), record.properties))
            target.setProperties(record.properties);
        if (record.propertiesReported)
            target.setPropertiesReported();
    }
    if (foldedTitle)
        target.takeFoldedTitle(*foldedTitle);
    if (record.has(Field::layoutManaged))
        target.setLayoutManaged(record.layoutManaged);
    if (record.has(Field::components) && !target.hasComponents(children)) {
        m_treeShapeChanged = true;
        target.setComponents(children);
    }
}

// Every component is read: each takes its parent, the model its roots, and the nodes begin to
// follow the components (in passes) when one came, left, or got another child list. The roots
// are found until the pass is over, the next pass going on (a tree may have thousands); true once
// the nodes begin to follow, or the read has ended.
bool PZInterfaceTreeReader::reconcileTree(Read &read, platform::TimedPass &pass)
{
    const QLatin1StringView result = wire::command::getComponents;
    const auto inTree = [this, &read](quint64 index) { return componentInTree(read, index); };
    if (!std::exchange(read.parentsApplied, true)) {
        applyParents(read.parents, inTree);
        if (!m_replacedProperties.isEmpty()) {
            // No reference may stay here: the last one to go frees them.
            QVariant replaced(m_replacedProperties);
            m_replacedProperties.clear();
            m_server.server()->releaseOnDecodeQueue(std::move(replaced));
        }
        read.roots.reserve(read.rootComponents.size());
    }
    // A root costs less than a reading of the clock.
    const platform::ScopedClockStride stride(pass, rootsPerClockReading);
    while (read.nextRoot < read.rootComponents.size()) {
        if (!pass.next())
            return false;
        const QVariant &entry = read.rootComponents.at(read.nextRoot++);
        const std::optional<quint64> index = wire::componentIndex(entry);
        PZInterfaceComponentPtr root = index ? inTree(*index) : nullptr;
        if (root)
            read.roots.append(std::move(root));
        else
            logMalformed(
                m_logBudget, result, QStringLiteral("a root without component dictionary"), entry);
        if (m_read.get() != &read)
            return true;
    }
    const QList<PZInterfaceComponentPtr> roots = std::exchange(read.roots, {});
    PZInterface *model = m_server.interface();
    if (model->components() != roots)
        m_treeShapeChanged = true;
    // The nodes stand for the same components in the same places when no component came,
    // left, or got another child list. The model takes the roots with the nodes.
    if (m_treeShapeChanged || !read.removed.isEmpty())
        model->beginUpdatingTreeNodes(
            roots, read.componentStorage ? read.changes->componentStorage : nullptr);
    return true;
}

PZInterfaceComponentPtr PZInterfaceTreeReader::componentInTree(
    const Read &read, quint64 index) const
{
    if (!read.incremental)
        return read.byKey.value(index);
    if (PZInterfaceComponentPtr component = m_currentTable->value(index))
        return component;
    return read.removed.contains(index) ? nullptr : m_table->value(index);
}

// A parent must be a component of the same tree, and not the component itself.
void PZInterfaceTreeReader::applyParents(
    const QList<std::pair<PZInterfaceComponentPtr, QVariant>> &parents,
    const std::function<PZInterfaceComponentPtr(quint64)> &inTree)
{
    const QLatin1StringView result = wire::command::getComponents;
    for (const auto &[component, value] : parents) {
        PZInterfaceComponentPtr parent;
        if (!platform::isNilOrNull(value)) {
            const std::optional<quint64> index = wire::componentIndex(value);
            parent = index ? inTree(*index) : nullptr;
            if (!parent || parent == component) {
                logMalformed(m_logBudget, result,
                    QStringLiteral("the parent of component %1").arg(component->index()), value);
                parent = nullptr;
            }
        }
        component->setParentComponent(parent);
    }
}

// The components of the tree become the table, and the model takes the roots and the nodes
// that follow them, in the same turn of the event loop: nobody sees the table of one tree
// beside the roots or the nodes of another.
void PZInterfaceTreeReader::applyTree(Read &read)
{
    ComponentTable table = std::exchange(m_currentTable, std::nullopt).value();
    // A component that leaves goes at once: what still refers to it weakly (an undo step)
    // finds it gone.
    if (read.incremental) {
        for (const quint64 index : std::as_const(read.removed))
            m_table->remove(index);
        // The smaller table goes into the larger: a change that brings a large tree at once
        // would otherwise be copied entry by entry. The two share no index: the read's table
        // holds only the components it made and those named again under an index that left.
        if (table.size() > m_table->size()) {
            for (auto it = m_table->cbegin(); it != m_table->cend(); ++it)
                table.insert(it.key(), it.value());
            std::swap(*m_table, table);
        } else {
            for (auto it = table.cbegin(); it != table.cend(); ++it)
                m_table->insert(it.key(), it.value());
        }
    } else {
        m_table = std::move(table);
    }
    // An observer of the model may end the read (the connection ended from within it).
    PZInterface *model = m_server.interface();
    if (model->isUpdatingTreeNodes())
        model->finishUpdatingTreeNodes();
    if (m_read.get() != &read)
        return;
    m_appliedTreeGeneration = read.changes ? read.changes->generation : 0;
    m_appliedTreeChanged = !read.changes || read.changes->baseGeneration == 0
        || !read.changes->changed.isEmpty() || !read.changes->removed.isEmpty();

    if (PZInterfaceServerDelegate *receiver = m_server.delegate())
        receiver->interfaceServerDidRefreshInterface(&m_server);
}

// What the decode queue made for a read, in one value to let go of there.
QVariant PZInterfaceTreeReader::decodedTree(const Read &read)
{
    return QVariant::fromValue(PZPreparedMessage {
        QVariantList { read.rootComponents, read.dictionaries }, read.changes });
}

// Ends the read under way, applied or not: the model leaves its update, the decoded tree is
// let go of on the decode queue, and the messages held back meanwhile come on.
void PZInterfaceTreeReader::endRead()
{
    const std::shared_ptr<Read> read = std::exchange(m_read, nullptr);
    m_passes.cancel();
    m_currentTable.reset();
    m_replacedProperties.clear();
    m_textLists.clear();
    if (!read)
        return;
    PZServer *channel = m_server.server();
    // What the decode queue made is let go of there: freeing it here would hold the main
    // thread for long. No reference may stay here: the last one to go frees it.
    QVariant decoded = decodedTree(*read);
    read->rootComponents = {};
    read->dictionaries = {};
    read->changes = nullptr;
    channel->releaseOnDecodeQueue(std::move(decoded));
    if (!read->byKey.isEmpty() || !read->parents.isEmpty())
        releaseFoundInPasses(*read);
    if (read->model) {
        platform::isolatedCall("PZInterface", [&read] {
            read->model->cancelUpdatingTreeNodes();
            read->model->endUpdates();
        });
    }
    if (channel->isDeliveryPaused())
        channel->resumeDelivery();
}

// The lists that found the components read hold each of them: let go of in passes, a large
// tree's would hold the turn that ends the read. The components are the table's now, or go with
// them.
void PZInterfaceTreeReader::releaseFoundInPasses(Read &read)
{
    PZReleaseTakenInPasses(
        [byKey = std::exchange(read.byKey, {}),
            parents = std::exchange(read.parents, {})]() mutable {
            std::vector<PZReleased> held;
            held.reserve(size_t(byKey.size() + parents.size()));
            PZAppendReleased(byKey, held);
            for (auto &[component, parent] : parents)
                held.push_back(std::move(component));
            return held;
        },
        PZFreedHeap::kept);
}

void PZInterfaceTreeReader::reset()
{
    endRead();
    m_appliedTreeGeneration = 0;
}
