#pragma once

#include <QSet>

#include <optional>

// The processes that own a top-level window on this session's X display, read from the
// windows' _NET_WM_PID: the window manager's client list when there is one, else the root
// window's children. No value when the application does not run on X11 (offscreen, Wayland),
// so that the caller falls back to another rule.
std::optional<QSet<qint64>> PZWindowOwnerProcessIdentifiers();
