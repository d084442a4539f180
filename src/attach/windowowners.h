#pragma once

#include <QSet>

#include <optional>

// The processes that own a top-level window on this session's X display, read from the
// windows' _NET_WM_PID: the window manager's client list when there is one, else the root
// window's children. No value when the application does not run on X11 (offscreen, Wayland),
// so that the caller falls back to another rule.
std::optional<QSet<qint64>> PZWindowOwnerProcessIdentifiers();

// The process that owns the X11 active window (_NET_ACTIVE_WINDOW, then that window's
// _NET_WM_PID): the frontmost application. No value without X11, without a window manager that
// names the active window, or when the window carries no process id.
std::optional<qint64> PZActiveWindowOwnerProcessIdentifier();
