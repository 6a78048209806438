/*
 * Serves group lists from a map keyed by the query's conditions and fills it from the service on a
 * miss. The mutex is free while a request runs, so a slow answer holds up no push. Instead, read()
 * notes the generation before the request and compares it afterwards; channel changes and
 * list-changing pushes go through dropLocked(), which raises it.
 */
#include "platform/Dorvane/GroupListCopy.h"

#include <algorithm>
#include <iterator>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "platform/Vextor/GroupComm.h"

namespace Dorvane {

namespace {

// Pushes that change no group list: figures that come often.
bool leavesListsAlone(const std::string& type)
{
    static const char* const kFigures[]
        = { "RealTempMessage", "HistoricalTempMessage", "alarmMessage", "alarmImage", "NetworkPerformance" };
    return std::find(std::begin(kFigures), std::end(kFigures), type) != std::end(kFigures);
}

} // namespace

CGroupListCopy& CGroupListCopy::Instance()
{
    static CGroupListCopy instance;
    return instance;
}

std::shared_ptr<const protocol::GroupListData> CGroupListCopy::read(const protocol::QueryGroupCondition& cond)
{
    const Key key(cond.containElements, cond.elementType, cond.additionalFieldList);
    std::uint64_t before = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_channelOpen) {
            const auto kept = m_lists.find(key);
            if (kept != m_lists.end())
                return kept->second;
        }
        before = m_generation;
    }
    auto list = std::make_shared<protocol::GroupListData>();
    if (!tirel::CGetAllGroupsComm::request(*list, cond))
        return nullptr;
    // Say `before` is 4 and a push during the request makes the generation 5: the caller still
    // gets the list, but it is not stored.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A push between the request and now may tell of a change the answer
    // does not hold yet.
    if (m_channelOpen && m_generation == before)
        m_lists[key] = list;
    return list;
}

void CGroupListCopy::setPushChannelOpen(bool open)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channelOpen = open;
    dropLocked();
}

void CGroupListCopy::onPush(const std::string& type)
{
    if (leavesListsAlone(type))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropLocked();
}

std::uint64_t CGroupListCopy::generation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generation;
}

// The caller holds m_mutex. The count rises even when the map is empty, because a request may be
// under way.
void CGroupListCopy::dropLocked()
{
    ++m_generation;
    m_lists.clear();
}

} // namespace Dorvane
