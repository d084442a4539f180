#include "objectmodel/undostep.h"

namespace platform {

UndoStep::UndoStep(UndoManager *manager, QList<UndoManager::Entry> undoActions, const QString &name)
    : QUndoCommand(name)
    , m_manager(manager)
    , m_undoActions(std::move(undoActions))
{ }

UndoStep::UndoStep(UndoManager *manager, UndoManager::SavedStep saved)
    : QUndoCommand(saved.name)
    , m_manager(manager)
    , m_undoActions(std::move(saved.undoActions))
    , m_redoActions(std::move(saved.redoActions))
{ }

void UndoStep::undo()
{
    // A step put back above the index is moved there without playing.
    if (m_manager->m_restoringRedo)
        return;
    m_manager->play(m_undoActions, m_redoActions, UndoManager::Playing::Undo);
}

void UndoStep::redo()
{
    // The stack redoes a step when it is pushed; the change it records has already been made.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    m_manager->play(m_redoActions, m_undoActions, UndoManager::Playing::Redo);
}

bool UndoStep::removeActions(const QObject *target)
{
    const auto ofTarget = [target](const UndoManager::Entry &entry) {
        return entry.hasTarget && entry.target == target;
    };
    m_undoActions.removeIf(ofTarget);
    m_redoActions.removeIf(ofTarget);
    return !m_undoActions.isEmpty() || !m_redoActions.isEmpty();
}

void UndoStep::removeAction(quint64 identifier)
{
    const auto isIt
        = [identifier](const UndoManager::Entry &entry) { return entry.identifier == identifier; };
    m_undoActions.removeIf(isIt);
    m_redoActions.removeIf(isIt);
}

} // namespace platform
