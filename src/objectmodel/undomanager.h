#pragma once

#include "objectmodel/object.h"

#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QUndoStack>

#include <functional>
#include <optional>

namespace platform {

class UndoStep;

inline constexpr QLatin1StringView UndoManagerCheckpointNotification(
    "NSUndoManagerCheckpointNotification");
inline constexpr QLatin1StringView UndoManagerDidUndoChangeNotification(
    "NSUndoManagerDidUndoChangeNotification");
inline constexpr QLatin1StringView UndoManagerDidRedoChangeNotification(
    "NSUndoManagerDidRedoChangeNotification");

// Records undo actions in groups and plays them back. Each undoable step is a command of a
// QUndoStack (stack()), so Qt's undo actions and views work with it; the grouping is ours:
// - with groupsByEvent (the default) an edit or a registration made with no group open opens a
//   group, which closes when the event loop has finished the current pass; explicit begin/end
//   groupings nest, the outermost one making the step;
// - the action name is the step's text. A user's edit runs through performEdit, which makes its
//   whole step: it opens the group (or joins the one open), the actions its writes register go
//   into it whoever registers them, it names it from its first action on and closes it. Those
//   who register only add actions. setActionName names the open group after the
//   registrations, and is ignored on a group that has no action yet (so it never renames an
//   earlier, unrelated step);
// - actions registered while undoing make the step's redo, those registered while redoing its
//   undo: a step's redo is exactly what its undo registered.
// Check-point, did-undo and did-redo notifications go to the default notification centre;
// "canUndo", "canRedo" and the names and menu titles are observable.
//
//     undoManager->performEdit(tr("Set Title"), [&] { component->setTitle(title); });
//     // ...where the component's setter registers how to undo it:
//     undoManager->registerUndo(component, [component, old] { component->setTitle(old); });
class UndoManager : public Object
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
    Q_PROPERTY(QString undoActionName READ undoActionName NOTIFY stateChanged)
    Q_PROPERTY(QString redoActionName READ redoActionName NOTIFY stateChanged)
    Q_PROPERTY(QString undoMenuItemTitle READ undoMenuItemTitle NOTIFY stateChanged)
    Q_PROPERTY(QString redoMenuItemTitle READ redoMenuItemTitle NOTIFY stateChanged)
    Q_PROPERTY(bool groupsByEvent READ groupsByEvent WRITE setGroupsByEvent)
    Q_PROPERTY(int levelsOfUndo READ levelsOfUndo WRITE setLevelsOfUndo)

public:
    struct Key
    {
        static constexpr QLatin1StringView canUndo { "canUndo" };
        static constexpr QLatin1StringView canRedo { "canRedo" };
        static constexpr QLatin1StringView undoActionName { "undoActionName" };
        static constexpr QLatin1StringView redoActionName { "redoActionName" };
        static constexpr QLatin1StringView undoMenuItemTitle { "undoMenuItemTitle" };
        static constexpr QLatin1StringView redoMenuItemTitle { "redoMenuItemTitle" };
    };

    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    QUndoStack *stack() { return &m_stack; }

    // Records an action that undoes a change of the target; removeAllActions(target) forgets it.
    // Answers the action's identifier for removeAction(), 0 when registration is disabled.
    quint64 registerUndo(QObject *target, Action action);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return m_groupingLevel; }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groups) { m_groupsByEvent = groups; }

    void disableUndoRegistration() { ++m_disabled; }
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabled == 0; }

    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    bool isUndoing() const { return m_playing == Playing::Undo; }
    bool isRedoing() const { return m_playing == Playing::Redo; }
    // Closes a group the event opened, then undoes the last step.
    void undo();
    void redo();

    // Runs a user's edit as one step: the edit opens a group, or joins the group a caller has
    // open; every action registered while it runs goes into it, named after the edit as it is
    // registered, and once the edit has run, the open group carries its name (also when only
    // actions registered before it, in the same group, are there). With groupsByEvent the group
    // the edit opens is its event's, which closes when the event loop has finished the current
    // pass, so that what else the event registers, and a name set after the edit, still go to
    // the step; otherwise it closes when the edit ends. An edit run inside another (an editor
    // writing for the editor the user touched) is part of the outer one's step and leaves the
    // name to it. An edit that registers nothing into an empty group names nothing.
    void performEdit(const QString &name, const std::function<void()> &edit);
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo <name>", or "Undo" for a step without name; the same for redo.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    // 0 keeps every step.
    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    void removeAllActions();
    void removeAllActions(QObject *target);
    // Forgets one recorded action wherever it stands: in the open group, or as the undo or
    // redo of a step (a step left with nothing to do goes). A change that did not happen (a
    // write the receiver refused) has nothing to undo, and cut off nothing: when it empties the
    // last step done, the steps that could be redone before that step was made come back. An
    // unknown identifier changes nothing.
    void removeAction(quint64 identifier);

Q_SIGNALS:
    void stateChanged();

public:
    // One recorded action; public for the steps that hold them.
    struct Entry
    {
        QPointer<QObject> target;
        bool hasTarget = false;
        Action action;
        quint64 identifier = 0;
    };
    // What a step holds, to make it again.
    struct SavedStep
    {
        QString name;
        QList<Entry> undoActions;
        QList<Entry> redoActions;
    };

private:
    friend class UndoStep;
    enum class Playing { None, Undo, Redo };

    void openEventGroup();
    void closeEventGroup();
    void play(QList<Entry> &actions, QList<Entry> &opposite, Playing playing);
    void pushStep(QList<Entry> actions, const QString &name);
    void restoreCutRedo(const QList<SavedStep> &steps);
    void stackIndexChanged();
    void dropObsoleteNeighbours();
    void updateState();
    void postCheckpoint();

    QUndoStack m_stack;
    QList<Entry> m_open;
    QString m_openName;
    // The name of the edit under way while performEdit runs.
    std::optional<QString> m_editName;
    int m_groupingLevel = 0;
    bool m_groupsByEvent = true;
    bool m_eventGroupOpen = false;
    int m_disabled = 0;
    int m_levelsOfUndo = 0;
    quint64 m_nextIdentifier = 1;
    Playing m_playing = Playing::None;
    Playing m_played = Playing::None;
    QList<Entry> m_collected;
    // The redo steps that the last step pushed cut off, kept while that step is the last one
    // done; and whether they are being put back.
    const QUndoCommand *m_cutBy = nullptr;
    QList<SavedStep> m_cutRedo;
    bool m_restoringRedo = false;
    bool m_canUndo = false;
    bool m_canRedo = false;
    QString m_undoActionName;
    QString m_redoActionName;
};

} // namespace platform
