#include "connection/interfaceserver.h"

#include "connection/connectionlog.h"
#include "connection/interface.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/release.h"
#include "connection/server.h"
#include "connection/treepreparation.h"
#include "objectmodel/keyvaluechange.h"
#include "observation/objectsequal.h"
#include "observation/observations.h"
#include "ocellan_version.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/log.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"
#include "wire/typesfactory.h"

#include <QDeadlineTimer>
#include <QScopeGuard>

static const char observationContext = 0;

// The most components one tree from a target may have; the outline shows no more nodes.
static constexpr qsizetype maxComponents = 100'000;
// How many recent edits a refusal may name; an older one is no longer told to the delegate.
static constexpr qsizetype maxSentEdits = 256;
// About how long one pass of a tree read takes before the event loop goes on.
static constexpr qint64 passMilliseconds = 8;
// The longest refusal text passed on.
static constexpr qsizetype maxRefusalLength = 500;
// The most type and category names one component may be a kind of, and the deepest chain of
// superclasses it may name: the real types table has a few hundred names, and every selection
// goes through each of them.
static constexpr qsizetype maxTypeNames = 256;
static constexpr qsizetype maxSuperclassNames = 256;
static constexpr qsizetype maxSuperclassesLength = 16 * 1024;
// The most unanswered requests for properties or snapshots kept; past it the oldest are
// forgotten (a target that does not answer them), and their answers dropped.
static constexpr qsizetype maxAskedComponents = 4096;

namespace {

QString &applicationIdentifierOverride()
{
    static QString identifier;
    return identifier;
}

double &identifyTimeoutSetting()
{
    static double seconds = 5.0;
    return seconds;
}

bool isText(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString;
}
bool isList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList;
}
bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

void logMalformed(
    platform::LogBudget &budget, const QString &result, const QString &field, const QVariant &value)
{
    PZLogWithin(connectionLog, budget,
        QStringLiteral("Ignoring %1 of \"%2\": unexpected value %3")
            .arg(field, result, platform::describe(value)));
}

// Holds the model in one update while it lives, also when applying a message fails half-way.
class UpdateScope
{
public:
    explicit UpdateScope(PZInterface *interface)
        : m_interface(interface)
    {
        if (m_interface)
            m_interface->beginUpdates();
    }
    ~UpdateScope()
    {
        if (m_interface)
            platform::guardedCall("PZInterface", [this] { m_interface->endUpdates(); });
    }
    UpdateScope(const UpdateScope &) = delete;
    UpdateScope &operator=(const UpdateScope &) = delete;

private:
    QPointer<PZInterface> m_interface;
};

QByteArray imageDataFrom(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QByteArray)
        return {};
    return value.toByteArray();
}

} // namespace

PZInterfaceServer::PZInterfaceServer(PZServer *server)
{
    PZParameterAssertText(server, "server");
    m_server.reset(server);
    m_server->setParent(nullptr);
    m_server->setDelegate(this);
    PZServer::Recognition recognition;
    m_server->setPreparation(PZTreePreparation(&recognition));
    m_server->setRecognition(std::move(recognition));

    auto interface = std::make_unique<PZInterface>();
    interface->setLocal(m_server->isLocal());
    setInterface(std::move(interface));

    addObservationWithObject(
        this, this, Key::selectedTreeNodes, PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updatedSelectedTreeNodes();
        },
        &observationContext);

    sendTypes();
    if (m_server->isConnected()) {
        m_identifyTimer = platform::Timer::singleShot(
            identifyTimeoutSetting(),
            [self = QPointer(this)] {
                if (self)
                    self->identifyTimedOut();
            },
            static_cast<QObject *>(this));
    }
}

PZInterfaceServer::~PZInterfaceServer()
{
    m_identifyTimer.invalidate();
    removeAllObservationsForContext(this, &observationContext);
    m_server->setDelegate(nullptr);
    if (m_server->isConnected())
        m_server->closeConnection();
}

PZInterfaceServerDelegate *PZInterfaceServer::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void PZInterfaceServer::setDelegate(PZInterfaceServerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

void PZInterfaceServer::setBundleName(const QString &name)
{
    if (setValueAndNotify(m_bundleName, name, Key::bundleName))
        emit bundleNameChanged();
}

void PZInterfaceServer::setBundleIdentifier(const QString &identifier)
{
    if (setValueAndNotify(m_bundleIdentifier, identifier, Key::bundleIdentifier))
        emit bundleIdentifierChanged();
}

void PZInterfaceServer::setHostName(const QString &hostName)
{
    if (setValueAndNotify(m_hostName, hostName, Key::hostName))
        emit hostNameChanged();
}

void PZInterfaceServer::setVersion(const QString &version)
{
    if (setValueAndNotify(m_version, version, Key::version))
        emit versionChanged();
}

void PZInterfaceServer::setProcessIdentifier(qint64 processIdentifier)
{
    if (setValueAndNotify(m_processIdentifier, processIdentifier, Key::processIdentifier))
        emit processIdentifierChanged();
}

QString PZInterfaceServer::displayName() const
{
    return QStringLiteral("%1 (%2)").arg(m_bundleName.isNull() ? tr("Unknown") : m_bundleName,
        m_hostName.isNull() ? m_server->host() : m_hostName);
}

bool PZInterfaceServer::isLocal() const
{
    return m_server->isLocal();
}

bool PZInterfaceServer::isConnected() const
{
    return m_server->isConnected();
}

bool PZInterfaceServer::isVersionValid() const
{
    return !m_version.isNull() && m_version == QLatin1String(OCELLAN_SHORT_VERSION);
}

bool PZInterfaceServer::isBundleIdentifierValid() const
{
    return m_bundleIdentifier.isNull() || m_bundleIdentifier != applicationIdentifier();
}

QString PZInterfaceServer::applicationIdentifier()
{
    if (!applicationIdentifierOverride().isEmpty())
        return applicationIdentifierOverride();
    return wire::applicationIdentifier();
}

void PZInterfaceServer::setApplicationIdentifier(const QString &identifier)
{
    applicationIdentifierOverride() = identifier;
}

double PZInterfaceServer::identifyTimeout()
{
    return identifyTimeoutSetting();
}

void PZInterfaceServer::setIdentifyTimeout(double seconds)
{
    identifyTimeoutSetting() = seconds;
}

void PZInterfaceServer::identifyTimedOut()
{
    if (m_identified || !m_server->isConnected())
        return;
    PZLog(connectionLog,
        QStringLiteral("Closing the connection from %1: it did not tell who it is within %2 s")
            .arg(m_server->host())
            .arg(identifyTimeoutSetting()));
    closeConnection();
}

void PZInterfaceServer::setSelectionMode(bool selectionMode)
{
    if (!setValueAndNotify(m_selectionMode, selectionMode, Key::selectionMode))
        return;
    sendSelectionMode();
    emit selectionModeChanged();
}

void PZInterfaceServer::setShowsSelection(bool showsSelection)
{
    if (m_showsSelection == showsSelection)
        return;
    m_showsSelection = showsSelection;
    sendSelection();
}

QHash<quint64, PZInterfaceComponentPtr> PZInterfaceServer::interfaceComponentsByIndex() const
{
    return m_interfaceComponentsByIndex.value_or(QHash<quint64, PZInterfaceComponentPtr>());
}

PZInterfaceComponentPtr PZInterfaceServer::componentWithIndex(quint64 index) const
{
    return m_interfaceComponentsByIndex ? m_interfaceComponentsByIndex->value(index) : nullptr;
}

void PZInterfaceServer::refresh()
{
    fetchImageResources();
    fetchSoundResources();
    fetchComponents();
}

void PZInterfaceServer::closeConnection()
{
    if (!m_server->isConnected())
        return;
    setSelectionMode(false);
    m_server->closeConnection();
}

QString PZInterfaceServer::description() const
{
    return QStringLiteral("<%1: 0x%2>{server=%3}")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_server->description());
}

// Commands

void PZInterfaceServer::send(const QVariantMap &command)
{
    if (m_server->isConnected())
        m_server->sendObject(command);
}

void PZInterfaceServer::sendTypes()
{
    send({ { wire::key::command, wire::command::setTypes },
        { wire::key::types, PZTypesFactory().createTypes() } });
}

void PZInterfaceServer::fetchImageResources()
{
    send({ { wire::key::command, wire::command::getImageResources } });
}

void PZInterfaceServer::fetchSoundResources()
{
    send({ { wire::key::command, wire::command::getSoundResources } });
}

void PZInterfaceServer::fetchComponents()
{
    if (!m_server->isConnected())
        return;
    send({ { wire::key::command, wire::command::getComponents } });
    ++m_treeRequestsSent;
}

void PZInterfaceServer::sendSelectionMode()
{
    send({ { wire::key::command, wire::command::setSelectionMode },
        { wire::key::enabled, m_selectionMode } });
}

void PZInterfaceServer::sendSelection()
{
    QVariantList indexes;
    if (m_interface && m_showsSelection) {
        for (const PZInterfaceTreeNodePtr &node : m_interface->selectedTreeNodes())
            indexes.append(node->component()->index());
    }
    send({ { wire::key::command, wire::command::selectComponents },
        { wire::key::components, indexes } });
}

void PZInterfaceServer::sendValue(const QVariant &value, const QString &key,
    const PZInterfaceComponent *component, quint64 serial)
{
    send({ { wire::key::command, wire::command::setProperty },
        { wire::key::component, component->index() }, { wire::key::key, key },
        { wire::key::value, platform::nullForNil(value) }, { wire::key::serial, serial } });
}

namespace {

void noteAsked(QHash<quint64, int> &asked, quint64 index)
{
    if (asked.size() >= maxAskedComponents && !asked.contains(index))
        asked.clear();
    ++asked[index];
}

} // namespace

void PZInterfaceServer::fetchProperties(quint64 index)
{
    if (!m_server->isConnected())
        return;
    noteAsked(m_askedProperties, index);
    send({ { wire::key::command, wire::command::getProperties }, { wire::key::component, index } });
}

void PZInterfaceServer::fetchImage(quint64 index)
{
    if (!m_server->isConnected())
        return;
    noteAsked(m_askedImages, index);
    send({ { wire::key::command, wire::command::getImage }, { wire::key::component, index } });
}

void PZInterfaceServer::fetchImage()
{
    if (!m_interface || m_interface->selectedTreeNodes().isEmpty())
        return;
    fetchImage(m_interface->selectedTreeNodes().constFirst()->component()->index());
}

// Whether a result answers a request sent for this component; the request is answered then.
bool PZInterfaceServer::takeAnswer(
    QHash<quint64, int> &asked, const QVariant &index, const QString &result)
{
    const std::optional<quint64> value = wire::componentIndex(index);
    const auto found = value ? asked.find(*value) : asked.end();
    if (found == asked.end()) {
        // Once per connection: a peer that floods them must not flood the log too.
        if (!std::exchange(m_loggedUnsolicited, true))
            PZLog(connectionLog,
                QStringLiteral("Dropping \"%1\" for a component not asked about (and any "
                               "more such results from this target)")
                    .arg(result));
        return false;
    }
    if (--*found <= 0)
        asked.erase(found);
    return true;
}

// The snapshot of the first selected component travels only on request.
void PZInterfaceServer::updatedSelectedTreeNodes()
{
    if (!m_updatingSelectedComponents)
        sendSelection();
    fetchImage();
}

// Results

void PZInterfaceServer::serverDidReceiveObject(PZServer *, const QVariant &received)
{
    QVariant object = received;
    PZTreeChangesPtr treeChanges;
    if (received.metaType() == QMetaType::fromType<PZPreparedMessage>()) {
        const PZPreparedMessage prepared = received.value<PZPreparedMessage>();
        object = prepared.message;
        treeChanges = prepared.treeChanges;
    }
    if (!isMap(object)) {
        PZLogWithin(connectionLog, m_logBudget,
            QStringLiteral("Ignoring a message that is not a dictionary: %1")
                .arg(platform::describe(object)));
        return;
    }
    const QVariantMap message = object.toMap();
    const QVariant resultValue = message.value(wire::key::result);
    if (!isText(resultValue)) {
        PZLogWithin(connectionLog, m_logBudget,
            QStringLiteral("Ignoring a message without a result name: %1")
                .arg(platform::describe(resultValue)));
        return;
    }
    const QString result = resultValue.toString();
    if (result == wire::command::getInfo) {
        didReceiveInfo(message);
    } else if (result == wire::command::getComponents) {
        ++m_treesReceived;
        const QVariant roots = message.value(wire::key::rootComponents);
        const QVariant dictionaries = message.value(wire::key::components);
        if (!isList(roots)) {
            logMalformed(m_logBudget, result, wire::key::rootComponents, roots);
        } else if (!isMap(dictionaries)) {
            logMalformed(m_logBudget, result, wire::key::components, dictionaries);
        } else if (dictionaries.toMap().size() > maxComponents) {
            PZLogWithin(connectionLog, m_logBudget,
                QStringLiteral("Ignoring \"get-components\": %1 components exceed the limit of %2")
                    .arg(dictionaries.toMap().size())
                    .arg(maxComponents));
        } else {
            // The next tree takes up the heap this one leaves freed.
            m_server->keepHeapAfterDelivery();
            // The read applies a pending pick when it ends.
            didReceiveInterface(roots.toList(), dictionaries.toMap(), treeChanges);
            return;
        }
        applyPendingPick();
    } else if (result == wire::command::getProperties) {
        didReceiveProperties(message);
    } else if (result == wire::command::getImage) {
        didReceiveImage(message.value(wire::key::image), message.value(wire::key::component),
            message.value(wire::key::scale));
    } else if (result == wire::command::getSelectedComponent) {
        didReceiveSelectedComponent(message);
    } else if (result == wire::command::getImageResources) {
        didReceiveResources(message, wire::key::imageResources);
    } else if (result == wire::command::getSoundResources) {
        didReceiveResources(message, wire::key::soundResources);
    } else if (result == wire::command::setProperty) {
        didReceiveRefusal(message);
    } else {
        PZLogWithin(connectionLog, m_logBudget,
            QStringLiteral("Ignoring the unknown result \"%1\"")
                .arg(platform::escapedText(result)));
    }
}

void PZInterfaceServer::didReceiveInfo(const QVariantMap &message)
{
    m_identified = true;
    m_identifyTimer.invalidate();
    // A field that is not text reads as missing.
    const auto text = [this, &message](const QString &key) {
        const QVariant value = message.value(key);
        if (isText(value))
            return value.toString();
        if (!platform::isNilOrNull(value))
            logMalformed(m_logBudget, wire::command::getInfo, key, value);
        return QString();
    };
    setVersion(text(wire::key::version));
    setHostName(text(wire::key::hostName));
    setBundleIdentifier(text(wire::key::bundleIdentifier));
    setBundleName(text(wire::key::bundleName));
    const QVariant processIdentifier = message.value(wire::key::processIdentifier);
    const std::optional<qint64> pid = wire::processIdentifier(processIdentifier);
    if (!pid && !platform::isNilOrNull(processIdentifier))
        logMalformed(
            m_logBudget, wire::command::getInfo, wire::key::processIdentifier, processIdentifier);
    setProcessIdentifier(pid.value_or(0));
    if (m_interface) {
        m_interface->setBundleIdentifier(m_bundleIdentifier);
        m_interface->setBundleName(m_bundleName);
        m_interface->setVersion(m_version);
    }
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidGetInfo(this);
}

// A tree being read. Its components are read in passes of about passMilliseconds each, the
// event loop going on between them, while the channel holds back the messages after the tree;
// then the nodes are reconciled with them in passes too, so the outline never shows a tree read
// half-way.
struct PZInterfaceServer::TreeRead
{
    QVariantList rootComponents;
    // Kept until the tree is applied, then let go of on the decode queue.
    QVariantMap dictionaries;
    PZTreeChangesPtr changes;
    bool incremental = false;
    QHash<QString, std::optional<PZComponentChange>>::const_iterator nextChange;
    QVariantMap::const_iterator nextDictionary;
    QHash<quint64, PZInterfaceComponentPtr> byKey;
    QList<std::pair<PZInterfaceComponentPtr, QVariant>> parents;
    QSet<quint64> removed;
    // The model held in one update from the first pass to the end of the read.
    QPointer<PZInterface> model;
    // Every component is read; the nodes are being reconciled with them.
    bool reconciling = false;
};

PZInterfaceComponentPtr PZInterfaceServer::createComponentForIndex(quint64 index)
{
    PZInterfaceComponentPtr component;
    if (m_currentInterfaceComponentsByIndex)
        component = m_currentInterfaceComponentsByIndex->value(index);
    if (!component && m_interfaceComponentsByIndex)
        component = m_interfaceComponentsByIndex->value(index);
    const bool created = !component;
    if (created) {
        m_treeShapeChanged = true;
        component = std::make_shared<PZInterfaceComponent>();
        component->setIndex(index);
        component->setInterface(m_interface.get());
        component->setDelegate(this);
    }
    // An incremental read notes what the table does not hold as it is: the components created,
    // and those named again under an index that left.
    if (m_currentInterfaceComponentsByIndex
        && (created || !m_treeRead || !m_treeRead->incremental
            || m_treeRead->removed.contains(index)))
        m_currentInterfaceComponentsByIndex->insert(index, component);
    return component;
}

// A component takes the folded title the decode queue found for its new dictionary when each
// field the title reads was read from it or is unchanged since the tree before.
PZInterfaceComponentPtr PZInterfaceServer::componentFromDictionary(
    const QVariantMap &dictionary, const PZComponentChange *change, const QString *foldedTitle)
{
    const QLatin1StringView result = wire::command::getComponents;
    const QVariant indexValue = dictionary.value(wire::key::index);
    const std::optional<quint64> index = wire::componentIndex(indexValue);
    if (!index) {
        logMalformed(m_logBudget, result, QStringLiteral("a component without index"), indexValue);
        return nullptr;
    }
    const PZInterfaceComponentPtr component = createComponentForIndex(*index);

    // Each field is set unless equal; a missing one clears it, one of another kind is skipped.
    const auto readField = [&](QLatin1StringView key, auto apply) {
        const QVariant value = dictionary.value(key);
        if (apply(platform::nilForNull(value)))
            return true;
        logMalformed(
            m_logBudget, result, QStringLiteral("%1 of component %2").arg(key).arg(*index), value);
        return false;
    };
    // A field that did not change since the tree the component was read from is as it was.
    const auto field = [&](QLatin1StringView key, auto apply) {
        return change && !change->fields.contains(key) ? true : readField(key, apply);
    };
    const auto text = [](auto setter) {
        return [setter](const QVariant &value) {
            if (value.isValid() && !isText(value))
                return false;
            setter(value.toString());
            return true;
        };
    };
    const auto texts = [](auto setter) {
        return [setter](const QVariant &value) {
            const std::optional<QStringList> list = value.isValid()
                ? wire::textList(value)
                : std::optional<QStringList>(QStringList());
            if (!list || list->size() > maxTypeNames)
                return false;
            setter(*list);
            return true;
        };
    };
    PZInterfaceComponent *target = component.get();
    field(wire::key::instance, [target](const QVariant &value) {
        const std::optional<quint64> instance
            = value.isValid() ? wire::componentIndex(value) : quint64(0);
        if (instance)
            target->setInstance(*instance);
        return instance.has_value();
    });
    bool titleRead = field(
        wire::key::className, text([target](const QString &v) { target->setClassName(v); }));
    field(wire::key::superclasses, [target](const QVariant &value) {
        if (value.isValid() && !isText(value))
            return false;
        const QString names = value.toString();
        if (names.size() > maxSuperclassesLength
            || names.count(u' ') + names.count(u',') > 2 * maxSuperclassNames)
            return false;
        target->setSuperclassNames(names);
        return true;
    });
    field(wire::key::bundlePath, text([target](const QString &v) { target->setBundlePath(v); }));
    titleRead
        &= field(wire::key::types, texts([target](const QStringList &v) { target->setTypes(v); }));
    field(
        wire::key::categories, texts([target](const QStringList &v) { target->setCategories(v); }));
    if (change && change->properties) {
        if (!change->properties->isEmpty())
            m_replacedProperties.append(target->replaceProperties(
                dictionary.value(wire::key::properties).toMap(), *change->properties));
    } else {
        titleRead &= field(wire::key::properties, [target](const QVariant &value) {
            if (value.isValid() && !isMap(value))
                return false;
            const QVariantMap properties = value.toMap();
            if (PZObjectsDiffer(target->properties(), properties))
                target->setProperties(properties);
            return true;
        });
    }
    if (titleRead && foldedTitle)
        target->takeFoldedTitle(*foldedTitle);
    // Another kind reads as missing: no layout claimed.
    field(wire::key::layoutManaged, [target](const QVariant &value) {
        const bool isFlag = value.metaType().id() == QMetaType::Bool;
        target->setLayoutManaged(isFlag && value.toBool());
        return isFlag || !value.isValid();
    });
    // The children are read again: a child may be another component under the same index.
    readField(wire::key::components, [this, target, index](const QVariant &value) {
        if (value.isValid() && !isList(value))
            return false;
        QList<PZInterfaceComponentPtr> children;
        for (const QVariant &entry : value.toList()) {
            if (const std::optional<quint64> child = wire::componentIndex(entry))
                children.append(createComponentForIndex(*child));
            else
                logMalformed(m_logBudget, wire::command::getComponents,
                    QStringLiteral("a child of component %1").arg(*index), entry);
        }
        if (!target->hasComponents(children)) {
            m_treeShapeChanged = true;
            target->setComponents(children);
        }
        return true;
    });
    // A tree without a snapshot keeps the one that "get-image" brought.
    const QByteArray image = snapshotDataFrom(dictionary.value(wire::key::image), *target);
    if (!image.isEmpty())
        target->setComponentImageData(image);
    return component;
}

// When the channel's preparation compared this tree with the one applied last, and nothing
// else changed a component's dictionary values since, only the dictionaries that differ are
// read again, and of them only the values that differ: a refresh costs what changed, not the
// size of the tree. Otherwise every dictionary is read.
void PZInterfaceServer::didReceiveInterface(const QVariantList &rootComponents,
    const QVariantMap &componentDictionaries, const PZTreeChangesPtr &changes)
{
    if (!m_interface)
        return;
    auto read = std::make_shared<TreeRead>();
    read->rootComponents = rootComponents;
    read->dictionaries = componentDictionaries;
    read->changes = changes;
    // A failure half-way leaves the last complete tree as the one known, and the next tree is
    // read whole.
    const quint64 appliedGeneration = std::exchange(m_appliedTreeGeneration, 0);
    read->incremental = changes && changes->baseGeneration != 0
        && changes->baseGeneration == appliedGeneration && m_interfaceComponentsByIndex
        && !m_treeDiverged;
    m_treeDiverged = false;
    m_treeShapeChanged = !read->incremental;
    // An incremental read leaves the table of the last tree as it is until the tree is applied:
    // the components read or named now are noted beside it, with the indexes that left.
    m_currentInterfaceComponentsByIndex.emplace();
    if (read->incremental) {
        for (const QString &key : changes->removed) {
            if (const std::optional<quint64> index = wire::componentIndex(key))
                read->removed.insert(*index);
        }
        read->nextChange = changes->changed.cbegin();
        m_replacedProperties.reserve(changes->changed.size());
    } else {
        m_currentInterfaceComponentsByIndex->reserve(interfaceComponentsByIndex().size());
        read->byKey.reserve(componentDictionaries.size());
        read->parents.reserve(componentDictionaries.size());
        read->nextDictionary = read->dictionaries.cbegin();
    }
    read->model = m_interface.get();
    m_interface->beginUpdates();
    m_treeRead = std::move(read);
    readTreePass();
}

void PZInterfaceServer::setMaxComponentsPerPass(qsizetype count)
{
    m_maxComponentsPerPass = std::max<qsizetype>(count, 0);
}

// Reads on from where the last pass ended, then reconciles the nodes with the components read,
// in passes too; the last pass applies the tree. A failure, as a throwing observer, ends the
// read, and the tree before stays the one applied.
void PZInterfaceServer::readTreePass()
{
    const std::shared_ptr<TreeRead> read = m_treeRead;
    if (!read)
        return;
    // An observer may end the read within the pass, and with it let go of the decoded tree on
    // the decode queue; the tree the pass still reads lives until the pass is over, and is let
    // go of there too.
    QVariant held = decodedTree(*read);
    const auto release = qScopeGuard([this, &read, &held] {
        if (m_treeRead != read)
            m_server->releaseOnDecodeQueue(std::move(held));
    });
    {
        auto end = qScopeGuard([this, &read] {
            if (m_treeRead == read)
                endTreeRead();
        });
        // Reconciling begins with a pass of its own: its first step sets every parent. The
        // last pass applies the tree once every node is matched.
        const QDeadlineTimer deadline(passMilliseconds);
        bool done = false;
        if (read->reconciling) {
            // The nodes take their lists in the pass that matched the last one when it has
            // room left, else in the next.
            done = m_interface->continueUpdatingTreeNodes(deadline, m_maxComponentsPerPass)
                && deadline.remainingTime() >= passMilliseconds / 2;
        } else if (readComponents(*read, deadline)) {
            read->reconciling = true;
            reconcileTree(*read);
        }
        if (m_treeRead != read)
            return;
        if (!done) {
            end.dismiss();
            m_server->pauseDelivery();
            platform::dispatchToMain(
                this, [self = QPointer(this), weakRead = std::weak_ptr<TreeRead>(read)] {
                    const std::shared_ptr<TreeRead> next = weakRead.lock();
                    if (self && next && self->m_treeRead == next)
                        self->readTreePass();
                });
            return;
        }
        applyTree(*read);
    }
    applyPendingPick();
}

// Reads the components of one pass; true once every one is read. It stops early when the
// read is ended meanwhile (the connection ended from within an observer).
bool PZInterfaceServer::readComponents(TreeRead &read, const QDeadlineTimer &deadline)
{
    qsizetype count = 0;
    const auto passOver = [&] {
        ++count;
        if (m_treeRead.get() != &read)
            return true;
        return (m_maxComponentsPerPass > 0 && count >= m_maxComponentsPerPass)
            || deadline.hasExpired();
    };
    if (read.incremental) {
        const auto end = read.changes->changed.cend();
        while (read.nextChange != end) {
            const auto it = read.nextChange++;
            readComponent(read, it.key(), read.dictionaries.value(it.key()),
                it->has_value() ? &**it : nullptr);
            if (passOver())
                return false;
        }
    } else {
        const auto end = read.dictionaries.cend();
        while (read.nextDictionary != end) {
            const auto it = read.nextDictionary++;
            readComponent(read, it.key(), it.value(), nullptr);
            if (passOver())
                return false;
        }
    }
    return m_treeRead.get() == &read;
}

void PZInterfaceServer::readComponent(
    TreeRead &read, const QString &key, const QVariant &value, const PZComponentChange *change)
{
    const std::optional<quint64> index = wire::componentIndex(key);
    if (!index || !isMap(value)) {
        logMalformed(m_logBudget, wire::command::getComponents,
            QStringLiteral("the entry \"%1\" of components").arg(key), value);
        return;
    }
    const QVariantMap dictionary = value.toMap();
    const QString *foldedTitle = nullptr;
    if (read.changes) {
        const auto found = read.changes->foldedTitles.constFind(key);
        if (found != read.changes->foldedTitles.cend())
            foldedTitle = &*found;
    }
    if (PZInterfaceComponentPtr component
        = componentFromDictionary(dictionary, change, foldedTitle)) {
        read.byKey.insert(*index, component);
        read.parents.append({ component, dictionary.value(wire::key::parent) });
    }
}

// Every component is read: each takes its parent, the model its roots, and the nodes begin to
// follow the components (in passes) when one came, left, or got another child list.
void PZInterfaceServer::reconcileTree(TreeRead &read)
{
    const QLatin1StringView result = wire::command::getComponents;
    const auto inTree = [this, &read](quint64 index) { return componentInTree(read, index); };
    applyParents(read.parents, inTree);
    if (!m_replacedProperties.isEmpty()) {
        // No reference may stay here: the last one to go frees them.
        QVariant replaced(m_replacedProperties);
        m_replacedProperties.clear();
        m_server->releaseOnDecodeQueue(std::move(replaced));
    }

    QList<PZInterfaceComponentPtr> roots;
    for (const QVariant &entry : std::as_const(read.rootComponents)) {
        const std::optional<quint64> index = wire::componentIndex(entry);
        PZInterfaceComponentPtr root = index ? inTree(*index) : nullptr;
        if (root)
            roots.append(root);
        else
            logMalformed(
                m_logBudget, result, QStringLiteral("a root without component dictionary"), entry);
    }
    if (m_treeRead.get() != &read)
        return;
    if (m_interface->components() != roots)
        m_treeShapeChanged = true;
    // The nodes stand for the same components in the same places when no component came,
    // left, or got another child list. The model takes the roots with the nodes.
    if (m_treeShapeChanged || !read.removed.isEmpty())
        m_interface->beginUpdatingTreeNodes(roots);
}

PZInterfaceComponentPtr PZInterfaceServer::componentInTree(
    const TreeRead &read, quint64 index) const
{
    if (!read.incremental)
        return read.byKey.value(index);
    if (PZInterfaceComponentPtr component = m_currentInterfaceComponentsByIndex->value(index))
        return component;
    return read.removed.contains(index) ? nullptr : m_interfaceComponentsByIndex->value(index);
}

// The components of the tree become the table, and the model takes the roots and the nodes
// that follow them, in the same turn of the event loop: nobody sees the table of one tree
// beside the roots or the nodes of another.
void PZInterfaceServer::applyTree(TreeRead &read)
{
    QHash<quint64, PZInterfaceComponentPtr> table
        = std::exchange(m_currentInterfaceComponentsByIndex, std::nullopt).value();
    // A component that leaves goes at once: what still refers to it weakly (an undo step)
    // finds it gone.
    if (read.incremental) {
        for (const quint64 index : std::as_const(read.removed))
            m_interfaceComponentsByIndex->remove(index);
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            m_interfaceComponentsByIndex->insert(it.key(), it.value());
    } else {
        m_interfaceComponentsByIndex = std::move(table);
    }
    // An observer of the model may end the read (the connection ended from within it).
    if (m_interface->isUpdatingTreeNodes())
        m_interface->finishUpdatingTreeNodes();
    if (m_treeRead.get() != &read)
        return;
    m_appliedTreeGeneration = read.changes ? read.changes->generation : 0;

    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidRefreshInterface(this);
}

// What the decode queue made for a read, in one value to let go of there.
QVariant PZInterfaceServer::decodedTree(const TreeRead &read)
{
    return QVariant::fromValue(PZPreparedMessage {
        QVariantList { read.rootComponents, read.dictionaries }, read.changes });
}

// Ends the read under way, applied or not: the model leaves its update, the decoded tree is
// let go of on the decode queue, and the messages held back meanwhile come on.
void PZInterfaceServer::endTreeRead()
{
    const std::shared_ptr<TreeRead> read = std::exchange(m_treeRead, nullptr);
    m_currentInterfaceComponentsByIndex.reset();
    m_replacedProperties.clear();
    if (!read)
        return;
    // What the decode queue made is let go of there: freeing it here would hold the main
    // thread for long. No reference may stay here: the last one to go frees it.
    QVariant decoded = decodedTree(*read);
    read->rootComponents = {};
    read->dictionaries = {};
    read->changes = nullptr;
    m_server->releaseOnDecodeQueue(std::move(decoded));
    if (read->model) {
        platform::guardedCall("PZInterface", [&read] {
            read->model->cancelUpdatingTreeNodes();
            read->model->endUpdates();
        });
    }
    if (m_server->isDeliveryPaused())
        m_server->resumeDelivery();
}

// A parent must be a component of the same tree, and not the component itself.
void PZInterfaceServer::applyParents(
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

// The component of a result, when the index is one of the last tree.
PZInterfaceComponentPtr PZInterfaceServer::knownComponent(
    const QVariant &index, const QString &result) const
{
    const std::optional<quint64> value = wire::componentIndex(index);
    if (!value) {
        logMalformed(m_logBudget, result, wire::key::component, index);
        return nullptr;
    }
    return componentWithIndex(*value);
}

void PZInterfaceServer::didReceiveProperties(const QVariantMap &message)
{
    const QLatin1StringView result = wire::command::getProperties;
    const PZInterfaceComponentPtr component
        = knownComponent(message.value(wire::key::component), result);
    if (!component)
        return;
    const QVariant properties = message.value(wire::key::properties);
    if (!isMap(properties)) {
        logMalformed(m_logBudget, result, wire::key::properties, properties);
        return;
    }
    if (!takeAnswer(m_askedProperties, message.value(wire::key::component), result))
        return;
    if (!PZObjectsDiffer(component->properties(), properties))
        return;
    UpdateScope update(m_interface.get());
    m_treeDiverged = true;
    component->setProperties(properties.toMap());
}

void PZInterfaceServer::didReceiveImage(
    const QVariant &image, const QVariant &componentIndex, const QVariant &scaleValue)
{
    const QLatin1StringView result = wire::command::getImage;
    if (!platform::isNilOrNull(image) && image.metaType().id() != QMetaType::QByteArray) {
        logMalformed(m_logBudget, result, wire::key::image, image);
        return;
    }
    const PZInterfaceComponentPtr component = knownComponent(componentIndex, result);
    if (!component || !takeAnswer(m_askedImages, componentIndex, result))
        return;
    double scale = 1.0;
    if (!platform::isNilOrNull(scaleValue)) {
        if (const std::optional<double> read = wire::imageScale(scaleValue))
            scale = *read;
        else
            logMalformed(m_logBudget, result, wire::key::scale, scaleValue);
    }
    component->setComponentImageData(snapshotDataFrom(image, *component), scale);
}

// Snapshot bytes past the bound are not kept: the component shows no snapshot.
QByteArray PZInterfaceServer::snapshotDataFrom(
    const QVariant &image, const PZInterfaceComponent &component)
{
    const QByteArray data = imageDataFrom(image);
    if (data.size() <= PZInterfaceComponent::maxComponentImageBytes)
        return data;
    PZLogWithin(connectionLog, m_logBudget,
        QStringLiteral("Refused the snapshot of component %1: %2 bytes, more than %3")
            .arg(component.index())
            .arg(data.size())
            .arg(PZInterfaceComponent::maxComponentImageBytes));
    return {};
}

// A pick of a component the last tree does not have (one that appeared since) is applied
// once a new tree has arrived; until then selection mode stays on.
void PZInterfaceServer::didReceiveSelectedComponent(const QVariantMap &message)
{
    const QVariant indexValue = message.value(wire::key::component);
    const std::optional<quint64> index = wire::componentIndex(indexValue);
    if (!index) {
        logMalformed(
            m_logBudget, wire::command::getSelectedComponent, wire::key::component, indexValue);
        return;
    }
    if (!m_interface)
        return;
    // A pick answers selection mode: one that comes while it is off is dropped.
    if (!m_selectionMode) {
        if (!std::exchange(m_loggedUnsolicited, true))
            PZLog(connectionLog,
                QStringLiteral("Dropping \"%1\" while selection mode is off (and any more "
                               "results not asked for from this target)")
                    .arg(wire::command::getSelectedComponent));
        return;
    }
    if (const PZInterfaceComponentPtr component = componentWithIndex(*index)) {
        m_pendingPick.reset();
        selectPickedComponent(component);
        return;
    }
    m_pendingPick = *index;
    // One tree is asked for at a time, however many picks arrive meanwhile.
    if (!m_pickRefreshPending) {
        m_pickRefreshPending = true;
        fetchComponents();
        m_pickTreeRequest = m_treeRequestsSent;
    }
}

// Trees come in the order they were asked for: one asked for before the pick may not hold
// the component yet, and the wait goes on until the answer to the pick's own request.
void PZInterfaceServer::applyPendingPick()
{
    if (!m_pendingPick)
        return;
    const quint64 index = *m_pendingPick;
    if (const PZInterfaceComponentPtr component = componentWithIndex(index)) {
        m_pendingPick.reset();
        m_pickRefreshPending = false;
        selectPickedComponent(component);
        return;
    }
    if (m_treesReceived < m_pickTreeRequest)
        return;
    m_pendingPick.reset();
    m_pickRefreshPending = false;
    // The click has ended selection mode all the same: the target must not keep taking clicks.
    PZLogWithin(connectionLog, m_logBudget,
        QStringLiteral("The picked component %1 is not in the new tree either").arg(index));
    setSelectionMode(false);
}

void PZInterfaceServer::selectPickedComponent(const PZInterfaceComponentPtr &component)
{
    if (!m_interface)
        return;
    {
        m_updatingSelectedComponents = true;
        const auto done = qScopeGuard([this] { m_updatingSelectedComponents = false; });
        PZInterfaceTreeNode *node = m_interface->treeNodeWithComponent(component.get());
        m_interface->setSelectedTreeNodes(node
                ? PZInterfaceTreeNodeList { node->shared_from_this() }
                : PZInterfaceTreeNodeList());
    }
    setSelectionMode(false);
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidReceiveSelectedComponent(this, component.get());
}

void PZInterfaceServer::didReceiveResources(const QVariantMap &message, const QString &key)
{
    const QVariant value = message.value(key);
    const std::optional<QStringList> names = wire::textList(value);
    if (!names) {
        logMalformed(m_logBudget, message.value(wire::key::result).toString(), key, value);
        return;
    }
    if (!m_interface)
        return;
    if (key == wire::key::imageResources)
        m_interface->setImageResources(*names);
    else
        m_interface->setSoundResources(*names);
}

// The end of the connection

void PZInterfaceServer::serverDidEncounterError(PZServer *, const platform::Error &error)
{
    QPointer<PZInterfaceServer> self(this);
    if (m_server->isConnected())
        m_server->closeConnection();
    if (!self)
        return;
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidEncounterError(this, error);
}

// Only a refusal of an edit sent lately, naming its component, reaches the delegate.
void PZInterfaceServer::didReceiveRefusal(const QVariantMap &message)
{
    const QLatin1StringView result = wire::command::setProperty;
    const QVariant errorValue = message.value(wire::key::error);
    if (!isText(errorValue)) {
        logMalformed(m_logBudget, result, wire::key::error, errorValue);
        return;
    }
    const QVariant serialValue = message.value(wire::key::serial);
    const std::optional<quint64> serial = wire::componentIndex(serialValue);
    const auto sent = std::find_if(m_sentEdits.begin(), m_sentEdits.end(),
        [&](const SentEdit &edit) { return serial && edit.serial == *serial; });
    if (sent == m_sentEdits.end()) {
        logMalformed(
            m_logBudget, result, QStringLiteral("the serial of an edit not sent"), serialValue);
        return;
    }
    if (wire::componentIndex(message.value(wire::key::component)) != sent->componentIndex) {
        logMalformed(
            m_logBudget, result, wire::key::component, message.value(wire::key::component));
        return;
    }
    const SentEdit edit = *sent;
    m_sentEdits.erase(sent);
    const QString reason = errorValue.toString().left(maxRefusalLength);
    PZLogWithin(connectionLog, m_logBudget,
        QStringLiteral("The target refused the edit of %1: %2")
            .arg(platform::escapedText(edit.key), platform::escapedText(reason)));
    const PZInterfaceComponentPtr component = edit.component.lock();
    if (!component)
        return;
    if (PZInterfaceServerDelegate *receiver = delegate()) {
        receiver->interfaceServerDidRefuseValueForKey(this, edit.key, edit.change, component.get(),
            platform::Error(PZRefusedEditErrorDomain, 1, reason));
    }
}

void PZInterfaceServer::serverDidDisconnect(PZServer *)
{
    endTreeRead();
    releaseTreeInPasses();
    setInterface(nullptr);
    m_interfaceComponentsByIndex.reset();
    m_appliedTreeGeneration = 0;
    m_sentEdits.clear();
    m_pendingPick.reset();
    m_askedProperties.clear();
    m_askedImages.clear();
    setSelectionMode(false);
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidDisconnect(this);
}

// The nodes and components of a large tree take long to free: they are held here, each apart
// from its parent, and let go of a few milliseconds' worth per turn of the event loop once the
// model and the table have let go of them. The nodes below the roots are found on the way, a
// node's children just before the node goes; every component is in the table, whose own room
// goes first.
void PZInterfaceServer::releaseTreeInPasses()
{
    if (m_interface && m_interface->hasTreeNodes()) {
        const PZInterfaceTreeNodeList roots = m_interface->treeNodes();
        PZReleaseTreeInPasses({ roots.cbegin(), roots.cend() },
            [](const PZReleased &value, std::vector<PZReleased> &parts) {
                const auto *node = static_cast<const PZInterfaceTreeNode *>(value.get());
                const PZInterfaceTreeNodeList children = node->childNodes();
                parts.insert(parts.end(), children.cbegin(), children.cend());
            });
    }
    if (!m_interfaceComponentsByIndex)
        return;
    std::vector<PZReleased> held;
    held.reserve(size_t(m_interfaceComponentsByIndex->size()) + 1);
    auto table = std::make_shared<QHash<quint64, PZInterfaceComponentPtr>>(
        std::exchange(*m_interfaceComponentsByIndex, {}));
    for (const PZInterfaceComponentPtr &component : std::as_const(*table))
        held.push_back(component);
    held.insert(held.begin(), std::move(table));
    PZReleaseInPasses(std::move(held));
}

void PZInterfaceServer::setInterface(std::unique_ptr<PZInterface> interface)
{
    // The old model lives until every observer has compared it with the new one.
    willChangeValue(Key::interface);
    std::unique_ptr<PZInterface> old = std::exchange(m_interface, std::move(interface));
    didChangeValue(Key::interface);
    emit interfaceChanged();
}

// Edits

void PZInterfaceServer::interfaceComponentDidChangeValueForKey(
    PZInterfaceComponent *component, const QString &key, const QVariantMap &change)
{
    m_treeDiverged = true;
    const quint64 serial = m_nextEditSerial++;
    QVariantMap numbered = change;
    numbered.insert(PZEditSerialKey, serial);
    sendValue(change.value(platform::KeyValueChangeNewKey), key, component, serial);
    if (isConnected()) {
        m_sentEdits.append(
            { serial, component->index(), component->weak_from_this(), key, numbered });
        if (m_sentEdits.size() > maxSentEdits)
            m_sentEdits.removeFirst();
    }
    fetchProperties(component->index());
    fetchImage();
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidChangeValueForKey(this, key, numbered, component);
}

// Key-value coding

// The setters announce their own changes.
bool PZInterfaceServer::automaticallyNotifiesObserversForKey(const QString &key) const
{
    return key != Key::selectionMode;
}

QStringList PZInterfaceServer::keyPathsForValuesAffectingKey(const QString &key) const
{
    if (key == Key::displayName)
        return { Key::bundleName, Key::hostName };
    if (key == Key::connected)
        return { Key::serverConnected };
    return {};
}
