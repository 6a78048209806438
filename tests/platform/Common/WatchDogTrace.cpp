/*
 * Installs a hook that appends each watchdog record to a file, or an empty one to stop.
 */
#include "tests/platform/Common/WatchDogTrace.h"

#include <fstream>

#include "platform/Common/WatchDog.h"

namespace watchdog_trace {

void traceToFile(const std::string& path)
{
    if (path.empty()) {
        common_watchdog::setTraceForTesting({});
        return;
    }
    // Captures the path by value, as the hook outlives this call.
    common_watchdog::setTraceForTesting([path](const common_watchdog::Record& r) {
        std::ofstream out(path, std::ios::app);
        out << (r.kind == common_watchdog::Record::Open ? "open " : "heartbeat ") << r.value << "\n";
    });
}

} // namespace watchdog_trace
