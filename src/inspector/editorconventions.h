#pragma once

#include "observation/observations.h"

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <QVariant>

#include <memory>

class PZInspectorProperty;
class QLabel;
class QWidget;
class StackLayout;

namespace platform {
class ValueTransformer;
}

// What the value editors of the inspector share and no class of theirs carries: the small
// control look, the caption label under a control, the texts shown for the selection markers,
// and the registrations that PZInspectorProperty makes for every editor at install (caption
// binding, value observation that asks for one delayed view update).
class PZEditorConventions
{
    Q_DECLARE_TR_FUNCTIONS(PZEditorConventions)

public:
    // The font of text in controls of the small control size.
    static QFont smallControlFont();
    // The small control size: the small font for a control that shows text (the inspector's
    // controls are dense), and a compact height for all.
    static void applySmallControlSize(QWidget *control, bool showsText = true);
    // The main control stretches to the width its row gives it; a compressible one may also be
    // narrower than its content.
    static void stretchHorizontally(QWidget *control, bool compressible = false);

    // The caption under a control: the title in the small font, white 0.2, centred across the
    // control's width, no frame or background; null for an empty title. A compressible caption
    // cuts its text rather than widen the control.
    static QLabel *captionLabel(const QString &title, bool compressible = false);

    // The stack rules of an editor's root view: a column 2 points from the sides, with the given
    // insets at top and bottom and no spacing, its rows across the whole width: the control
    // first, then its caption.
    static StackLayout *rootLayout(QWidget *root, int top = 2, int bottom = 2);
    // Puts the caption (when there is one) in the next row, centred across the column's width.
    static void addCaption(StackLayout *layout, QLabel *caption);

    static QString noSelectionText();
    static QString multipleValuesText();
    // The marker's text for a selection marker, the fallback for anything else.
    static QString placeholderForValue(const QVariant &value, const QString &fallback = {});
    // A text a person typed or pasted, as every editor writes it: each line end ("\r\n", a
    // lone "\r", a line or paragraph separator) becomes one "\n", as the text fields' documents
    // take them.
    static QString typedText(QString text);

    // Binds the caption's text (a label's text, a button's title) to the owner's value at the
    // editor's titleKeyPath, when it has one.
    static void bindCaption(
        PZInspectorProperty *editor, QWidget *caption, PZObservationContext context);
    // Observes the owner at the key path (nothing for an empty one); each change only asks the
    // editor for its one delayed updateView, so a burst of changes gives one update.
    static void observeForViewUpdate(
        PZInspectorProperty *editor, const QString &keyPath, PZObservationContext context);
    // Shows the enabled state on the control: the given one, or with an enabled key path the
    // owner's value there through the transformer, bound for the registrant under the context.
    // Editors and the nodes that enable a control of their own (a tab bar) share it.
    static void bindEnabled(QObject *registrant, QWidget *control, bool enabled, QObject *owner,
        const QString &enabledKeyPath,
        const std::shared_ptr<platform::ValueTransformer> &transformer,
        PZObservationContext context);
    // Whether the editor's controls are enabled: enabled, or with an enabledKeyPath the owner's
    // value there (through enabledValueTransformer); a selection marker there disables them.
    // For editors that compute their enabled state in updateView and observe the key path.
    static bool enabledState(const PZInspectorProperty *editor);
    // Writes nil to the owner at the editor's key path (through a selection to every selected
    // object), for settings whose nil means "none" or "automatic". The base's write refuses nil,
    // which elsewhere stands for "nothing to write".
    static void writeNilValue(PZInspectorProperty *editor);
    // Ends everything registered under the context.
    static void removeRegistrations(PZInspectorProperty *editor, PZObservationContext context);
};
