#pragma once

#include "platform/error.h"

#include <QVariant>

class PZServer;

// Receives what a message channel reports, always on the main thread: every decoded message in
// arrival order, errors at their place in that order, and the end of the connection exactly
// once, after which nothing more arrives. The channel does not own its delegate.
class PZServerDelegate
{
public:
    virtual ~PZServerDelegate() = default;

    virtual void serverDidReceiveObject(PZServer *server, const QVariant &object) = 0;
    // An outgoing message that could not be archived, or a received one that could not be
    // decoded; the channel stays open unless the frame itself was unacceptable.
    virtual void serverDidEncounterError(PZServer *, const platform::Error &) { }
    virtual void serverDidDisconnect(PZServer *server) = 0;
};
