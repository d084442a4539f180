#pragma once

#include "objectmodel/undomanager.h"

#include <QUndoCommand>

namespace platform {

// One step of an undo manager's stack: the actions that undo it and those that redo it. Undoing
// plays the undo actions, last first, and what they register becomes the redo actions; redoing
// works the other way round. Owned by the QUndoStack.
class UndoStep : public QUndoCommand
{
public:
    UndoStep(UndoManager *manager, QList<UndoManager::Entry> undoActions, const QString &name);

    // What the step holds: the manager keeps the redo steps a new step cut off while that step
    // may still turn out to have changed nothing.
    UndoManager::SavedStep saved() const { return { text(), m_undoActions, m_redoActions }; }
    // A step made again from what it held; the stack's redo on pushing it plays nothing.
    UndoStep(UndoManager *manager, UndoManager::SavedStep saved);

    void undo() override;
    void redo() override;

    // Forgets the actions of the target; answers whether the step still does anything.
    bool removeActions(const QObject *target);
    // Forgets the action of that identifier.
    void removeAction(quint64 identifier);
    // Whether undoing, or redoing, it would do anything.
    bool hasUndoActions() const { return !m_undoActions.isEmpty(); }
    bool hasRedoActions() const { return !m_redoActions.isEmpty(); }

private:
    UndoManager *m_manager;
    QList<UndoManager::Entry> m_undoActions;
    QList<UndoManager::Entry> m_redoActions;
    bool m_pushed = false;
};

} // namespace platform
