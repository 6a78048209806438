#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace clientframework {

// Scope timer of a start-up or shut-down step: when the step took strictly
// longer than its threshold (processor-clock milliseconds), the destructor
// logs "Exit function:" <name> ", Spend Time: " <ticks> at debug level and
// sends "Exit function:%s, Spend Time: %d" to the runtime's debug output.
// The tag ("Kelm") is kept but not printed.
class CFunctionTimer {
public:
    using Clock = std::function<long()>;

    CFunctionTimer(const std::string& name, const std::string& tag, int threshold);
    // With an injected clock of milliseconds, for tests.
    CFunctionTimer(const std::string& name, const std::string& tag, int threshold, Clock clock);
    ~CFunctionTimer();
    CFunctionTimer(const CFunctionTimer&) = delete;
    CFunctionTimer& operator=(const CFunctionTimer&) = delete;

    // The process-wide switch of the timers' messages; on from the start.
    static void setEnabled(bool on);
    static bool isEnabled();

private:
    Clock m_clock;
    long m_start = 0;
    std::string m_name;
    std::string m_tag;
    int m_threshold = 0;
};

} // namespace clientframework
