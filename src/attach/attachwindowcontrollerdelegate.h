#pragma once

class PZAttachWindowController;
class PZRunningApplication;

// Told of the chooser's outcome, after its window has gone. The chooser starts nothing itself.
// A delegate that drops the chooser here does so with deleteLater(): the chooser is still
// inside its own event handling.
class PZAttachWindowControllerDelegate
{
public:
    virtual ~PZAttachWindowControllerDelegate() = default;
    virtual void attachWindowControllerDidSelectApplication(
        PZAttachWindowController *controller, const PZRunningApplication &application)
        = 0;
    virtual void attachWindowControllerDidSelectCancel(PZAttachWindowController *controller) = 0;
};
