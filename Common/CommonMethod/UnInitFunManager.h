#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace comm_method {

// A list of shut-down steps run from the last registered to the first. Each
// entry runs at most once; entries are never removed. One list serves the
// communication libraries, another the shell's GUI clean-up. Filling and
// running never overlap (both happen on the start-up thread), so the list
// has no lock.
class CUnInitFunManager final {
public:
    // Steady milliseconds; replaceable so that tests can time the steps.
    using Clock = std::function<std::int64_t()>;

    CUnInitFunManager();

    // Appends a step. The label is the run-time type name of the function's
    // type, so every step of one signature shares it; the index in the slow
    // step warning tells them apart.
    void addUnInitFun(void (*fun)()) { append(fun, typeid(fun).name()); }
    void addUnInitFun(int (*fun)()) { append(fun, typeid(fun).name()); }
    void addUnInitFun(bool (*fun)()) { append(fun, typeid(fun).name()); }

    // Runs the steps from the last to the first on the calling thread and
    // warns about every step slower than 50 ms (index 0 = registered last).
    // A step that already ran is not run again.
    void UnintAll();

    std::size_t sizeForTesting() const { return m_entries.size(); }
    const std::vector<std::string>& labelsForTesting() const { return m_labels; }
    void setClockForTesting(Clock clock) { m_clock = std::move(clock); }

    // Steps slower than this are reported; exactly this much is not.
    static constexpr std::int64_t kSlowStepMs = 50;

private:
    template <typename Fun>
    void append(Fun fun, const char* label)
    {
        if (!fun) {
            return;
        }
        auto ran = std::make_shared<bool>(false);
        m_entries.emplace_back([fun, ran]() {
            if (*ran) {
                return;
            }
            *ran = true;
            fun();
        });
        m_labels.emplace_back(label);
    }

    std::vector<std::function<void()>> m_entries;
    std::vector<std::string> m_labels;
    Clock m_clock;
};

} // namespace comm_method
