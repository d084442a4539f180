#include "app/componentsinspector.h"

#include "app/applog.h"
#include "app/arrangecommands.h"
#include "app/componentcontrollertable.h"
#include "app/descriptioneditors.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "inspector/inspectorenumerationproperty.h"
#include "inspector/inspectorproperty.h"
#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/responder.h"
#include "objectmodel/selectionproxy.h"
#include "observation/delayedinvocation.h"
#include "observation/observations.h"
#include "platform/log.h"
#include "platform/value.h"
#include "uikit/containerview.h"
#include "uikit/view.h"
#include "wire/readonlykeys.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

const char inspectorContext = 0;
// The component keys the arrange commands' validation reads.
const char arrangeContext = 0;

constexpr QLatin1StringView viewType("NSView");
// Controllers of names that no inspected component has are kept for this many names at most
// (a name often comes back with the next selection); past it they are all let go of, so that
// memory follows what is shown, however many names the targets declared.
constexpr qsizetype maxUnusedControllers = 64;
// A selection of more than this many components is taken in passes of about this long, each of
// steps of this many components; a smaller one at once.
constexpr qsizetype takenAtOnce = 256;
constexpr std::chrono::milliseconds updateShare(8);
constexpr qsizetype updateSlice = 512;

QStringList namesOf(const PZInterfaceComponent *component)
{
    return component->types() + component->categories();
}

} // namespace

PZComponentsInspector::PZComponentsInspector(QObject *parent)
    : PZLayoutOwner(parent)
    , m_componentsController(std::make_unique<platform::ArrayController>())
    , m_controllerTable(
          std::make_unique<PZComponentControllerTable>(PZComponentControllerTable::Controllers()))
    , m_updatePasses(
          this, updateShare, [this](platform::TimedPass &pass) { return continueUpdate(pass); },
          platform::Passes::Queue::BehindTimers)
{
    m_arrangeCommands = std::make_unique<PZArrangeCommands>(
        [this] {
            QList<QObject *> views;
            if (platform::ArrayController *controller = controllerForName(viewType)) {
                const QVariantList selected = controller->selectedObjects();
                views.reserve(selected.size());
                for (const QVariant &view : selected)
                    views.append(platform::objectValue(view));
            }
            return views;
        },
        [this] { return platform::undoManager(isViewLoaded() ? view() : nullptr); });
    for (int command = 0; command < PZArrangeCommands::CommandCount; ++command) {
        const auto which = PZArrangeCommands::Command(command);
        setAction(PZArrangeCommands::actionName(which),
            [this, which](QObject *) { m_arrangeCommands->perform(which); });
    }
}

PZComponentsInspector::~PZComponentsInspector()
{
    discardUpdate();
    removeAllObservationsForContext(this, &inspectorContext);
    removeAllObservationsForContext(this, &arrangeContext);
}

void PZComponentsInspector::setTreeNodes(const QVariant &treeNodes)
{
    m_treeNodes = treeNodes;
    emit treeNodesChanged();
}

QVariant PZComponentsInspector::commonCategoriesValue() const
{
    if (m_inspectedComponents.isEmpty())
        return {};
    QStringList names(m_commonCategories.cbegin(), m_commonCategories.cend());
    names.sort();
    return names;
}

QObject *PZComponentsInspector::categorizedComponentControllers() const
{
    return m_controllerTable.get();
}

platform::ArrayController *PZComponentsInspector::controllerForName(const QString &name) const
{
    return m_controllers.value(name).get();
}

bool PZComponentsInspector::isTakingSelection() const
{
    const auto following = [](const platform::ArrayController *controller) {
        const auto *proxy = qobject_cast<platform::SelectionProxy *>(controller->selection());
        return proxy && proxy->isFollowingSelection();
    };
    if (m_update || following(m_componentsController.get()))
        return true;
    return std::any_of(m_controllers.cbegin(), m_controllers.cend(),
        [&following](const auto &controller) { return following(controller.get()); });
}

bool PZComponentsInspector::writesKey(const QString &valuesName, const QString &key) const
{
    return !wire::isReadOnlyKey(valuesName, key);
}

QVariantList PZComponentsInspector::arrangeMenuItems() const
{
    QVariantList items;
    for (QAction *item : m_arrangeCommands->menuItems())
        items.append(platform::fromObject(item));
    return items;
}

PZInspectorProperty *PZComponentsInspector::shownEditorOfKey(const QString &key) const
{
    if (!m_inspector)
        return nullptr;
    const QList<PZInspectorProperty *> editors = m_inspector->findChildren<PZInspectorProperty *>();
    for (PZInspectorProperty *editor : editors) {
        if (editor->isViewInstalled() && editor->mainView()->isVisible()
            && PZInspectorProperty::keyPathByStripingControllerSelectionPrefix(editor->keyPath())
                == key
            && !editor->shownName().isEmpty())
            return editor;
    }
    return nullptr;
}

QString PZComponentsInspector::shownNameOfKey(const QString &key) const
{
    const PZInspectorProperty *editor = shownEditorOfKey(key);
    return editor ? editor->shownName() : key;
}

PZShownKey PZComponentsInspector::shownKey(
    const QString &key, const QVariant &value, const PZInterfaceComponent &component) const
{
    PZShownKey shown(key);
    if (const PZInspectorProperty *editor = shownEditorOfKey(key)) {
        shown.name = editor->shownName();
        if (const auto *menu = qobject_cast<const PZInspectorEnumerationProperty *>(editor)) {
            for (const QList<PZInspectorEnumerationProperty::Entry> &group : menu->entryGroups()) {
                for (const PZInspectorEnumerationProperty::Entry &entry : group) {
                    if (shown.valueText.isEmpty() && !entry.title.isEmpty()
                        && platform::isEqual(entry.value, value))
                        shown.valueText = entry.title;
                }
            }
        }
    }
    shown.takeBounds(key, component.properties());
    return shown;
}

void PZComponentsInspector::selectInspectorWithIndex(int index)
{
    if (m_inspector)
        m_inspector->selectInspector(index);
}

// The whole built-in layout is built here, once, before any selection: the controllers of the
// names come later and the inspectors follow them as they appear.
void PZComponentsInspector::loadView()
{
    auto *root = new PZView;
    auto *layout = new QGridLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    m_inspector = PZInspectorFactory::createTabbedInspector(this);
    // Its view does not exist yet: it shows the Attributes pane when it is made.
    m_inspector->selectInspector(1);
    auto *container = new PZContainerView;
    container->setChildViewController(m_inspector.get());
    layout->addWidget(container, 0, 0);

    auto *label = new QLabel(tr("No Selection"));
    label->setObjectName(QStringLiteral("noSelectionLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(14);
    label->setFont(bold);
    layout->addWidget(label, 0, 0);
    m_noSelectionLabel = label;
    setView(root);
}

void PZComponentsInspector::viewDidInstall()
{
    PZLayoutOwner::viewDidInstall();
    // Selections come in bursts (a click in the outline, a refresh): one update follows each.
    addObservationWithObject(this, this, Key::treeNodes, PZDelayedObservingOption,
        &PZComponentsInspector::updatedTreeNodes, &inspectorContext);
    updatedTreeNodes();
}

void PZComponentsInspector::viewWillUninstall()
{
    PZLayoutOwner::viewWillUninstall();
    removeAllObservationsForContext(this, &inspectorContext);
    discardUpdate();
}

// A name met for the first time gets its controller through a new dictionary, so that observers
// of key paths through "categorizedComponentControllers" re-register on it, whether their
// inspector was built before or after; names let go of leave the same way.
void PZComponentsInspector::updateControllers(const QStringList &names, const QSet<QString> &used)
{
    QStringList unused;
    for (auto it = m_controllers.cbegin(); it != m_controllers.cend(); ++it) {
        if (!used.contains(it.key()))
            unused.append(it.key());
    }
    const bool dropping = unused.size() > maxUnusedControllers;
    if (names.isEmpty() && !dropping)
        return;
    if (dropping) {
        for (const QString &name : std::as_const(unused))
            m_controllers.remove(name);
    }
    for (const QString &name : names)
        m_controllers.insert(name, std::make_shared<platform::ArrayController>());
    // The old table goes once its observers have moved to the new one.
    PZComponentControllerTable *old = m_controllerTable.release();
    m_controllerTable = std::make_unique<PZComponentControllerTable>(m_controllers);
    emit categorizedComponentControllersChanged();
    old->deleteLater();
}

// What an update has gathered so far, and where it stands.
struct PZComponentsInspector::Update
{
    enum Step { Names, Controllers, Components, Views, Watch, Done };

    QVariantList nodes;
    Step step = Names;
    // The next node, controller or view of the current step.
    qsizetype next = 0;
    QVariantList components;
    QList<PZInterfaceComponent *> inspected;
    QSet<QString> common;
    QSet<QString> used;
    QStringList added;
    QList<std::pair<QString, std::shared_ptr<platform::ArrayController>>> controllers;
    QList<QObject *> watched;
    QSet<QObject *> seen;
    std::shared_ptr<PZDelayedInvocation> validation;
    // Made, not yet filed under the inspector's context: cancelled if the update is dropped.
    QList<PZCancellablePtr> observations;
};

void PZComponentsInspector::updatedTreeNodes()
{
    discardUpdate();
    m_update = std::make_shared<Update>();
    m_update->nodes = m_treeNodes.toList();
    PZDebugLog(appLog,
        QStringLiteral("Inspector: updating for %1 selected nodes").arg(m_update->nodes.size()));
    // A small selection is taken at once.
    if (m_update->nodes.size() > takenAtOnce) {
        m_updatePasses.runPass();
        return;
    }
    platform::TimedPass whole = platform::TimedPass::unbounded();
    continueUpdate(whole);
}

void PZComponentsInspector::discardUpdate()
{
    if (!m_update)
        return;
    m_updatePasses.cancel();
    for (const PZCancellablePtr &observation : std::exchange(m_update->observations, {}))
        observation->cancel();
    m_update.reset();
}

bool PZComponentsInspector::continueUpdate(platform::TimedPass &pass)
{
    // A step may lead to a newer update (through what observes the controllers): the one under
    // way then stops.
    const std::shared_ptr<Update> update = m_update;
    if (!update)
        return false;
    while (update->step != Update::Done) {
        if (!pass.next())
            return true;
        const bool stepDone = updateStep(*update);
        if (m_update != update) {
            for (const PZCancellablePtr &observation : std::as_const(update->observations))
                observation->cancel();
            return false;
        }
        if (stepDone)
            update->next = 0;
    }
    PZDebugLog(
        appLog, QStringLiteral("Inspector: shows %1 components").arg(update->inspected.size()));
    m_update.reset();
    return false;
}

// Does a part of the update's current step; answers whether the step is done.
bool PZComponentsInspector::updateStep(Update &update)
{
    switch (update.step) {
    case Update::Names: {
        const qsizetype end = std::min(update.next + updateSlice, update.nodes.size());
        for (; update.next < end; ++update.next) {
            auto *node = qobject_cast<PZInterfaceTreeNode *>(
                platform::objectValue(update.nodes.at(update.next)));
            PZInterfaceComponent *component = node ? node->component().get() : nullptr;
            if (!component)
                continue;
            const QStringList names = namesOf(component);
            const QSet<QString> own(names.cbegin(), names.cend());
            if (update.inspected.isEmpty())
                update.common = own;
            else
                update.common.intersect(own);
            update.inspected.append(component);
            update.components.append(platform::fromObject(component));
            for (const QString &name : names) {
                if (update.used.contains(name))
                    continue;
                update.used.insert(name);
                if (!m_controllers.contains(name))
                    update.added.append(name);
            }
        }
        if (update.next < update.nodes.size())
            return false;
        applyNames(update);
        update.step = Update::Controllers;
        return true;
    }
    case Update::Controllers: {
        // Every controller takes the new content, also when it is the same as before: each
        // selects all inspected components while its name is common to them, none otherwise.
        if (update.next < update.controllers.size()) {
            const auto &[name, controller] = update.controllers.at(update.next++);
            const QVariantList content
                = update.common.contains(name) ? update.components : QVariantList();
            // In one arrangement: a hundred thousand components are arranged once.
            controller->setContent(content, content);
            return false;
        }
        update.step = Update::Components;
        return true;
    }
    case Update::Components:
        m_componentsController->setContent(update.components);
        // What the arrange commands read of the selected views can change with a refresh.
        removeAllObservationsForContext(this, &arrangeContext);
        update.step = update.common.contains(viewType) ? Update::Views : Update::Done;
        if (update.step == Update::Done)
            finishUpdate(update);
        return true;
    case Update::Views: {
        // Each view once, however many selected views share it as their parent.
        const qsizetype end = std::min(update.next + updateSlice, update.inspected.size());
        for (; update.next < end; ++update.next) {
            PZInterfaceComponent *component = update.inspected.at(update.next);
            for (QObject *object : { static_cast<QObject *>(component),
                     static_cast<QObject *>(component->parentComponent()) }) {
                if (object && !update.seen.contains(object)) {
                    update.seen.insert(object);
                    update.watched.append(object);
                }
            }
        }
        if (update.next < update.inspected.size())
            return false;
        // However many of them change at once, the commands are checked once: each check reads
        // every selected view.
        update.validation
            = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
                  if (self)
                      self->m_arrangeCommands->validate();
              });
        update.observations.reserve(update.watched.size() * 3);
        update.step = Update::Watch;
        return true;
    }
    case Update::Watch:
        if (!watchSomeViews(update))
            return false;
        // Gathered and stored once: adding them one at a time would copy the list each time.
        setObservations(this, std::exchange(update.observations, {}), &arrangeContext);
        finishUpdate(update);
        return true;
    case Update::Done:
        return true;
    }
    return true;
}

// The names met: new controllers, the common names and the inspected components.
void PZComponentsInspector::applyNames(Update &update)
{
    updateControllers(update.added, update.used);
    m_commonCategories = update.common;
    emit commonCategoriesChanged();
    m_inspectedComponents = update.components;
    emit inspectedComponentsChanged();
    for (auto it = m_controllers.cbegin(); it != m_controllers.cend(); ++it)
        update.controllers.append({ it.key(), it.value() });
}

bool PZComponentsInspector::watchSomeViews(Update &update)
{
    const qsizetype end = std::min(update.next + updateSlice, update.watched.size());
    const std::shared_ptr<PZDelayedInvocation> validation = update.validation;
    for (; update.next < end; ++update.next) {
        QObject *object = update.watched.at(update.next);
        for (const QLatin1String &keyPath : { PZInterfaceComponent::Key::parentComponent,
                 PZInterfaceComponent::Key::layoutManaged, PZInterfaceComponent::Key::types })
            // Heard at once: the validation they schedule is what waits and coalesces.
            update.observations.append(PZBlockObservation::observationWithObject(
                object, keyPath, 0, [validation](PZBlockObservation *, const QVariantMap &) {
                    validation->schedule();
                }));
    }
    return update.next >= update.watched.size();
}

void PZComponentsInspector::finishUpdate(Update &update)
{
    m_arrangeCommands->validate();
    if (m_noSelectionLabel)
        m_noSelectionLabel->setVisible(update.components.isEmpty());
    update.step = Update::Done;
}

bool PZComponentsInspector::validateAction(const QString &action, QObject *item) const
{
    const int command = PZArrangeCommands::commandForActionName(action);
    if (command >= 0) {
        // The menu item's tool tip tells why the command is disabled, as of now.
        QString reason;
        const bool enabled
            = m_arrangeCommands->isEnabled(PZArrangeCommands::Command(command), &reason);
        if (auto *menuItem = qobject_cast<QAction *>(item))
            menuItem->setToolTip(reason);
        return enabled;
    }
    return PZLayoutOwner::validateAction(action, item);
}

std::unique_ptr<PZInspectorProperty>
PZComponentsInspector::declarativeInspectorGeneratorCreateProperty(
    PZDeclarativeInspectorGenerator &, const PZInspectorConfiguration &configuration)
{
    return PZDescriptionEditors::createProperty(this, configuration);
}
