/*
 * Attaches one responder to each window on demand and answers undo, redo and close for it. The
 * actions and their validation both go through undoManager(), so a menu item reflects the same
 * manager that the action then works on. The window is held weakly, and each path checks it before
 * use.
 */
#include "objectmodel/windowresponder.h"

#include "objectmodel/associatedvalues.h"
#include "objectmodel/undomanager.h"

#include <QAction>
#include <QWidget>

namespace platform {
namespace {

// The variable's address is the key for the associated value; its content is not read.
const char ResponderKey = 0;

} // namespace

WindowResponder *WindowResponder::forWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    auto responder = associatedValue<std::shared_ptr<WindowResponder>>(window, &ResponderKey);
    if (!responder) {
        responder = std::make_shared<WindowResponder>(window);
        setAssociatedValue(window, &ResponderKey, responder);
    }
    return responder.get();
}

WindowResponder::WindowResponder(QWidget *window)
    : m_window(window)
{
    setAction(UndoAction, [this](QObject *) {
        // The manager is looked up each time the action runs, so a delegate that starts answering
        // another one takes effect at once.
        if (UndoManager *manager = undoManager(); manager && manager->canUndo())
            manager->undo();
    });
    setAction(RedoAction, [this](QObject *) {
        if (UndoManager *manager = undoManager(); manager && manager->canRedo())
            manager->redo();
    });
    setAction(PerformCloseAction, [this](QObject *) {
        if (m_window)
            m_window->close();
    });
}

WindowResponder::~WindowResponder() = default;

UndoManager *WindowResponder::undoManager() const
{
    if (!m_window)
        return nullptr;
    auto *delegate = dynamic_cast<WindowDelegate *>(windowController(m_window));
    if (UndoManager *manager = delegate ? delegate->windowWillReturnUndoManager(m_window) : nullptr)
        return manager;
    // The window's own manager is made only once the delegate has given none, and is then kept, so
    // its undo history carries over between calls. The member is mutable because this happens in a
    // const getter.
    if (!m_ownUndoManager)
        m_ownUndoManager = std::make_unique<UndoManager>();
    return m_ownUndoManager.get();
}

bool WindowResponder::validateAction(const QString &action, QObject *item) const
{
    const bool undo = action == UndoAction;
    if (!undo && action != RedoAction)
        return Responder::validateAction(action, item);
    const UndoManager *manager = undoManager();
    if (!manager)
        return false;
    // The title is set even when the result is false, so a disabled item also shows the manager's
    // current wording.
    if (auto *menuItem = qobject_cast<QAction *>(item))
        menuItem->setText(undo ? manager->undoMenuItemTitle() : manager->redoMenuItemTitle());
    return undo ? manager->canUndo() : manager->canRedo();
}

} // namespace platform
