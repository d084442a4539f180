#pragma once

class PZAppDelegate;
class PZSingleInstance;

// The actions other programs reach through org.freedesktop.Application.ActivateAction (the
// desktop entry's actions, gdbus): "inject" and "inject-and-select" act on the frontmost
// application as the delegate's inject() and injectAndSelect() do; "connect" takes an
// application identifier and selects that application's ready connection, never attaching.
void PZRegisterDesktopActions(PZSingleInstance &instance, PZAppDelegate &delegate);
