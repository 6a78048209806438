/*
 * Links X windows and processes through the process id that a window publishes as a property. Each
 * lookup opens its own display connection, resolves the property's atom, asks the server and
 * disconnects. A search starts at the children of the screen's root window and goes deeper only
 * below those that do not match. Throughout, 0 means "none", for windows and process ids alike.
 */
#include "platform/os/ProcessWindow.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/XcbDisplay.h"

namespace os {

#ifdef ATELON_OS_HAVE_XCB
namespace {

// The 1 asks for the atom only if it already exists. If no client has ever used the name, the
// result is XCB_ATOM_NONE and no window can carry the property.
xcb_atom_t pidAtom(xcb_connection_t* conn)
{
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::int64_t pidOf(xcb_connection_t* conn, xcb_atom_t atom, xcb_window_t window)
{
    if (atom == XCB_ATOM_NONE || window == 0)
        return 0;
    xcb_get_property_reply_t* reply
        = xcb_get_property_reply(conn, xcb_get_property(conn, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::int64_t pid = 0;
    // The property is set by the client, so its format and length are checked before 4 bytes are
    // read as a number.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

// The children of a window, bottom to top; empty when it has none.
template <class Visit> void forChildren(xcb_connection_t* conn, xcb_window_t window, Visit visit)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
        if (!visit(children[i]))
            break;
    }
    // `children` points into this reply, so it may be freed only after the loop.
    std::free(tree);
}

// Depth-first below `window`: the last match is kept in `found`.
void searchChildren(
    xcb_connection_t* conn, xcb_atom_t atom, xcb_window_t window, std::int64_t pid, xcb_window_t& found, int depth)
{
    // Bounds the recursion: the first call passes depth 0, so at most 17 levels below a top-level
    // window are looked at.
    if (depth > 16)
        return;
    forChildren(conn, window, [&](xcb_window_t child) {
        if (pidOf(conn, atom, child) == pid) {
            found = child;
            return true;
        }
        searchChildren(conn, atom, child, pid, found, depth + 1);
        return true;
    });
}

} // namespace

std::uint32_t FindWindowOfProcess(std::int64_t pid)
{
    // pidOf gives 0 for a window without the property, so a search for 0 would match nearly
    // anything.
    if (pid <= 0)
        return 0;
    int screenNumber = 0;
    xcb_connection_t* conn = detail::ConnectToDisplay(screenNumber);
    if (!conn)
        return 0;
    const xcb_atom_t atom = pidAtom(conn);
    xcb_window_t found = 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem && atom != XCB_ATOM_NONE) {
        // Window managers often wrap a client's window in a frame that names no process, hence the
        // search below each top-level window. A nested match is only provisional: the walk goes
        // on, and a later top-level match replaces it and stops the walk.
        forChildren(conn, screens.data->root, [&](xcb_window_t top) {
            if (pidOf(conn, atom, top) == pid) {
                found = top;
                return false;
            }
            searchChildren(conn, atom, top, pid, found, 0);
            return true;
        });
    }
    xcb_disconnect(conn);
    return found;
}

std::int64_t ProcessOfWindow(std::uint32_t window)
{
    if (window == 0)
        return 0;
    int screenNumber = 0;
    xcb_connection_t* conn = detail::ConnectToDisplay(screenNumber);
    if (!conn)
        return 0;
    const std::int64_t pid = pidOf(conn, pidAtom(conn), window);
    xcb_disconnect(conn);
    return pid;
}

#else

// Without xcb in the build both lookups report "none", the same answer callers get when no display
// can be reached.
std::uint32_t FindWindowOfProcess(std::int64_t)
{
    return 0;
}

std::int64_t ProcessOfWindow(std::uint32_t)
{
    return 0;
}

#endif

} // namespace os
