#pragma once

// Windows of a process on the X display, found by the process id that a
// window publishes in its _NET_WM_PID property. Without a display (or
// without xcb in the build) nothing is found.

#include <cstdint>

namespace os {

// The window of process `pid`: a top-level window of the process ends the
// search at once; otherwise the last matching window among the children of
// the top-level windows. 0 when none is found.
std::uint32_t FindWindowOfProcess(std::int64_t pid);

// The process id a window publishes; 0 for window 0 or when it names none.
std::int64_t ProcessOfWindow(std::uint32_t window);

} // namespace os
