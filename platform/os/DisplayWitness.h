#pragma once

namespace os {

// A connection of its own to the session's X display (DISPLAY), held while
// another part of the program connects to it, to tell afterwards whether
// the X server went away. It asks the server for nothing, so the server
// never writes to it: the end of its stream is the server closing it.
class DisplayWitness {
public:
    DisplayWitness();
    ~DisplayWitness();
    DisplayWitness(const DisplayWitness&) = delete;
    DisplayWitness& operator=(const DisplayWitness&) = delete;

    // Whether the connection was made (false: no display, or not reachable).
    bool connected() const { return m_fd >= 0; }
    // Whether the server closed the connection, waiting up to `waitMs` for
    // it. Async-signal-safe (poll and recv only): a crash handler may ask.
    // False when not connected.
    bool serverGone(int waitMs) const noexcept;

private:
    void* m_connection = nullptr; // xcb_connection_t
    int m_fd = -1;
};

} // namespace os
