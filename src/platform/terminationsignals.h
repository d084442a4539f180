#pragma once

// Makes SIGTERM, SIGHUP and SIGINT end the application through its event loop, as quitting
// from the menu does, so that what it saves as it quits (preferences, window places) is saved
// when the session ends or a terminal closes. Every such signal asks for the quit, so one that
// comes while the application is busy is not lost. A SIGTERM or SIGINT that comes after one of
// them ends the process at once, as the signal's default does, so that an application stuck
// in its quit, or with its main thread held, can still be ended without SIGKILL; SIGHUP never
// does, since a session's end sends it right after SIGTERM. Call on the main thread once the
// application object exists; a later call (a test's next run of the event loop) makes the next
// signal only ask for the quit again.
namespace platform {

void quitOnTerminationSignals();

} // namespace platform
