#pragma once

#include <QString>

#include <functional>

namespace platform {

// Runs work that the event loop entered (a slot, a posted call, a callback) so that nothing it
// throws unwinds through Qt: a failure is reported through the caught-failure handler,
// prefixed with where it happened, and the work is abandoned. Returns whether it completed.
bool guardedCall(const char *where, const std::function<void()> &work);

// Whether a guarded call of this process has caught a failure since it started (or since the
// flag was cleared). The application disables its commands from then on, as after a crash.
bool hasCaughtFailure();
// For tests only.
void clearCaughtFailure();

} // namespace platform
