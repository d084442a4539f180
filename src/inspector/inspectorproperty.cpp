/*
 * Carries a value between an owner's key path and the view of an editor. Reads give either the
 * value at the path or a fold over the selected objects, and writes run inside performEdit, as one
 * undo step where an undo manager is found. From install to uninstall, observations under one
 * context ask for updates, which a delayed invocation gathers or, in a hidden container, a flag
 * holds back until the view is shown or refreshed. An update ends by enabling or disabling the
 * whole view, according to whether the selection answers the key.
 */
#include "inspector/inspectorproperty.h"
#include "inspector/selectionkeypath.h"

#include "inspector/controleventfilter.h"
#include "inspector/editorconventions.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "observation/delayedinvocation.h"
#include "observation/observations.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/view.h"

#include <QEvent>
#include <QMetaMethod>

#include <typeinfo>

namespace {

const char propertyContext = 0;

// Whether the view sits in a container that is hidden on purpose; a window not shown yet does not
// count, so editors built before their window shows stay current.
bool isInHiddenContainer(const QWidget *view)
{
    // The walk starts at the view itself and stops below the window. isHidden looks at each
    // widget's own state, where isVisible would also be false for a child of a window not shown
    // yet. A null view, or one without a parent, which is a window itself, gives false.
    for (const QWidget *widget = view; widget && !widget->isWindow();
         widget = widget->parentWidget()) {
        if (widget->isHidden())
            return true;
    }
    return false;
}

// Whether a value may be written to a target at all.
bool isWritable(const QVariant &value)
{
    return value.isValid() && !platform::isMarker(value);
}

} // namespace

PZInspectorProperty::PZInspectorProperty(QObject *owner)
    : PZInspectorNode(owner)
{ }

PZInspectorProperty::~PZInspectorProperty()
{
    removeAllObservationsForContext(this, &propertyContext);
    if (m_viewUpdate)
        m_viewUpdate->cancel();
}

void PZInspectorProperty::setTitleKeyPath(const QString &keyPath)
{
    if (keyPath == m_titleKeyPath)
        return;
    m_titleKeyPath = keyPath;
    emit titleKeyPathChanged();
}

void PZInspectorProperty::setKeyPath(const QString &keyPath)
{
    if (keyPath == m_keyPath)
        return;
    // viewDidInstall reads the path when it registers its observations, so set it before the view
    // is installed.
    m_keyPath = keyPath;
    emit keyPathChanged();
}

void PZInspectorProperty::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void PZInspectorProperty::setReadOnlyReason(const QString &reason)
{
    m_readOnlyReason = reason;
    // The reverse does not hold: clearing the reason leaves the editor disabled until setEnabled
    // is called. The tool tip follows with the next showWhetherKeyApplies.
    if (!reason.isEmpty())
        setEnabled(false);
}

void PZInspectorProperty::setEnabledKeyPath(const QString &keyPath)
{
    if (keyPath == m_enabledKeyPath)
        return;
    m_enabledKeyPath = keyPath;
    emit enabledKeyPathChanged();
}

void PZInspectorProperty::setActionName(const QString &name)
{
    if (name == m_actionName)
        return;
    m_actionName = name;
    emit actionNameChanged();
}

void PZInspectorProperty::loadView()
{
    auto *view = new PZView;
    // metaObject is virtual, so the view is named after the concrete editor class.
    view->setObjectName(QString::fromLatin1(metaObject()->className()));
    setView(view);
}

QVariant PZInspectorProperty::reflectedValue() const
{
    QVariant value;
    if (!m_keyPath.isEmpty() && owner())
        value = platform::valueForKeyPath(owner(), m_keyPath);
    // The transformer also runs when there is no key path or owner, and on markers, so it must
    // accept an invalid variant and a marker.
    if (m_valueTransformer)
        value = m_valueTransformer->transformedValue(value);
    return value;
}

QVariant PZInspectorProperty::foldedReflectedValue() const
{
    if (!keyPathHasControllerSelectionPrefix(m_keyPath))
        return reflectedValue();
    const QString key = keyPathByStripingControllerSelectionPrefix(m_keyPath);
    // Where an array controller's selected objects agree on a key, its selection's common value
    // (kept for all the editors of the key) is the fold.
    if (!key.contains(u'.') && owner()) {
        // Taken only for a single key; a longer path such as "a.b" is read object by object below.
        const QVariant controller
            = platform::valueForKeyPath(owner(), selectionControllerKeyPathFromKeyPath(m_keyPath));
        if (auto *arrays
            = qobject_cast<platform::ArrayController *>(platform::objectValue(controller))) {
            const QVariant common = platform::valueForKey(arrays->selection(), key);
            // A marker does not settle the answer: objects whose raw values differ may still agree
            // once transformed, which the loop below finds out.
            if (!platform::isMarker(common))
                return m_valueTransformer ? m_valueTransformer->transformedValue(common) : common;
        }
    }
    // The no-selection marker is the neutral start. Values 3, 3, 5 fold to 3, then 3, then the
    // multiple-values marker, which ends the loop; without any objects the start itself is
    // returned.
    QVariant folded = platform::noSelectionMarker();
    for (const QVariant &object : representedObjectsForControllerSelectionKeyPath(m_keyPath)) {
        QVariant value = platform::valueForKeyPath(object, key);
        if (m_valueTransformer)
            value = m_valueTransformer->transformedValue(value);
        folded = combinedValueWithValue(value, folded);
        if (platform::isMarker(folded, platform::MarkerKind::MultipleValues))
            break;
    }
    return folded;
}

void PZInspectorProperty::setReflectedValue(const QVariant &value)
{
    if (m_keyPath.isEmpty() || !owner() || !isWritable(value))
        return;
    const QVariant written
        = m_valueTransformer ? m_valueTransformer->reverseTransformedValue(value) : value;
    // Tested a second time because the reverse transformation can itself give nil or a marker.
    if (!isWritable(written))
        return;
    performEdit([&] { platform::setValueForKeyPath(owner(), written, m_keyPath); });
}

void PZInspectorProperty::updateReflectedValues(const UpdateBlock &block)
{
    PZParameterAssertText(block, "block");
    // A copy, since for a selection it is cut down to the key that each object is asked for.
    QString keyPath = m_keyPath;
    if (keyPath.isEmpty())
        return;
    QList<QObject *> objects;
    if (keyPathHasControllerSelectionPrefix(keyPath)) {
        // Selected values that are not backed by a QObject are left out.
        for (const QVariant &object : representedObjectsForControllerSelectionKeyPath(keyPath))
            if (QObject *selected = platform::objectValue(object))
                objects.append(selected);
        keyPath = keyPathByStripingControllerSelectionPrefix(keyPath);
    } else if (owner()) {
        objects.append(owner());
    }
    // One edit encloses the whole loop, so writing to several objects makes a single undo step.
    performEdit([&] {
        for (QObject *object : std::as_const(objects)) {
            QVariant old = platform::valueForKeyPath(object, keyPath);
            if (m_valueTransformer)
                old = m_valueTransformer->transformedValue(old);
            QVariant value = block(old);
            // Both sides are compared in transformed form, before the way back. With objects at 2
            // and 5 and a block that answers 5, only the first is written.
            if (platform::isEqual(old, value) || !isWritable(value))
                continue;
            if (m_valueTransformer)
                value = m_valueTransformer->reverseTransformedValue(value);
            if (isWritable(value))
                platform::setValueForKeyPath(object, value, keyPath);
        }
    });
}

void PZInspectorProperty::performEdit(const std::function<void()> &write)
{
    // The undo manager the responder chain from the view offers: the window controller's.
    platform::UndoManager *undoManager
        = isViewInstalled() ? platform::undoManager(view()) : nullptr;
    // Without an installed view or an undo manager the write still happens, only outside any undo
    // step. Callers capture locals by reference in the write, so it has to run before this
    // returns.
    if (undoManager)
        undoManager->performEdit(undoActionName(), write);
    else
        write();
}

QString PZInspectorProperty::shownName() const
{
    // Starts at the editor itself and passes over parents that are not nodes or have no title. An
    // untitled editor in a row titled "Width" gives "Width", and so the undo name "Change Width".
    for (const QObject *object = this; object; object = object->parent()) {
        const auto *node = qobject_cast<const PZInspectorNode *>(object);
        if (node && !node->title().isEmpty())
            return node->title();
    }
    return {};
}

QString PZInspectorProperty::undoActionName() const
{
    if (!m_actionName.isEmpty())
        return m_actionName;
    const QString name = shownName();
    return name.isEmpty() ? QString() : tr("Change %1").arg(name);
}

void PZInspectorProperty::userDidChangeValue(QObject *)
{
    QObject *target = owner();
    if (m_actionSelector.isEmpty() || !target)
        return;
    const QByteArray name = m_actionSelector.toLatin1();
    const QMetaObject *meta = target->metaObject();
    // The methods include inherited ones, base classes first, and the first match without
    // parameters is the one called. Returning after it keeps the action to one call per edit even
    // when a subclass declares the same name again.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == name && method.parameterCount() == 0) {
            method.invoke(target, Qt::DirectConnection);
            return;
        }
    }
}

void PZInspectorProperty::bindEnabledKeyPathToControl(QWidget *control)
{
    PZEditorConventions::bindEnabled(this, control, m_enabled, owner(), m_enabledKeyPath,
        m_enabledValueTransformer, &propertyContext);
}

PZObservationContext PZInspectorProperty::registrationContext()
{
    // propertyContext is local to this file; handing out its address lets derived editors file
    // their registrations where uninstall and the destructor will end them.
    return &propertyContext;
}

void PZInspectorProperty::viewDidInstall()
{
    PZInspectorNode::viewDidInstall();
    if (QWidget *caption = captionView())
        PZEditorConventions::bindCaption(this, caption, &propertyContext);
    for (QWidget *control : enabledControls())
        bindEnabledKeyPathToControl(control);
    // Fetched once, to register these paths and then to see whether the selection's key is among
    // them. If it is, the update it asks for already ends in showWhetherKeyApplies, and a second
    // observation would be redundant.
    const QStringList updatingKeyPaths = keyPathsForViewUpdate();
    for (const QString &keyPath : updatingKeyPaths)
        PZEditorConventions::observeForViewUpdate(this, keyPath, &propertyContext);
    // Whether the key applies changes with the selection's value of it, which an editor that
    // brings its view up to date on its own may not ask the shared update for.
    if (const QString applying = selectionKeyPath();
        !applying.isEmpty() && !updatingKeyPaths.contains(applying) && owner())
        addObservationWithObject(this, owner(), applying, 0,
            &PZInspectorProperty::keyMayApplyOtherwise, &propertyContext);
    // The editor's own setup comes before updateView, which may rely on it. showWhetherKeyApplies
    // comes last, so that its enabled state stands over what updateView set on the view.
    editorDidInstall();
    updateView();
    showWhetherKeyApplies();
}

void PZInspectorProperty::viewWillUninstall()
{
    PZInspectorNode::viewWillUninstall();
    // Observations end before the pending update is cancelled, so that none of them can schedule
    // it again in between.
    removeAllObservationsForContext(this, &propertyContext);
    if (m_viewUpdate)
        m_viewUpdate->cancel();
    // With the flag down, eventFilter ignores a later Show event of the view.
    m_updateWaitsForShow = false;
    editorWillUninstall();
}

void PZInspectorProperty::updateView() { }

void PZInspectorProperty::setNeedsUpdateView()
{
    // Nothing is lost without a view: viewDidInstall brings it up to date when it is installed.
    if (!isViewLoaded())
        return;
    if (isInHiddenContainer(view())) {
        // The flag keeps repeated requests to one filter. Watching the view alone is enough,
        // because Qt also sends Show to a child that appears when a hidden ancestor is shown.
        if (!m_updateWaitsForShow) {
            m_updateWaitsForShow = true;
            view()->installEventFilter(this);
        }
        return;
    }
    if (!m_viewUpdate) {
        m_viewUpdate = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
            if (self)
                self->updateViewNow();
        });
    }
    m_viewUpdate->schedule();
}

bool PZInspectorProperty::deferUpdateWhileHidden()
{
    if (!isViewLoaded() || !isInHiddenContainer(view()))
        return false;
    setNeedsUpdateView();
    return true;
}

void PZInspectorProperty::refresh()
{
    PZInspectorNode::refresh();
    // updateViewNow lowers the flag, so a Show event that follows does not update a second time.
    if (m_updateWaitsForShow && isViewLoaded() && !isInHiddenContainer(view()))
        updateViewNow();
}

bool PZInspectorProperty::eventFilter(QObject *watched, QEvent *event)
{
    // Events of parts given to filterEventsOf arrive here too, so the watched object must be the
    // view itself. The event is not consumed; it goes on to the base class.
    if (event->type() == QEvent::Show && m_updateWaitsForShow && isViewLoaded()
        && watched == view())
        platform::isolatedCall("inspector property shown", [this] { updateViewNow(); });
    return PZInspectorNode::eventFilter(watched, event);
}

void PZInspectorProperty::filterEventsOf(QObject *part, QObject *control)
{
    // Made on first use and shared by the parts registered later.
    if (!m_controlEventFilter)
        m_controlEventFilter = new PZControlEventFilter(this);
    m_controlEventFilter->filterEventsOf(part, control);
}

void PZInspectorProperty::discardInstalledEditing()
{
    // Called directly, since the delay of setNeedsUpdateView would leave the typed text in the
    // controls until a later pass.
    updateView();
}

void PZInspectorProperty::updateViewNow()
{
    // Lowered before updateView, so that a request made during the update can raise it and install
    // the filter again.
    m_updateWaitsForShow = false;
    if (isViewLoaded())
        view()->removeEventFilter(this);
    updateView();
    showWhetherKeyApplies();
}

QString PZInspectorProperty::selectionKeyPath() const
{
    if (!keyPathHasControllerSelectionPrefix(m_keyPath))
        return {};
    const QString key = keyPathByStripingControllerSelectionPrefix(m_keyPath);
    // For "controller.selection.frame.width" the key is "frame.width"; cutting its length off the
    // end leaves "controller.selection.", and adding the first part gives
    // "controller.selection.frame".
    return m_keyPath.left(m_keyPath.size() - key.size()) + key.section(u'.', 0, 0);
}

bool PZInspectorProperty::keyApplies() const
{
    const QString keyPath = selectionKeyPath();
    // Without a selection in the path, or without an owner, there is nothing to contradict the
    // key, so the view stays enabled.
    if (keyPath.isEmpty() || !owner())
        return true;
    return !platform::isMarker(
        platform::valueForKeyPath(owner(), keyPath), platform::MarkerKind::NotApplicable);
}

void PZInspectorProperty::keyMayApplyOtherwise()
{
    // In a hidden container the deferred update makes the same check through updateViewNow.
    if (!deferUpdateWhileHidden())
        showWhetherKeyApplies();
}

void PZInspectorProperty::showWhetherKeyApplies()
{
    if (!isViewLoaded())
        return;
    const bool applies = keyApplies();
    // Disabling the view disables its controls with it. Enabling it again leaves disabled those
    // controls that were disabled explicitly, so their own state survives.
    view()->setEnabled(applies);
    // A control greyed because the target does not report its key says why; once it applies,
    // the editor's own reason, if any, stands again.
    const QString unanswered = tr("The application does not report this value.");
    // When the key applies and there is no reason, the tip is cleared only if it is the one set
    // here; a tip the editor gave its view stays.
    if (!applies)
        view()->setToolTip(unanswered);
    else if (!m_readOnlyReason.isEmpty() || view()->toolTip() == unanswered)
        view()->setToolTip(m_readOnlyReason);
}

QWidget *PZInspectorProperty::viewForBaselineAlignment()
{
    return view();
}

qreal PZInspectorProperty::baselineOffsetFromView() const
{
    return 0;
}

bool PZInspectorProperty::canTileIntoColumnsWithWidth(qreal)
{
    return false;
}

bool PZInspectorProperty::canTileIntoColumnsWithProperty(PZInspectorProperty *property) const
{
    // Compares the dynamic types exactly: a subclass does not match its base class, and null gives
    // false.
    return property && typeid(*property) == typeid(*this);
}

QVariantList PZInspectorProperty::representedObjectsForControllerSelectionKeyPath(
    const QString &keyPath) const
{
    const QString controllerKeyPath = selectionControllerKeyPathFromKeyPath(keyPath);
    // Fails for a path without the infix and also for one with nothing before it. Callers test
    // keyPathHasControllerSelectionPrefix first.
    PZAssert(!controllerKeyPath.isEmpty(),
        QStringLiteral("No controller selection key path available for %1").arg(keyPath));
    if (!owner())
        return {};
    const QVariant controller = platform::valueForKeyPath(owner(), controllerKeyPath);
    // toList gives an empty list when the answer is not a list, so callers then loop over nothing.
    return platform::valueForKey(controller, platform::ArrayController::Key::selectedObjects)
        .toList();
}

bool PZInspectorProperty::keyPathHasControllerSelectionPrefix(const QString &keyPath)
{
    return keyPath.contains(PZSelectionKeyPath::selectionInfix);
}

QString PZInspectorProperty::selectionControllerKeyPathFromKeyPath(const QString &keyPath)
{
    // The last infix counts, so a selection inside a selection belongs to the controller:
    // "a.selection.b.selection.c" gives "a.selection.b", and the matching key is "c".
    const qsizetype at = keyPath.lastIndexOf(PZSelectionKeyPath::selectionInfix);
    return at < 0 ? QString() : keyPath.left(at);
}

QString PZInspectorProperty::keyPathByStripingControllerSelectionPrefix(const QString &keyPath)
{
    const qsizetype at = keyPath.lastIndexOf(PZSelectionKeyPath::selectionInfix);
    // A path without the infix comes back whole, where the controller's path would be empty.
    return at < 0 ? keyPath : keyPath.mid(at + PZSelectionKeyPath::selectionInfix.size());
}

QVariant PZInspectorProperty::combinedValueWithValue(
    const QVariant &value, const QVariant &previousValue)
{
    using platform::MarkerKind;
    // Tested first because disagreement is final: once either side is the multiple-values marker,
    // no other value brings the fold back.
    if (platform::isMarker(value, MarkerKind::MultipleValues)
        || platform::isMarker(previousValue, MarkerKind::MultipleValues))
        return platform::multipleValuesMarker();
    // No selection is neutral on either side. Other markers, such as not applicable, fall through
    // to the comparison below like ordinary values.
    if (platform::isMarker(value, MarkerKind::NoSelection))
        return previousValue;
    if (platform::isMarker(previousValue, MarkerKind::NoSelection))
        return value;
    return platform::differ(value, previousValue) ? platform::multipleValuesMarker()
                                                  : previousValue;
}

QVariant PZInspectorProperty::valueForValue(const QVariant &value, quint64 bitMask)
{
    if (platform::isNilOrNull(value))
        return {};
    if (platform::isMarker(value))
        return value;
    // The bits stay in their places and are not shifted down: 13 under the mask 6 gives 4.
    return QVariant::fromValue<quint64>(platform::unsignedLongLongValue(value) & bitMask);
}

QVariant PZInspectorProperty::valueForValueBits(const QVariant &value, quint64 bits)
{
    if (platform::isNilOrNull(value))
        return {};
    if (platform::isMarker(value))
        return value;
    // One common bit is enough: 13 with bits 6 share 4 and give 1, while 9 with bits 6 share none
    // and give 0.
    return QVariant::fromValue<qint64>(
        (platform::unsignedLongLongValue(value) & bits) != 0 ? 1 : 0);
}
