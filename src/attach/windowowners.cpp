/*
 * Asks the X server which processes own windows, over the connection Qt already holds. Both public
 * functions find the root window, look up atoms by name, read a list of windows from a root
 * property and then the process id from a window. Each request waits for its reply, and one that
 * fails reads as an empty list or no atom, so that errors end in the same branches as missing
 * data. Without XCB support in the build, or without an X11 connection, both return no value.
 */
#include "attach/windowowners.h"

#include <QGuiApplication>

#ifdef OCELLAN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

#ifdef OCELLAN_HAVE_XCB
namespace {

// XCB allocates replies with malloc and leaves freeing them to the caller, so the default delete
// would be wrong here.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks for existing atoms only: a name no client has registered yields XCB_ATOM_NONE and
    // is not created on the server.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a property, empty when the window does not have it.
QList<quint32> cardinals(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    constexpr uint32_t maxItems = 65536;
    // The length counts 32-bit units, so at most 65536 items (256 KiB) are read; the 0 after the
    // connection leaves the property in place.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, maxItems), nullptr));
    // A property the window lacks is answered with format 0, so this test covers it as well as a
    // failed request.
    if (!reply || reply->format != 32)
        return {};
    const auto *items = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 items. They are copied out because the reply is
    // freed on return.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return QList<quint32>(items, items + count);
}

QList<quint32> rootChildren(xcb_connection_t *connection, xcb_window_t root)
{
    const Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!reply)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return QList<quint32>(children, children + xcb_query_tree_children_length(reply.get()));
}

} // namespace
#endif

#ifdef OCELLAN_HAVE_XCB
namespace {

// The interface is null on platforms other than X11. The connection belongs to Qt and must not be
// closed here.
xcb_connection_t *x11Connection()
{
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

const xcb_screen_t *firstScreen(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

} // namespace
#endif

std::optional<QSet<qint64>> PZWindowOwnerProcessIdentifiers()
{
#ifdef OCELLAN_HAVE_XCB
    xcb_connection_t *connection = x11Connection();
    const xcb_screen_t *screen = connection ? firstScreen(connection) : nullptr;
    if (!screen)
        return std::nullopt;
    const xcb_atom_t clientList = internAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t windowPid = internAtom(connection, "_NET_WM_PID");
    QList<quint32> windows = clientList == XCB_ATOM_NONE
        ? QList<quint32>()
        : cardinals(connection, screen->root, clientList, XCB_ATOM_WINDOW);
    // Reached when no client list is published, when it cannot be read and when it is empty.
    if (windows.isEmpty())
        windows = rootChildren(connection, screen->root);
    // A set, since one process often has several windows. It is returned even when empty, which
    // tells the caller that X11 was asked and named nobody.
    QSet<qint64> owners;
    for (const quint32 window : std::as_const(windows)) {
        const QList<quint32> pid = cardinals(connection, window, windowPid, XCB_ATOM_CARDINAL);
        if (!pid.isEmpty() && pid.first() > 0)
            owners.insert(pid.first());
    }
    return owners;
#else
    return std::nullopt;
#endif
}

std::optional<qint64> PZActiveWindowOwnerProcessIdentifier()
{
#ifdef OCELLAN_HAVE_XCB
    xcb_connection_t *connection = x11Connection();
    const xcb_screen_t *screen = connection ? firstScreen(connection) : nullptr;
    if (!screen)
        return std::nullopt;
    const xcb_atom_t activeWindow = internAtom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t windowPid = internAtom(connection, "_NET_WM_PID");
    if (activeWindow == XCB_ATOM_NONE || windowPid == XCB_ATOM_NONE)
        return std::nullopt;
    const QList<quint32> active
        = cardinals(connection, screen->root, activeWindow, XCB_ATOM_WINDOW);
    // A window manager can publish the property with no window in it while nothing is active.
    if (active.isEmpty() || active.first() == XCB_WINDOW_NONE)
        return std::nullopt;
    const QList<quint32> pid = cardinals(connection, active.first(), windowPid, XCB_ATOM_CARDINAL);
    if (pid.isEmpty() || pid.first() == 0)
        return std::nullopt;
    return qint64(pid.first());
#else
    return std::nullopt;
#endif
}
