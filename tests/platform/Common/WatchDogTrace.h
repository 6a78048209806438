#pragma once

#include <string>

namespace watchdog_trace {

// Appends every watchdog call from now on to the file at path as one line
// ("open 5", "heartbeat 0"), so a test can watch a program in another
// process; an empty path stops the trace.
void traceToFile(const std::string& path);

} // namespace watchdog_trace
