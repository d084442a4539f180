/*
 * Puts a pop-up above a switching container and keeps the container on the choice that matches the
 * owner's value. loadView builds both from the choices, viewDidInstall ties the pop-up to the
 * chooser's own keys and observes the owner, and viewWillUninstall cuts those ties. A pick goes
 * from the pop-up to the owner, whose change then calls updateContentView to find the match and
 * move the container. Bindings and observations made here carry the address of chooserContext, so
 * they can be removed together.
 */
#include "inspector/inspectorchooser.h"

#include "inspector/childnodes.h"

#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"
#include "uikit/stackview.h"
#include "uikit/switchcontainerview.h"

namespace {
const char chooserContext = 0;
// Where the container points while no choice is shown.
constexpr int noChoice = -1;
} // namespace

PZInspectorChooser::PZInspectorChooser(QObject *owner)
    : PZVisibleInspectorNode(owner)
{ }

PZInspectorChooser::~PZInspectorChooser()
{
    // Covers a chooser destroyed while still installed, before viewWillUninstall has removed its
    // observations.
    removeAllObservationsForContext(this, &chooserContext);
}

void PZInspectorChooser::setKeyPath(const QString &keyPath)
{
    // An equal path stops here, so the pop-up's binding to this key hears only of real changes.
    if (keyPath == m_keyPath)
        return;
    m_keyPath = keyPath;
    emit keyPathChanged();
}

void PZInspectorChooser::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void PZInspectorChooser::setEnabledKeyPath(const QString &keyPath)
{
    if (keyPath == m_enabledKeyPath)
        return;
    m_enabledKeyPath = keyPath;
    emit enabledKeyPathChanged();
}

void PZInspectorChooser::setActionName(const QString &name)
{
    if (name == m_actionName)
        return;
    m_actionName = name;
    emit actionNameChanged();
}

QList<PZInspectorChooserChoice *> PZInspectorChooser::choices() const
{
    return liveNodes(m_choices);
}

// Null entries are dropped and the rest become QObject children of the chooser, which then owns
// them. loadView copies the list into the pop-up and the container, so choices must be set before
// the view is loaded to appear there.
void PZInspectorChooser::setChoices(const QList<PZInspectorChooserChoice *> &choices)
{
    m_choices.clear();
    for (PZInspectorChooserChoice *choice : choices) {
        if (!choice)
            continue;
        choice->setParent(this);
        m_choices.append(choice);
    }
}

PZInspectorChooserChoice *PZInspectorChooser::choiceForValue(const QVariant &value) const
{
    for (PZInspectorChooserChoice *choice : choices())
        if (platform::isEqual(choice->value(), value))
            return choice;
    return nullptr;
}

void PZInspectorChooser::loadView()
{
    auto *root = new PZVerticalStackView;
    root->setObjectName(QStringLiteral("chooser"));

    auto *property = new PZInspectorTextEnumerationProperty(owner());
    property->setParent(this);
    property->setKeyPath(m_keyPath);
    QList<PZOption> options;
    for (PZInspectorChooserChoice *choice : choices()) {
        // Each option carries the choice's own value, so what the pop-up writes to the owner is
        // what choiceForValue later looks for.
        PZOption option(choice->title(), choice->value());
        option.setImage(choice->image());
        option.setHidden(choice->isHidden());
        option.setEnabled(choice->isEnabled());
        options.append(option);
    }
    property->setOptionGroups({ new PZOptionGroup(options, property) });
    m_property = property;

    auto *sliver = new PZInspectorSliver(owner());
    sliver->setParent(this);
    sliver->setTitle(title());
    sliver->setProperties({ property });
    sliver->view()->setParent(root);
    m_sliver = sliver;

    auto *container = new PZSwitchContainerView(root);
    container->setConstraintSelectedView(true);
    // choices() returns a new list on every call; one copy is kept so that both iterators belong
    // to the same list.
    const QList<PZInspectorChooserChoice *> all = choices();
    container->setChildViewControllers({ all.begin(), all.end() });
    // Nothing is shown until the owner's value names a choice.
    container->setSelectedChildViewControllerIndex(noChoice);
    m_containerView = container;
    setView(root);
}

void PZInspectorChooser::updateContentView()
{
    const QVariant value = m_keyPath.isEmpty() || !owner()
        ? QVariant()
        : platform::valueForKeyPath(owner(), m_keyPath);
    PZInspectorChooserChoice *match = choiceForValue(value);
    // Two nulls do not prove that nothing is shown, because m_currentChoice also turns null when
    // its choice is deleted. If the container still stands at index 1 then, the test fails and the
    // code below moves it to -1.
    if (match == m_currentChoice
        && (match || m_containerView->selectedChildViewControllerIndex() == noChoice))
        return;
    // The outgoing rows give up an open edit before the container replaces them.
    if (m_currentChoice)
        m_currentChoice->discardEditing();
    if (m_containerView)
        m_containerView->setSelectedChildViewControllerIndex(
            match ? int(choices().indexOf(match)) : noChoice);
    m_currentChoice = match;
}

void PZInspectorChooser::viewDidInstall()
{
    PZVisibleInspectorNode::viewDidInstall();
    addBindingWithObject(
        this, m_sliver, PZInspectorSliver::Key::title, this, Key::title, {}, &chooserContext);
    // The pop-up takes over the chooser's own keys of the same names.
    using PropertyKey = PZInspectorProperty::Key;
    addBindingWithObject(this, m_property, this,
        { { PropertyKey::keyPath, PropertyKey::keyPath },
            { PropertyKey::enabled, PropertyKey::enabled },
            { PropertyKey::enabledKeyPath, PropertyKey::enabledKeyPath },
            { PropertyKey::actionName, PropertyKey::actionName } },
        {}, &chooserContext);
    // The selector has no change signal to bind to, so it is copied at each install.
    m_property->setActionSelector(m_actionSelector);
    if (!m_keyPath.isEmpty() && owner()) {
        addObservationWithObject(
            this, owner(), m_keyPath, 0, &PZInspectorChooser::updateContentView, &chooserContext);
    }
    bindHiddenToVisible(view(), &chooserContext);
    if (!visibleKeyPath().isEmpty() && owner()) {
        addObservationWithObject(this, owner(), visibleKeyPath(), 0,
            &PZInspectorChooser::updateVisible, &chooserContext);
    }
    // Picks up what changed on the owner while nothing was observed.
    updateContentView();
    updateVisible();
}

void PZInspectorChooser::viewWillUninstall()
{
    PZVisibleInspectorNode::viewWillUninstall();
    // Without this, a second install would add the same bindings and observations again.
    removeAllObservationsForContext(this, &chooserContext);
}

QList<PZInspectorNode *> PZInspectorChooser::childNodes() const
{
    QList<PZInspectorNode *> nodes;
    if (m_sliver)
        nodes.append(m_sliver.data());
    nodes.append(nodeList(choices()));
    return nodes;
}

QList<PZInspectorNode *> PZInspectorChooser::editingChildNodes() const
{
    // Only what is shown has editing: the controls' sliver and the current choice.
    QList<PZInspectorNode *> nodes;
    if (!isViewInstalled())
        return nodes;
    if (m_sliver)
        nodes.append(m_sliver.data());
    if (m_currentChoice)
        nodes.append(m_currentChoice.data());
    return nodes;
}
