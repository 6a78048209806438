#include "Common/CommonMethod/InnerTask.h"

#include <typeinfo>

namespace comm_method {

CInnerTask::CInnerTask(std::int32_t threadCount)
{
    m_settings.threadCount = threadCount;
    m_settings.stealable = threadCount > 1;
}

CInnerTask::CInnerTask(std::int32_t threadCount, bool stealable, std::int32_t maxQueued)
   
{
    m_settings.threadCount = threadCount;
    m_settings.stealable = stealable;
    m_settings.maxQueued = maxQueued;
}

CInnerTask::CInnerTask(std::int32_t threadCount, bool stealable, std::int32_t maxQueued, const std::string& name,
                       bool runQueuedOnStop)
   
{
    m_settings.threadCount = threadCount;
    m_settings.stealable = stealable;
    m_settings.maxQueued = maxQueued;
    m_settings.name = name;
    m_settings.runQueuedOnStop = runQueuedOnStop;
}

CInnerTask::~CInnerTask() = default;

std::string CInnerTask::taskKey() const
{
    if (!m_settings.name.empty()) {
        return m_settings.name;
    }
    // The mangled name is the same for every object of a class and differs
    // between classes, which is all a key needs.
    return typeid(*this).name();
}

} // namespace comm_method
