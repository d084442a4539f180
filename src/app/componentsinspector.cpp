#include "app/componentsinspector.h"

#include "app/arrangecommands.h"
#include "app/componentcontrollertable.h"
#include "app/descriptioneditors.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "inspector/inspectorproperty.h"
#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/responder.h"
#include "observation/delayedinvocation.h"
#include "observation/observations.h"
#include "platform/value.h"
#include "uikit/containerview.h"
#include "uikit/view.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace {

const char inspectorContext = 0;
// The component keys the arrange commands' validation reads.
const char arrangeContext = 0;

constexpr QLatin1StringView viewType("NSView");
// Controllers of names that no inspected component has are kept for this many names at most
// (a name often comes back with the next selection); past it they are all let go of, so that
// memory follows what is shown, however many names the targets declared.
constexpr qsizetype maxUnusedControllers = 64;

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
{
    m_arrangeCommands = std::make_unique<PZArrangeCommands>(
        [this] {
            QList<QObject *> views;
            if (platform::ArrayController *controller = controllerForName(viewType)) {
                for (const QVariant &view : controller->selectedObjects())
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

QVariantList PZComponentsInspector::arrangeMenuItems() const
{
    QVariantList items;
    for (QAction *item : m_arrangeCommands->menuItems())
        items.append(platform::fromObject(item));
    return items;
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
    addObservationWithObject(
        this, this, QStringLiteral("treeNodes"), PZDelayedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updatedTreeNodes();
        },
        &inspectorContext);
    updatedTreeNodes();
}

void PZComponentsInspector::viewWillUninstall()
{
    PZLayoutOwner::viewWillUninstall();
    removeAllObservationsForContext(this, &inspectorContext);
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

void PZComponentsInspector::updatedTreeNodes()
{
    QVariantList components;
    QList<PZInterfaceComponent *> inspected;
    for (const QVariant &entry : m_treeNodes.toList()) {
        auto *node = qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(entry));
        PZInterfaceComponent *component = node ? node->component().get() : nullptr;
        if (!component)
            continue;
        inspected.append(component);
        components.append(platform::fromObject(component));
    }

    QSet<QString> common;
    QSet<QString> used;
    QStringList added;
    for (qsizetype i = 0; i < inspected.size(); ++i) {
        const QStringList names = namesOf(inspected[i]);
        const QSet<QString> own(names.cbegin(), names.cend());
        if (i == 0)
            common = own;
        else
            common.intersect(own);
        for (const QString &name : names) {
            if (used.contains(name))
                continue;
            used.insert(name);
            if (!m_controllers.contains(name))
                added.append(name);
        }
    }
    updateControllers(added, used);

    m_commonCategories = common;
    emit commonCategoriesChanged();
    m_inspectedComponents = components;
    emit inspectedComponentsChanged();
    // Every controller takes the new content, also when it is the same as before: each selects
    // all inspected components while its name is common to them, none otherwise.
    for (auto it = m_controllers.cbegin(); it != m_controllers.cend(); ++it) {
        platform::ArrayController *controller = it.value().get();
        const QVariantList content = common.contains(it.key()) ? components : QVariantList();
        controller->setContent(content);
        controller->setSelectedObjects(content);
    }
    m_componentsController->setContent(components);

    // What the arrange commands read of the selected views can change with a refresh.
    removeAllObservationsForContext(this, &arrangeContext);
    if (common.contains(viewType)) {
        // Each view once, however many selected views share it as their parent.
        QList<QObject *> watched;
        QSet<QObject *> seen;
        for (PZInterfaceComponent *component : std::as_const(inspected)) {
            for (QObject *object : { static_cast<QObject *>(component),
                     static_cast<QObject *>(component->parentComponent()) }) {
                if (object && !seen.contains(object)) {
                    seen.insert(object);
                    watched.append(object);
                }
            }
        }
        // However many of them change at once, the commands are checked once: each check reads
        // every selected view.
        const std::shared_ptr<PZDelayedInvocation> validation
            = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
                  if (self)
                      self->m_arrangeCommands->validate();
              });
        // Gathered and stored once: adding them one at a time would copy the list each time.
        QList<PZCancellablePtr> observations;
        observations.reserve(watched.size() * 3);
        for (QObject *object : std::as_const(watched)) {
            for (const QLatin1String &keyPath : { PZInterfaceComponent::Key::parentComponent,
                     PZInterfaceComponent::Key::layoutManaged, PZInterfaceComponent::Key::types })
                // Heard at once: the validation they schedule is what waits and coalesces.
                observations.append(PZBlockObservation::observationWithObject(
                    object, keyPath, 0, [validation](PZBlockObservation *, const QVariantMap &) {
                        validation->schedule();
                    }));
        }
        setObservations(this, observations, &arrangeContext);
    }
    m_arrangeCommands->validate();

    if (m_noSelectionLabel)
        m_noSelectionLabel->setVisible(components.isEmpty());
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
