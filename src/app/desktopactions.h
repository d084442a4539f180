#pragma once

class PZAppDelegate;
class PZSingleInstance;

// What other programs reach through org.freedesktop.Application (the desktop entry and its
// actions, gdbus): Activate shows the main window; the actions "inject" and "inject-and-select"
// (no parameter) act on the frontmost application as the delegate's inject() and
// injectAndSelect() do; "connect" takes an application identifier and selects that
// application's ready connection, never attaching; an identifier no connected application has
// is refused with the identifiers of those connected. A parameter of another kind, and an
// identifier no application could have, are refused. The caller's activation token goes to the
// window that its request brings to the front, if any.
void PZRegisterDesktopActions(PZSingleInstance &instance, PZAppDelegate &delegate);
