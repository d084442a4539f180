#pragma once

#include <QString>

#include <functional>

namespace platform {

// Runs work that the event loop entered (a slot, a posted call, a callback) so that nothing it
// throws unwinds through Qt: a failure is reported through the caught-failure handler,
// prefixed with where it happened, and the work is abandoned. Returns whether it completed.
// An entry is guarded once, where the event loop enters: code that runs within a guarded call
// does not guard again. Where the environment sets OCELLAN_CHECK_NESTED_GUARDS (every test
// does), a guarded call within another is a programming error that ends the process at once.
bool guardedCall(const char *where, const std::function<void()> &work);

// The same for work that is guarded on purpose whether or not a guarded call is under way:
// a delivery to one of many observers, which must neither unwind into the object that
// announced the change nor keep the others from hearing it, a handler that Qt calls both
// from the event loop and from within our own calls (an event our code sends a widget), and
// every delivery of a signal connected through connectEntry (platform/connectentry.h).
bool isolatedCall(const char *where, const std::function<void()> &work);

// Whether a guarded call of this process has caught a failure since it started (or since the
// flag was cleared). The application disables its commands from then on, as after a crash.
bool hasCaughtFailure();
// For tests only.
void clearCaughtFailure();

} // namespace platform
