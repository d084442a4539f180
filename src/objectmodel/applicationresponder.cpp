/*
 * Provides a shared responder whose constructor ties the terminate action to quitting the
 * application.
 */
#include "objectmodel/applicationresponder.h"

#include <QCoreApplication>

namespace platform {

ApplicationResponder *ApplicationResponder::instance()
{
    // Built on the first call, so the action is registered before the pointer is returned.
    static ApplicationResponder responder;
    return &responder;
}

ApplicationResponder::ApplicationResponder()
{
    // The argument is ignored; quit() asks the event loop to end with code 0.
    setAction(TerminateAction, [](QObject *) { QCoreApplication::quit(); });
}

} // namespace platform
