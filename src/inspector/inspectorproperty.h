#pragma once

#include "inspector/inspectornode.h"
#include "objectmodel/valuetransformer.h"
#include "observation/observations.h"
#include "platform/guard.h"

#include <QVariant>

#include <functional>
#include <memory>

class PZControlEventFilter;
class PZDelayedInvocation;

// Base of every property editor: reads and writes the owner's value at keyPath, also object by
// object through an array controller's selection ("controller.selection.key"), folds the values
// of several selected objects into one value or a selection marker, makes each user edit one
// undo step named after the editor, ends it with the owner's action, binds its controls'
// enabled state, and answers the questions by which a sliver lays editors out.
//
// A nil value or a selection marker is never written: they stand for "nothing to write" (an
// empty selection, objects that disagree), not for a value a target could take.
class PZInspectorProperty : public PZInspectorNode
{
    Q_OBJECT
    Q_PROPERTY(
        QString titleKeyPath READ titleKeyPath WRITE setTitleKeyPath NOTIFY titleKeyPathChanged)
    Q_PROPERTY(QString keyPath READ keyPath WRITE setKeyPath NOTIFY keyPathChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString enabledKeyPath READ enabledKeyPath WRITE setEnabledKeyPath NOTIFY
            enabledKeyPathChanged)
    Q_PROPERTY(QString actionName READ actionName WRITE setActionName NOTIFY actionNameChanged)
    Q_PROPERTY(QString actionSelector READ actionSelector WRITE setActionSelector)
    Q_PROPERTY(QString readOnlyReason READ readOnlyReason WRITE setReadOnlyReason)

public:
    struct Key : PZInspectorNode::Key
    {
        static constexpr QLatin1StringView keyPath { "keyPath" };
        static constexpr QLatin1StringView enabled { "enabled" };
        static constexpr QLatin1StringView enabledKeyPath { "enabledKeyPath" };
        static constexpr QLatin1StringView actionName { "actionName" };
    };

    using Transformer = std::shared_ptr<platform::ValueTransformer>;
    // Gives one object's new value from its current one.
    using UpdateBlock = std::function<QVariant(const QVariant &value)>;

    explicit PZInspectorProperty(QObject *owner);
    ~PZInspectorProperty() override;

    QString titleKeyPath() const { return m_titleKeyPath; }
    void setTitleKeyPath(const QString &keyPath);
    QString keyPath() const { return m_keyPath; }
    void setKeyPath(const QString &keyPath);
    Transformer valueTransformer() const { return m_valueTransformer; }
    void setValueTransformer(const Transformer &transformer) { m_valueTransformer = transformer; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString enabledKeyPath() const { return m_enabledKeyPath; }
    void setEnabledKeyPath(const QString &keyPath);
    Transformer enabledValueTransformer() const { return m_enabledValueTransformer; }
    void setEnabledValueTransformer(const Transformer &transformer)
    {
        m_enabledValueTransformer = transformer;
    }
    // The name of an invokable method of the owner, called without arguments after every user
    // edit; a name the owner lacks does nothing.
    QString actionSelector() const { return m_actionSelector; }
    void setActionSelector(const QString &selector) { m_actionSelector = selector; }
    QString actionName() const { return m_actionName; }
    void setActionName(const QString &name);
    // Why the editor only shows its value, where the target can hold no other than the one it
    // follows: the editor is disabled and tells the reason as its view's tool tip.
    QString readOnlyReason() const { return m_readOnlyReason; }
    void setReadOnlyReason(const QString &reason);
    // The name the inspector shows the value under: the title of the editor (its caption) or of
    // the nearest node around it that has one (its row); empty without one.
    QString shownName() const;
    // The name of the undo step an edit makes: the action name, else "Change" and the shown name.
    QString undoActionName() const;

    QWidget *mainView() { return view(); }

    // The owner's value at keyPath, transformed; nil without a key path. May be a marker.
    QVariant reflectedValue() const;
    // What an editor that works object by object shows: for a controller-selection key path
    // the selected objects' values, each transformed, folded with combinedValueWithValue from
    // the no-selection marker; otherwise reflectedValue. The fold ends at the first
    // disagreement, after which every further value gives the multiple-values marker again.
    QVariant foldedReflectedValue() const;
    // Writes one value to the owner at keyPath (through the selection proxy for a controller
    // selection key path), reverse-transformed. Nil and markers are not written.
    void setReflectedValue(const QVariant &value);
    // Writes object by object: each selected object (or the owner) gets the block's answer for
    // its own current value; objects whose value would not change are not written, nor are nil
    // answers and markers. Fails the assertion "block" without a block.
    void updateReflectedValues(const UpdateBlock &block);
    // Runs the writes of a user edit as an edit of the undo manager of the editor's window
    // (found along the responder chain): whatever undo actions the writes register make one
    // step named undoActionName(). Every write of an editor goes through here.
    void performEdit(const std::function<void()> &write);

    // The end of a user edit, after the editor wrote: the owner's action.
    virtual void userDidChangeValue(QObject *sender);
    // Copies enabled to the control and, with an enabledKeyPath, binds the control's enabled
    // state to the owner there until uninstall.
    void bindEnabledKeyPathToControl(QWidget *control);

    // What a sliver asks of its editors.
    virtual QWidget *viewForBaselineAlignment();
    virtual qreal baselineOffsetFromView() const;
    virtual bool canTileIntoColumnsWithWidth(qreal width);
    virtual bool canTileIntoColumnsWithProperty(PZInspectorProperty *property) const;

    // The selected objects of the controller that the key path's selection part names.
    QVariantList representedObjectsForControllerSelectionKeyPath(const QString &keyPath) const;

    // Controller-selection key paths split at their last ".selection.".
    static bool keyPathHasControllerSelectionPrefix(const QString &keyPath);
    static QString selectionControllerKeyPathFromKeyPath(const QString &keyPath);
    static QString keyPathByStripingControllerSelectionPrefix(const QString &keyPath);

    // One step of the multi-selection fold; folding from the no-selection marker gives it for no
    // values, the value when all agree, the multiple-values marker otherwise.
    static QVariant combinedValueWithValue(const QVariant &value, const QVariant &previousValue);
    // The value's bits under the mask; nil for nil and null, a marker unchanged.
    static QVariant valueForValue(const QVariant &value, quint64 bitMask);
    // 1 when any of the bits is set, else 0; nil and markers as above.
    static QVariant valueForValueBits(const QVariant &value, quint64 bits);

    // Brings the controls up to date with the owner; editors that show a value override it.
    virtual void updateView();
    // Asks for one updateView in a later run-loop pass, however often asked meanwhile. While
    // the view sits in a hidden container (a pane not selected, a collapsed row) nothing runs:
    // the view is brought up to date when it is shown or refreshed, so a selection change costs
    // only the editors in sight.
    void setNeedsUpdateView();
    // Whether an update waits for the view to be shown.
    bool updateViewWaitsForShow() const { return m_updateWaitsForShow; }
    // For editors that update inside an observation: while the view sits in a hidden container,
    // asks for an update when it is shown, as setNeedsUpdateView does, and answers true; answers
    // false, asking nothing, while it can be seen.
    bool deferUpdateWhileHidden();

    void refresh() override;
    // The install every editor shares, then the editor's own: binds the caption view to the
    // owner's value at titleKeyPath, the enabled controls to enabled and enabledKeyPath, observes
    // keyPathsForViewUpdate (each change asks for one delayed updateView), calls
    // editorDidInstall, lets the view's value controls take the wheel only when focused and
    // brings the view up to date. Uninstall ends everything filed under
    // registrationContext() (so does destruction), then calls editorWillUninstall.
    void viewDidInstall() override;
    void viewWillUninstall() override;

    // Whether the key applies to the selection: false when the key path reaches through an array
    // controller's selection and a selected object does not answer the key (the selection's
    // not-applicable marker). Such an editor's view is disabled, whatever its kind shows.
    bool keyApplies() const;

    // Whether the editor is showing values in its controls or writing them to several objects
    // (within an UpdateGuard): the control signals that follow are its own, not the user's.
    bool isUpdatingValues() const { return m_updating.isLocked(); }

signals:
    void titleKeyPathChanged();
    void keyPathChanged();
    void enabledChanged();
    void enabledKeyPathChanged();
    void actionNameChanged();

protected:
    // Marks, for its lifetime, that the editor updates its controls or writes several objects;
    // guards nest.
    using UpdateGuard = platform::GuardLocker;
    [[nodiscard]] UpdateGuard updateGuard() { return UpdateGuard(m_updating); }

    // What the shared install asks of an editor: the view that shows its caption, the controls
    // whose enabled state follows enabled and enabledKeyPath (none for editors that compute it in
    // updateView), and the owner key paths whose changes ask for an update (the key path).
    virtual QWidget *captionView() const { return nullptr; }
    virtual QList<QWidget *> enabledControls() const { return {}; }
    virtual QStringList keyPathsForViewUpdate() const { return { keyPath() }; }
    // The editor's own registrations (filed under registrationContext()) and work at install,
    // before the first updateView; and its own work at uninstall.
    virtual void editorDidInstall() { }
    virtual void editorWillUninstall() { }
    // The context under which the editor's registrations end at uninstall and destruction.
    static PZObservationContext registrationContext();

    // A plain kit view; editors build their controls into their own.
    void loadView() override;
    // Drops what the user typed and did not commit: the controls show the value again, so that
    // leaving them (as when a chooser hides them) writes nothing.
    void discardInstalledEditing() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Sends the events of a part of the view (a field, a viewport) to eventFilter while the
    // part and its control are whole, never while either is being destroyed.
    void filterEventsOf(QObject *part, QObject *control);

private:
    void updateViewNow();
    // The key path of the selection's own key, the first after the controller's selection: the
    // one whose value tells whether the key applies. Empty for a key path of no selection.
    QString selectionKeyPath() const;
    // Disables the view while the key does not apply, its tool tip saying why.
    void showWhetherKeyApplies();
    // The selection's value of the key changed: shows whether it applies, once the view can be
    // seen.
    void keyMayApplyOtherwise();

    PZControlEventFilter *m_controlEventFilter = nullptr;

    std::shared_ptr<PZDelayedInvocation> m_viewUpdate;
    bool m_updateWaitsForShow = false;
    platform::Guard m_updating;
    QString m_titleKeyPath;
    QString m_keyPath;
    Transformer m_valueTransformer;
    bool m_enabled = true;
    QString m_enabledKeyPath;
    Transformer m_enabledValueTransformer;
    QString m_actionSelector;
    QString m_actionName;
    QString m_readOnlyReason;
};

// The class the description reader makes for a custom property element, and the base of
// custom editors elsewhere.
class PZInspectorCustomProperty : public PZInspectorProperty
{
    Q_OBJECT

public:
    using PZInspectorProperty::PZInspectorProperty;
};
