#include "objectmodel/undomanager.h"

#include "objectmodel/undostep.h"
#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/notificationcenter.h"
#include "platform/runloop.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace platform {
namespace {

// Groups opened by an event close after the event's own deferred work has run.
constexpr quint64 CloseGroupOrder = 350000;

} // namespace

UndoManager::UndoManager(QObject *parent)
    : Object(parent)
{
    connectEntry("UndoManager index change", &m_stack, &QUndoStack::indexChanged, this,
        &UndoManager::stackIndexChanged);
}

// The stack is destroyed after the members that follow it, and clearing it announces a new
// index: nothing of this manager may hear that.
UndoManager::~UndoManager()
{
    m_stack.disconnect(this);
}

quint64 UndoManager::registerUndo(QObject *target, Action action)
{
    PZParameterAssert(action);
    if (m_disabled > 0)
        return 0;
    const quint64 identifier = m_nextIdentifier++;
    Entry entry { target, target != nullptr, std::move(action), identifier };
    if (m_playing != Playing::None) {
        m_collected.append(std::move(entry));
        return identifier;
    }
    if (m_groupingLevel == 0) {
        PZAssert(m_groupsByEvent,
            QStringLiteral("undo registration with no open group and groupsByEvent off"));
        openEventGroup();
    }
    m_open.append(std::move(entry));
    if (m_editName)
        m_openName = *m_editName;
    updateState();
    return identifier;
}

void UndoManager::openEventGroup()
{
    beginUndoGrouping();
    m_eventGroupOpen = true;
    RunLoop::current()->perform(CloseGroupOrder, { RunLoopCommonModes }, [self = QPointer(this)] {
        if (self)
            self->closeEventGroup();
    });
}

void UndoManager::closeEventGroup()
{
    if (!m_eventGroupOpen)
        return;
    m_eventGroupOpen = false;
    if (m_groupingLevel == 1)
        endUndoGrouping();
}

void UndoManager::beginUndoGrouping()
{
    if (m_playing != Playing::None)
        return;
    ++m_groupingLevel;
    postCheckpoint();
}

void UndoManager::endUndoGrouping()
{
    if (m_playing != Playing::None)
        return;
    PZAssert(m_groupingLevel > 0, QStringLiteral("endUndoGrouping called with no open group"));
    postCheckpoint();
    if (--m_groupingLevel > 0)
        return;
    m_eventGroupOpen = false;
    QList<Entry> actions = std::exchange(m_open, {});
    const QString name = std::exchange(m_openName, {});
    if (!actions.isEmpty())
        pushStep(std::move(actions), name);
    updateState();
}

// Pushing a step drops the steps that could be redone; they are kept aside while the new step
// is the last one done, in case its change turns out not to have happened.
void UndoManager::pushStep(QList<Entry> actions, const QString &name)
{
    QList<SavedStep> cut;
    for (int index = m_stack.index(); index < m_stack.count(); ++index)
        cut.append(static_cast<const UndoStep *>(m_stack.command(index))->saved());
    auto *step = new UndoStep(this, std::move(actions), name);
    m_stack.push(step);
    m_cutBy = step;
    m_cutRedo = std::move(cut);
}

// Puts the steps back above the index, as they were, without playing any of them.
void UndoManager::restoreCutRedo(const QList<SavedStep> &steps)
{
    if (steps.isEmpty())
        return;
    const int index = m_stack.index();
    {
        const QScopedValueRollback restoring(m_restoringRedo, true);
        for (const SavedStep &saved : steps)
            m_stack.push(new UndoStep(this, saved));
        m_stack.setIndex(index);
    }
    updateState();
}

void UndoManager::enableUndoRegistration()
{
    PZAssert(m_disabled > 0, QStringLiteral("undo registration was not disabled"));
    --m_disabled;
}

void UndoManager::undo()
{
    if (m_eventGroupOpen && m_groupingLevel == 1)
        closeEventGroup();
    PZAssert(
        m_groupingLevel == 0, QStringLiteral("undo was called with too many nested undo groups"));
    if (m_stack.canUndo())
        m_stack.undo();
    dropObsoleteNeighbours();
}

void UndoManager::redo()
{
    PZAssert(m_groupingLevel == 0 || (m_eventGroupOpen && m_groupingLevel == 1 && m_open.isEmpty()),
        QStringLiteral("redo was called with too many nested undo groups"));
    if (m_stack.canRedo())
        m_stack.redo();
    dropObsoleteNeighbours();
}

// Plays the actions of a step, last first; what they register becomes the opposite actions.
void UndoManager::play(QList<Entry> &actions, QList<Entry> &opposite, Playing playing)
{
    const Playing outer = std::exchange(m_playing, playing);
    const QList<Entry> saved = std::exchange(m_collected, {});
    const QList<Entry> played = actions;
    for (auto it = played.crbegin(); it != played.crend(); ++it) {
        if (it->hasTarget && !it->target)
            continue;
        it->action();
    }
    opposite = std::exchange(m_collected, saved);
    m_playing = outer;
    m_played = playing;
}

void UndoManager::stackIndexChanged()
{
    // The steps a pushed step cut off are kept only while it is the last one done.
    if (m_cutBy
        && (m_stack.index() != m_stack.count() || m_stack.count() == 0
            || m_stack.command(m_stack.count() - 1) != m_cutBy)) {
        m_cutBy = nullptr;
        m_cutRedo.clear();
    }
    const Playing played = std::exchange(m_played, Playing::None);
    updateState();
    if (played == Playing::Undo)
        NotificationCenter::defaultCenter()->post(UndoManagerDidUndoChangeNotification, this);
    else if (played == Playing::Redo)
        NotificationCenter::defaultCenter()->post(UndoManagerDidRedoChangeNotification, this);
}

void UndoManager::performEdit(const QString &name, const std::function<void()> &edit)
{
    PZParameterAssert(edit);
    // An edit run inside another writes into the outer one's step, and what a step registers
    // while it plays is its opposite, not a step of its own.
    if (m_editName || m_playing != Playing::None) {
        edit();
        return;
    }
    // With no group open, the edit's step is its event's: it stays open until the event loop
    // has finished the current pass, so that what else the event registers, and a name set
    // after the edit, still go to it. Inside a caller's group the edit joins that group.
    if (m_groupingLevel == 0 && m_groupsByEvent)
        openEventGroup();
    beginUndoGrouping();
    m_editName = name;
    // Closed also when the edit fails, so that the next edit does not nest in it.
    const auto close = qScopeGuard([this] {
        m_editName.reset();
        if (m_groupingLevel > 0)
            endUndoGrouping();
    });
    edit();
    // Actions registered before the edit within the same open group are part of its step too.
    setActionName(name);
}

void UndoManager::setActionName(const QString &name)
{
    // Only a group with something in it takes a name: a name set after an edit that recorded
    // nothing must not rename the step before it.
    if (m_groupingLevel == 0 || m_open.isEmpty())
        return;
    m_openName = name;
    updateState();
}

QString UndoManager::undoActionName() const
{
    return m_undoActionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoActionName;
}

QString UndoManager::undoMenuItemTitle() const
{
    return m_undoActionName.isEmpty() ? tr("Undo") : tr("Undo %1").arg(m_undoActionName);
}

QString UndoManager::redoMenuItemTitle() const
{
    return m_redoActionName.isEmpty() ? tr("Redo") : tr("Redo %1").arg(m_redoActionName);
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levelsOfUndo = std::max(0, levels);
    // QUndoStack takes a limit only while it is empty; a non-empty stack keeps its steps
    // until the limit can be set.
    if (m_stack.count() == 0)
        m_stack.setUndoLimit(m_levelsOfUndo);
}

void UndoManager::removeAllActions()
{
    m_cutBy = nullptr;
    m_cutRedo.clear();
    m_open.clear();
    m_openName.clear();
    m_stack.clear();
    m_stack.setUndoLimit(m_levelsOfUndo);
    updateState();
}

void UndoManager::removeAllActions(QObject *target)
{
    m_open.removeIf(
        [target](const Entry &entry) { return entry.hasTarget && entry.target == target; });
    for (int index = 0; index < m_stack.count(); ++index) {
        auto *step = static_cast<UndoStep *>(const_cast<QUndoCommand *>(m_stack.command(index)));
        if (!step->removeActions(target))
            step->setObsolete(true);
    }
    const auto ofTarget
        = [target](const Entry &entry) { return entry.hasTarget && entry.target == target; };
    for (SavedStep &saved : m_cutRedo)
        saved.redoActions.removeIf(ofTarget);
    m_cutRedo.removeIf([](const SavedStep &saved) { return saved.redoActions.isEmpty(); });
    dropObsoleteNeighbours();
    updateState();
}

void UndoManager::removeAction(quint64 identifier)
{
    if (identifier == 0)
        return;
    const auto isIt = [identifier](const Entry &entry) { return entry.identifier == identifier; };
    m_open.removeIf(isIt);
    m_collected.removeIf(isIt);
    // A step below the stack's index is undone next, the others redone: only the actions of
    // that side are left to play.
    for (int index = 0; index < m_stack.count(); ++index) {
        auto *step = static_cast<UndoStep *>(const_cast<QUndoCommand *>(m_stack.command(index)));
        step->removeAction(identifier);
        if (index < m_stack.index() ? !step->hasUndoActions() : !step->hasRedoActions())
            step->setObsolete(true);
    }
    for (SavedStep &saved : m_cutRedo)
        saved.redoActions.removeIf(isIt);
    m_cutRedo.removeIf([](const SavedStep &saved) { return saved.redoActions.isEmpty(); });
    // The last step done changed nothing after all: what it cut off comes back once it goes.
    const bool cutInVain = m_cutBy && m_cutBy->isObsolete() && m_stack.index() == m_stack.count()
        && m_stack.command(m_stack.count() - 1) == m_cutBy;
    const QList<SavedStep> cut = cutInVain ? std::exchange(m_cutRedo, {}) : QList<SavedStep>();
    if (cutInVain)
        m_cutBy = nullptr;
    dropObsoleteNeighbours();
    restoreCutRedo(cut);
    updateState();
}

// An emptied step next to be undone or redone goes now, so that it does not stand in the menu
// for an undo that does nothing; the stack deletes an obsolete step without playing it.
void UndoManager::dropObsoleteNeighbours()
{
    while (m_stack.index() > 0 && m_stack.command(m_stack.index() - 1)->isObsolete())
        m_stack.undo();
    while (m_stack.index() < m_stack.count() && m_stack.command(m_stack.index())->isObsolete())
        m_stack.redo();
}

// Open groups with actions count as an undoable step, as the platform does.
void UndoManager::updateState()
{
    const bool openStep = !m_open.isEmpty();
    const bool canUndoNow = openStep || m_stack.canUndo();
    const bool canRedoNow = !openStep && m_stack.canRedo();
    const QString undoName = openStep ? m_openName : m_stack.undoText();
    const QString redoName = canRedoNow ? m_stack.redoText() : QString();
    QStringList changed;
    if (canUndoNow != m_canUndo)
        changed << Key::canUndo;
    if (canRedoNow != m_canRedo)
        changed << Key::canRedo;
    if (undoName != m_undoActionName)
        changed << Key::undoActionName << Key::undoMenuItemTitle;
    if (redoName != m_redoActionName)
        changed << Key::redoActionName << Key::redoMenuItemTitle;
    if (changed.isEmpty())
        return;
    for (const QString &key : std::as_const(changed))
        willChangeValue(key);
    m_canUndo = canUndoNow;
    m_canRedo = canRedoNow;
    m_undoActionName = undoName;
    m_redoActionName = redoName;
    for (auto it = changed.crbegin(); it != changed.crend(); ++it)
        didChangeValue(*it);
    Q_EMIT stateChanged();
}

void UndoManager::postCheckpoint()
{
    NotificationCenter::defaultCenter()->post(UndoManagerCheckpointNotification, this);
}

} // namespace platform
