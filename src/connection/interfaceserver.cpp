#include "connection/interfaceserver.h"

#include "connection/connectionlog.h"
#include "connection/interface.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/release.h"
#include "connection/resultfields.h"
#include "connection/server.h"
#include "connection/treepreparation.h"
#include "observation/objectsequal.h"
#include "observation/observations.h"
#include "ocellan_version.h"
#include "platform/assertion.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/log.h"
#include "platform/peertext.h"
#include "platform/socketowner.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"
#include "wire/typesfactory.h"

#include <algorithm>

using PZResultFields::isMap;
using PZResultFields::isText;
using PZResultFields::logMalformed;

static const char observationContext = 0;

namespace {

QString &applicationIdentifierOverride()
{
    static QString identifier;
    return identifier;
}

// Where the processes that hold the targets' connections are looked up, one at a time.
platform::SerialQueue &processClaimQueue()
{
    static platform::SerialQueue queue(QStringLiteral("PZInterfaceServer process claims"));
    return queue;
}

double &identifyTimeoutSetting()
{
    static double seconds = 5.0;
    return seconds;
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
            platform::isolatedCall("PZInterface", [this] { m_interface->endUpdates(); });
    }
    UpdateScope(const UpdateScope &) = delete;
    UpdateScope &operator=(const UpdateScope &) = delete;

private:
    QPointer<PZInterface> m_interface;
};

} // namespace

PZInterfaceServer::PZInterfaceServer(PZServer *server)
{
    PZParameterAssertText(server, "server");
    m_server.reset(server);
    m_server->setParent(nullptr);
    m_server->setDelegate(this);
    PZServer::Recognition recognition;
    PZServer::Decoding decoding;
    PZServer::FollowUp followUp;
    m_server->setPreparation(PZTreePreparation(&recognition, &decoding, &followUp));
    m_server->setRecognition(std::move(recognition));
    m_server->setDecoding(std::move(decoding));
    m_server->setFollowUp(std::move(followUp));
    m_treeReader = std::make_unique<PZInterfaceTreeReader>(
        *this, m_interfaceComponentsByIndex, m_logBudget, [this] { treeApplied(); });
    m_editLedger = std::make_unique<PZInterfaceEditLedger>(server, m_logBudget);
    m_server->setAdmission(m_editLedger->admission());

    auto interface = std::make_unique<PZInterface>();
    interface->setLocal(m_server->isLocal());
    setInterface(std::move(interface));

    addObservationWithObject(this, this, Key::selectedTreeNodes, PZChangedObservingOption,
        &PZInterfaceServer::updatedSelectedTreeNodes, &observationContext);

    sendTypes();
    startDeadline();
}

// The deadline to tell who it is. A target that has told is not closed for being slow to answer
// (busy, or stopped in a debugger): it keeps its place until the listener needs it for another.
void PZInterfaceServer::startDeadline()
{
    m_identifyTimer.invalidate();
    // Until then the listener keeps it from newcomers after it, while it tells who it is and
    // its claim is looked up.
    m_server->setNewcomerDeadline(
        QDeadlineTimer(std::chrono::milliseconds(qint64(identifyTimeoutSetting() * 1000))));
    if (m_identified || !m_server->isConnected())
        return;
    // The timer does not run once this server has gone.
    m_identifyTimer = platform::Timer::singleShot(
        identifyTimeoutSetting(), [this] { identifyTimedOut(); }, static_cast<QObject *>(this));
}

PZInterfaceServer::~PZInterfaceServer()
{
    m_identifyTimer.invalidate();
    m_claimCheckWanted->store(false);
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

void PZInterfaceServer::awaitResult(const QString &result)
{
    if (m_server->isConnected())
        ++m_awaitedResults[result];
}

// A result of a kind asked for answers the request; one nobody asked for does not.
void PZInterfaceServer::noteResult(const QString &result)
{
    const auto found = m_awaitedResults.find(result);
    if (found == m_awaitedResults.end())
        return;
    if (--*found <= 0)
        m_awaitedResults.erase(found);
    noteAnswered();
}

void PZInterfaceServer::noteAnswered()
{
    if (std::exchange(m_answered, true))
        return;
    m_server->setStanding(PZServer::Standing::Answering);
}

// Whether the connection belongs to the process the target claims to be is looked up off the
// main thread, for a peer on this host. A claim told again is not looked up again, and a
// connection has one look-up at a time: one that comes back for an earlier claim starts the
// latest. The look-up of a connection that has ended is skipped.
void PZInterfaceServer::checkProcessClaim()
{
    const qint64 pid = m_processIdentifier;
    if (pid <= 0 || !m_server->isLocal()) {
        m_claimLookedUp = 0;
        setProcessClaim(pid <= 0 ? ProcessClaim::Unchecked : ProcessClaim::CannotTell);
        return;
    }
    if (pid == m_claimLookedUp)
        return;
    m_claimLookedUp = pid;
    setProcessClaim(ProcessClaim::Unchecked);
    if (!m_claimLookUpRunning)
        lookUpProcessClaim();
}

void PZInterfaceServer::lookUpProcessClaim()
{
    m_claimLookUpRunning = true;
    processClaimQueue().async(
        [wanted = m_claimCheckWanted, guard = QPointer(this), pid = m_claimLookedUp,
            peer = QHostAddress(m_server->host()), peerPort = m_server->peerPort(),
            local = m_server->localAddress(), localPort = m_server->localPort()] {
            if (!wanted->load())
                return;
            const platform::SocketOwnership ownership
                = platform::tcpPeerOwnership(peer, peerPort, local, localPort, pid);
            const ProcessClaim claim = ownership == platform::SocketOwnership::Owned
                ? ProcessClaim::Owned
                : ownership == platform::SocketOwnership::NotOwned ? ProcessClaim::NotOwned
                                                                   : ProcessClaim::CannotTell;
            platform::dispatchToMain([guard, pid, claim] {
                if (guard)
                    guard->processClaimLookedUp(pid, claim);
            });
        });
}

void PZInterfaceServer::processClaimLookedUp(qint64 processIdentifier, ProcessClaim claim)
{
    m_claimLookUpRunning = false;
    if (processIdentifier == m_claimLookedUp)
        setProcessClaim(claim);
    else if (m_claimLookedUp > 0 && m_server->isConnected())
        lookUpProcessClaim();
}

bool PZInterfaceServer::mayBeChosenUnasked() const
{
    if (m_processClaim == ProcessClaim::Unchecked)
        return m_processIdentifier <= 0;
    return m_processClaim != ProcessClaim::NotOwned;
}

PZInterfaceServer *PZInterfaceServer::firstChosenUnasked(const QList<PZInterfaceServer *> &servers)
{
    const auto found = std::find_if(servers.cbegin(), servers.cend(),
        [](const PZInterfaceServer *server) { return server->mayBeChosenUnasked(); });
    return found == servers.cend() ? nullptr : *found;
}

void PZInterfaceServer::setProcessClaim(ProcessClaim claim)
{
    m_server->setPeerProcess(claim == ProcessClaim::Owned ? m_processIdentifier : 0,
        claim == ProcessClaim::NotOwned,
        claim == ProcessClaim::Unchecked ? m_processIdentifier : 0);
    if (setValueAndNotify(m_processClaim, claim, Key::processClaim))
        emit processClaimChanged();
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
    // The same table for every target, made once.
    static const QVariantList types = PZTypesFactory().createTypes();
    send({ { wire::key::command, wire::command::setTypes }, { wire::key::types, types } });
}

void PZInterfaceServer::fetchImageResources()
{
    send({ { wire::key::command, wire::command::getImageResources } });
    awaitResult(wire::command::getImageResources);
}

void PZInterfaceServer::fetchSoundResources()
{
    send({ { wire::key::command, wire::command::getSoundResources } });
    awaitResult(wire::command::getSoundResources);
}

void PZInterfaceServer::fetchComponents()
{
    if (!m_server->isConnected())
        return;
    send({ { wire::key::command, wire::command::getComponents } });
    awaitResult(wire::command::getComponents);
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
        const PZInterfaceTreeNodeList selected = m_interface->selectedTreeNodes();
        indexes.reserve(selected.size());
        for (const PZInterfaceTreeNodePtr &node : selected)
            indexes.append(node->component()->index());
    }
    send({ { wire::key::command, wire::command::selectComponents },
        { wire::key::components, indexes } });
}

void PZInterfaceServer::fetchProperties(quint64 index)
{
    m_editLedger->fetchProperties(index);
}

void PZInterfaceServer::fetchImage(quint64 index)
{
    m_editLedger->fetchImage(index);
}

void PZInterfaceServer::fetchImage()
{
    if (!m_interface || m_interface->selectedTreeNodes().isEmpty())
        return;
    fetchImage(m_interface->selectedTreeNodes().constFirst()->component()->index());
}

// The snapshot of the first selected component travels only on request.
void PZInterfaceServer::updatedSelectedTreeNodes()
{
    PZDebugLog(connectionLog,
        QStringLiteral("Selection of %1 components: %2")
            .arg(m_interface ? m_interface->selectedTreeNodes().size() : 0)
            .arg(m_updatingSelectedComponents.isLocked() ? QStringLiteral("picked in the target")
                                                         : QStringLiteral("sent to the target")));
    if (!m_updatingSelectedComponents.isLocked())
        sendSelection();
    fetchImage();
}

// A tree that changed may come with a changed snapshot of the selected component too: it is
// asked for once per such tree, unless one asked for is still on its way, which the target
// answers after the tree (it answers in order), so no older than the tree.
void PZInterfaceServer::treeApplied()
{
    applyPendingPick();
    if (!m_treeReader->appliedTreeChanged() || !m_interface
        || m_interface->selectedTreeNodes().isEmpty())
        return;
    const quint64 index = m_interface->selectedTreeNodes().constFirst()->component()->index();
    if (!m_editLedger->awaitsImage(index))
        fetchImage(index);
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
    noteResult(result);
    if (result == wire::command::getInfo) {
        didReceiveInfo(message);
    } else if (result == wire::command::getComponents) {
        ++m_treesReceived;
        // The read applies a pending pick when it ends.
        if (!m_treeReader->read(message, treeChanges))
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
    const bool first = !std::exchange(m_identified, true);
    m_identifyTimer.invalidate();
    m_server->setStanding(PZServer::Standing::Identified);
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
    checkProcessClaim();
    if (m_interface) {
        m_interface->setBundleIdentifier(m_bundleIdentifier);
        m_interface->setBundleName(m_bundleName);
        m_interface->setVersion(m_version);
    }
    QPointer<PZInterfaceServer> self(this);
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidGetInfo(this);
    // A target answers what it is asked, which gives its place more standing than a peer's that
    // only told who it is. The smallest request asks it, unless it has been asked something.
    if (!self || !first || m_answered || !m_server->isConnected())
        return;
    if (m_awaitedResults.isEmpty())
        fetchSoundResources();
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
    if (!m_editLedger->takePropertiesAnswer(message.value(wire::key::component)))
        return;
    noteAnswered();
    component->setPropertiesReported();
    if (!PZObjectsDiffer(component->properties(), properties))
        return;
    UpdateScope update(m_interface.get());
    m_treeReader->noteDiverged();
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
    if (!component || !m_editLedger->takeImageAnswer(componentIndex))
        return;
    noteAnswered();
    double scale = 1.0;
    if (!platform::isNilOrNull(scaleValue)) {
        if (const std::optional<double> read = wire::imageScale(scaleValue))
            scale = *read;
        else
            logMalformed(m_logBudget, result, wire::key::scale, scaleValue);
    }
    component->setComponentImageData(
        PZResultFields::snapshotData(image, *component, m_logBudget), scale);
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
        if (m_editLedger->firstResultNotAskedFor())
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
    PZDebugLog(connectionLog,
        QStringLiteral("Picked component %1 waits for a tree that holds it").arg(*index));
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
    PZDebugLog(
        connectionLog, QStringLiteral("Picked component %1 selected").arg(component->index()));
    {
        const platform::GuardLocker picked(m_updatingSelectedComponents);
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
    const std::optional<PZInterfaceEditLedger::Refusal> refusal
        = m_editLedger->takeRefusal(message);
    if (!refusal)
        return;
    const PZInterfaceComponentPtr component = refusal->component.lock();
    if (!component)
        return;
    if (PZInterfaceServerDelegate *receiver = delegate()) {
        receiver->interfaceServerDidRefuseValueForKey(
            this, refusal->key, refusal->change, component.get(), refusal->serial, refusal->why);
    }
}

void PZInterfaceServer::serverDidDisconnect(PZServer *)
{
    m_claimCheckWanted->store(false);
    m_treeReader->reset();
    releaseTreeInPasses();
    setInterface(nullptr);
    m_interfaceComponentsByIndex.reset();
    m_editLedger->clear();
    m_awaitedResults.clear();
    m_pendingPick.reset();
    setSelectionMode(false);
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidDisconnect(this);
}

// The nodes and components of a large tree take long to free: they are held here, each apart
// from its parent, and let go of a few milliseconds' worth per turn of the event loop once the
// model and the table have let go of them. The nodes below the roots are found on the way, a
// node's children just before the node goes; every component is in the table, whose own room
// goes first. Both lists are taken apart in a pass, not in the turn that ends the connection.
void PZInterfaceServer::releaseTreeInPasses()
{
    if (m_interface && m_interface->hasTreeNodes()) {
        PZReleaseTakenTreeInPasses(
            [roots = m_interface->treeNodes()]() mutable {
                std::vector<PZReleased> held;
                PZAppendReleased(roots, held);
                return held;
            },
            [](const PZReleased &value, std::vector<PZReleased> &parts) {
                const auto *node = static_cast<const PZInterfaceTreeNode *>(value.get());
                const PZInterfaceTreeNodeList children = node->childNodes();
                parts.insert(parts.end(), children.cbegin(), children.cend());
            });
    }
    if (!m_interfaceComponentsByIndex)
        return;
    PZReleaseTakenInPasses([table = std::make_shared<QHash<quint64, PZInterfaceComponentPtr>>(
                                std::exchange(*m_interfaceComponentsByIndex, {}))] {
        std::vector<PZReleased> held { table };
        PZAppendReleased(*table, held);
        return held;
    });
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
    m_treeReader->noteDiverged();
    const quint64 serial = m_editLedger->sendEdit(*component, key, change);
    fetchProperties(component->index());
    fetchImage();
    if (PZInterfaceServerDelegate *receiver = delegate())
        receiver->interfaceServerDidChangeValueForKey(this, key, change, component, serial);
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
