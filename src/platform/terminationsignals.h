#pragma once

// Makes SIGTERM, SIGHUP and SIGINT end the application through its event loop, as quitting
// from the menu does, so that what it saves as it quits (preferences, window places) is saved
// when the session ends or a terminal closes. Every such signal asks for the quit, so one that
// comes while the application is busy is not lost. Call once, on the main thread, once the
// application object exists.
namespace platform {

void quitOnTerminationSignals();

} // namespace platform
