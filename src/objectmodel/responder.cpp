/*
 * Routes actions, their validation and undo lookup along a chain of responders, rebuilt for each
 * request. The chain runs from the given or focused widget out to the application delegate, and
 * the first responder with a handler becomes the target. Sending and validating share that choice,
 * so the responder asked is the one that would act.
 */
#include "objectmodel/responder.h"

#include "objectmodel/applicationresponder.h"
#include "objectmodel/windowresponder.h"
#include "objectmodel/windowtracker.h"
#include "platform/connectentry.h"

#include <QApplication>
#include <QWidget>

namespace platform {

namespace {

QHash<const QWidget *, QPointer<QObject>> &windowControllers()
{
    // Controllers are held weakly: a destroyed one reads as null while its entry stays.
    static QHash<const QWidget *, QPointer<QObject>> controllers;
    return controllers;
}

QPointer<QObject> &applicationDelegateHolder()
{
    static QPointer<QObject> delegate;
    return delegate;
}

void appendWithFollowers(QList<Responder *> &chain, Responder *responder)
{
    // Stopping at a responder already listed keeps its earliest place and ends cycles. With A, B
    // listed, a C followed by B adds just C, since B's followers were taken with it.
    for (; responder && !chain.contains(responder); responder = responder->nextResponder())
        chain.append(responder);
}

} // namespace

Responder::~Responder() = default;

Responder *Responder::nextResponder() const
{
    return nullptr;
}

bool Responder::respondsToAction(const QString &action) const
{
    return m_actions.contains(action);
}

bool Responder::tryToPerformAction(const QString &action, QObject *sender)
{
    // Works on a copy, so a handler that replaces or removes its own action does not destroy
    // itself while running.
    const auto handler = m_actions.value(action);
    if (!handler)
        return false;
    handler(sender);
    return true;
}

bool Responder::validateAction(const QString &, QObject *) const
{
    return true;
}

UndoManager *Responder::undoManager() const
{
    return nullptr;
}

WindowDelegate::~WindowDelegate() = default;

// An empty handler unregisters the action, which lets the search pass on to later responders.
void Responder::setAction(const QString &action, Action handler)
{
    if (handler)
        m_actions.insert(action, std::move(handler));
    else
        m_actions.remove(action);
}

void setWindowController(QWidget *window, QObject *controller)
{
    auto &controllers = windowControllers();
    if (!controller) {
        controllers.remove(window);
        return;
    }
    // Replacing a controller finds an entry and connects nothing more. Without the removal, a
    // later window at the same address would inherit this controller.
    if (!controllers.contains(window))
        connectEntry("window controllers", window, &QObject::destroyed, window,
            [window] { windowControllers().remove(window); });
    controllers.insert(window, controller);
}

QObject *windowController(const QWidget *window)
{
    return windowControllers().value(window);
}

void setApplicationDelegate(QObject *delegate)
{
    applicationDelegateHolder() = delegate;
}

QObject *applicationDelegate()
{
    return applicationDelegateHolder();
}

QList<Responder *> responderChain(QWidget *start)
{
    // With no key window either, only the application's responder and delegate can be listed.
    if (!start) {
        QWidget *key = WindowTracker::instance()->keyWindow();
        start = key && key->focusWidget() ? key->focusWidget() : key;
    }
    QList<Responder *> chain;
    QWidget *window = start ? start->window() : nullptr;
    // The walk includes the window and ends there, so a dialog does not reach its parent's
    // widgets.
    for (QWidget *widget = start; widget;
         widget = widget->isWindow() ? nullptr : widget->parentWidget())
        appendWithFollowers(chain, dynamic_cast<Responder *>(widget));
    // A controller that is missing or no Responder casts to null and adds nothing.
    if (window) {
        appendWithFollowers(chain, WindowResponder::forWindow(window));
        appendWithFollowers(chain, dynamic_cast<Responder *>(windowController(window)));
    }
    appendWithFollowers(chain, ApplicationResponder::instance());
    appendWithFollowers(chain, dynamic_cast<Responder *>(applicationDelegate()));
    return chain;
}

Responder *targetForAction(const QString &action, QWidget *start)
{
    const auto chain = responderChain(start);
    for (Responder *responder : chain) {
        if (responder->respondsToAction(action))
            return responder;
    }
    return nullptr;
}

bool sendAction(const QString &action, QObject *sender, QWidget *start)
{
    Responder *target = targetForAction(action, start);
    return target && target->tryToPerformAction(action, sender);
}

UndoManager *undoManager(QWidget *start)
{
    const auto chain = responderChain(start);
    for (const Responder *responder : chain) {
        if (UndoManager *manager = responder->undoManager())
            return manager;
    }
    return nullptr;
}

bool validateAction(const QString &action, QObject *item, QWidget *start)
{
    const Responder *target = targetForAction(action, start);
    // A refusal is final: later responders are not asked, even if they handle the action.
    return target && target->validateAction(action, item);
}

} // namespace platform
