#pragma once

// The X display of this session, for the few readings the layer takes from
// it before or beside Qt. Internal to platform/os.

#ifdef ATELON_OS_HAVE_XCB
#include <xcb/xcb.h>

namespace os::detail {

// A connection to the session's display (xcb reads DISPLAY itself); null
// when there is none or it cannot be reached. The caller disconnects.
inline xcb_connection_t* ConnectToDisplay(int& screenNumber)
{
    screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    if (conn && xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        conn = nullptr;
    }
    return conn;
}

} // namespace os::detail
#endif
