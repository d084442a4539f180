/*
 * Finds the bounds editors in a built inspector tree and ties the enabled state of each to the
 * layoutManaged key of the selection it edits. The editors are collected once, so the tree must be
 * complete before the call. Each tied editor then has two triggers, a change of the key and the
 * loading of its view, and both run the same update, which reads the key afresh from the owner.
 */
#include "layout/layoutmanagedframes.h"

#include "editors/inspectorboundsproperty.h"
#include "inspector/inspector.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "layout/layouttable.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Only the address counts: it marks the observations made here, so that the observer removes
// these.
const char observationContext = 0;

// Holds one editor's observation of the key, as a child of the editor, and ends it with itself.
class ManagedKeyObserver : public QObject
{
public:
    using QObject::QObject;
    ~ManagedKeyObserver() override { removeAllObservationsForContext(this, &observationContext); }
};

// Goes down into every choice of a chooser, not just the chosen one, since another may be shown
// later. Nodes of other kinds are passed over.
void collectBoundsEditors(
    const QList<PZInspectorNode *> &nodes, QList<PZInspectorBoundsProperty *> &editors)
{
    for (PZInspectorNode *node : nodes) {
        if (auto *sliver = qobject_cast<PZInspectorSliver *>(node)) {
            for (PZInspectorProperty *editor : sliver->properties())
                if (auto *bounds = qobject_cast<PZInspectorBoundsProperty *>(editor))
                    editors.append(bounds);
        } else if (auto *chooser = qobject_cast<PZInspectorChooser *>(node)) {
            for (PZInspectorChooserChoice *choice : chooser->choices())
                collectBoundsEditors(choice->sliversAndChoosers(), editors);
        }
    }
}

// YES for one managed view or several that agree, the multiple-values marker when only some
// are managed: either way a layout would undo the edit of one of them.
bool anyManaged(const QVariant &value)
{
    // Must come before the test below, which answers false for every marker and would leave a
    // mixed selection editable.
    if (platform::isMarker(value, platform::MarkerKind::MultipleValues))
        return true;
    // The remaining markers count as not managed, so the editor stays enabled.
    return !platform::isMarker(value) && platform::boolValue(value);
}

void showState(PZInspectorBoundsProperty *editor, bool managed)
{
    editor->setEnabled(!managed);
    // A state that arrives before the view is loaded sets no tool tip; viewLoadedChanged runs the
    // update again and supplies it.
    if (editor->isViewLoaded())
        editor->view()->setToolTip(managed ? PZLayoutManagedFrameToolTip() : QString());
}

} // namespace

QString PZLayoutManagedFrameToolTip()
{
    return QCoreApplication::translate(PZLayoutTextContext,
        "A layout places this view: it would undo a change of the frame at its next pass.");
}

void PZDisableFrameEditorsOfLayoutManagedViews(PZInspector &inspector, QObject *owner)
{
    if (!owner)
        return;
    QList<PZInspectorBoundsProperty *> editors;
    for (PZInspectorSlice *slice : inspector.slices())
        for (PZInspectorSection *section : slice->sections())
            collectBoundsEditors(section->sliversAndChoosers(), editors);

    for (PZInspectorBoundsProperty *editor : std::as_const(editors)) {
        const QString keyPath = editor->keyPath();
        // Without this prefix there is no selection controller from which to derive the managed
        // key.
        if (!PZInspectorProperty::keyPathHasControllerSelectionPrefix(keyPath))
            continue;
        // For example, categorizedComponentControllers.X.selection.someKey gives
        // categorizedComponentControllers.X.selection.layoutManaged.
        const QString managedKeyPath
            = PZInspectorProperty::selectionControllerKeyPathFromKeyPath(keyPath)
            + QStringLiteral(".selection.layoutManaged");
        // The closure is held by both the observation and the connection, so it keeps guarded
        // pointers and does nothing once editor or owner is gone.
        const QPointer<PZInspectorBoundsProperty> guarded(editor);
        const QPointer<QObject> guardedOwner(owner);
        const auto update = [guarded, guardedOwner, managedKeyPath] {
            if (guarded && guardedOwner)
                showState(
                    guarded, anyManaged(platform::valueForKeyPath(guardedOwner, managedKeyPath)));
        };
        // The initial option runs the block at once, so the editor starts in the right state
        // without waiting for a change.
        addObservationWithObject(
            new ManagedKeyObserver(editor), owner, managedKeyPath,
            platform::KeyValueObservingOptionInitial,
            [update](PZBlockObservation *, const QVariantMap &) { update(); }, &observationContext);
        platform::connectEntry(
            "PZLayoutManagedFrames", editor, &PZViewController::viewLoadedChanged, editor, update);
    }
}
