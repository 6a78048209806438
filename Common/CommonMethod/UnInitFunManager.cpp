/*
 * Runs the registered shut-down steps in reverse order, timing each with a replaceable clock and
 * logging the slow ones by label and position.
 */
#include "Common/CommonMethod/UnInitFunManager.h"

#include <algorithm>
#include <chrono>

#include <easylogging++.h>

#include "platform/Base/StringUtil.h"

namespace comm_method {

CUnInitFunManager::CUnInitFunManager()
    : m_clock([]() {
          return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
      })
{
}

void CUnInitFunManager::UnintAll()
{
    // Counting up and deriving i avoids an unsigned index wrapping below zero: three steps give i
    // 2, 1, 0, and an empty list does nothing.
    const std::size_t count = std::min(m_entries.size(), m_labels.size());
    for (std::size_t fromEnd = 0; fromEnd < count; ++fromEnd) {
        const std::size_t i = count - 1 - fromEnd;
        const std::int64_t begin = m_clock();
        m_entries[i]();
        // An entry that ran before returns at once, so a repeated call measures almost nothing.
        const std::int64_t elapsed = m_clock() - begin;
        if (elapsed > kSlowStepMs) {
            CLOG(WARNING, "default") << Base::StringUtil::FormatString(
                "the unit too slow, the fun is %s, time is %d, index is %d.", m_labels[i].c_str(),
                static_cast<int>(elapsed), static_cast<int>(fromEnd));
        }
    }
}

} // namespace comm_method
