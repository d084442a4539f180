#pragma once

class PZAttachWindowController;
class PZRunningApplication;

// Told of the chooser's outcome, after its window has gone. The chooser starts nothing itself.
class PZAttachWindowControllerDelegate
{
public:
    virtual ~PZAttachWindowControllerDelegate() = default;
    virtual void attachWindowControllerDidSelectApplication(
        PZAttachWindowController *controller, const PZRunningApplication &application)
        = 0;
    virtual void attachWindowControllerDidSelectCancel(PZAttachWindowController *controller) = 0;
};
