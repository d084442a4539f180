#pragma once

class PZServer;
class PZService;

// Receives every connection the listener accepts, on the main thread. The listener does not own
// its delegate, and the delegate owns each channel it is handed (it may disconnect and drop it
// at once to refuse the connection; nothing has been decoded by then).
class PZServiceDelegate
{
public:
    virtual ~PZServiceDelegate() = default;
    virtual void serviceDidConnectServer(PZService *service, PZServer *server) = 0;
};
