/*
 * Holds one X connection open and judges from its socket alone whether the server has ended it.
 * Without xcb or a display the descriptor stays -1 and the answer is false.
 */
#include "platform/os/DisplayWitness.h"

#include "platform/os/XcbDisplay.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace os {

DisplayWitness::DisplayWitness()
{
#ifdef ATELON_OS_HAVE_XCB
    int screenNumber = 0;
    xcb_connection_t* conn = detail::ConnectToDisplay(screenNumber);
    if (!conn)
        return;
    m_connection = conn;
    m_fd = xcb_get_file_descriptor(conn);
#endif
}

DisplayWitness::~DisplayWitness()
{
#ifdef ATELON_OS_HAVE_XCB
    if (m_connection)
        xcb_disconnect(static_cast<xcb_connection_t*>(m_connection));
#endif
}

bool DisplayWitness::serverGone(int waitMs) const noexcept
{
    if (m_fd < 0)
        return false;
    // Put back at the end, so that a signal handler calling this leaves the interrupted code's
    // errno unchanged.
    const int saved = errno;
    pollfd p {m_fd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&p, 1, waitMs)) < 0 && errno == EINTR) {
    }
    bool gone = false;
    if (ready > 0) {
        // Readable with nothing to read, or reset: the server closed it.
        char byte;
        // The peek consumes nothing; 0 bytes means end of stream, while EAGAIN only means nothing
        // has arrived.
        const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
               (p.revents & (POLLHUP | POLLERR)) != 0;
    }
    errno = saved;
    return gone;
}

} // namespace os
