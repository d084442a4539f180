#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace platform {
class UndoManager;
}

// The responder chain. Actions travel by name from the focus widget through its ancestors
// (each followed by the responders it links after itself, such as a view's controller), then
// the window (its widget, then what the window itself brings: its undo manager and the "undo"
// and "redo" actions, platform/windowresponder.h), the window's controller and the application
// delegate. The first responder that handles the action receives it; the same responder
// validates menu items and controls for it. The undo manager of a place in the interface is
// found along the same chain.
namespace platform {

class Responder
{
public:
    using Action = std::function<void(QObject *sender)>;

    virtual ~Responder();

    // The responder that follows this one before the chain continues with the parent widget;
    // null when the chain goes straight on.
    virtual Responder *nextResponder() const;

    bool respondsToAction(const QString &action) const;
    // Runs the action when this responder has it; answers whether it did.
    bool tryToPerformAction(const QString &action, QObject *sender);
    // Whether the item (a menu item, a control) that sends the action should be enabled.
    // Asked only of the responder that would receive the action; the default is YES.
    virtual bool validateAction(const QString &action, QObject *item) const;
    // The undo manager this responder brings for itself and what precedes it in the chain (an
    // editor with undo of its own); null lets the look-up go on.
    virtual UndoManager *undoManager() const;

protected:
    void setAction(const QString &action, Action handler);

private:
    QHash<QString, Action> m_actions;
};

// What a window's delegate, its window controller, may answer for the window.
class WindowDelegate
{
public:
    virtual ~WindowDelegate();
    // The window's undo manager; null leaves the window its own.
    virtual UndoManager *windowWillReturnUndoManager(QWidget *window) = 0;
};

// The window controller of a top-level widget and the application delegate; neither is owned.
// A window controller that is a WindowDelegate is its window's delegate.
void setWindowController(QWidget *window, QObject *controller);
QObject *windowController(const QWidget *window);
void setApplicationDelegate(QObject *delegate);
QObject *applicationDelegate();

// The chain from a widget (null: the focus widget of the key window, or the key window).
QList<Responder *> responderChain(QWidget *start = nullptr);
// The first responder of the chain that handles the action, or null.
Responder *targetForAction(const QString &action, QWidget *start = nullptr);
// Sends the action along the chain; answers whether a responder took it.
bool sendAction(const QString &action, QObject *sender, QWidget *start = nullptr);
// The undo manager for edits made from a widget (null: the focus widget of the key window): the
// first one a responder of the chain brings; the window's (its delegate's first) when none
// does; null only without a window.
UndoManager *undoManager(QWidget *start = nullptr);
// Whether an item sending the action is enabled: NO when no responder takes the action,
// otherwise the target's validation.
bool validateAction(const QString &action, QObject *item, QWidget *start = nullptr);

} // namespace platform
