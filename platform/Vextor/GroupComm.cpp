/*
 * Sends the two group queries with their conditions as JSON bodies and lets the sender fill the
 * caller's structure.
 */
#include "platform/Vextor/GroupComm.h"

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "platform/Vextor/RequestSender.h"

namespace tirel {

bool CGetAllGroupsComm::request(protocol::GroupListData& out, const protocol::QueryGroupCondition& cond)
{
    return detail::SendJSON(protocol::routes::kGroupList, {}, &cond, &out);
}

bool CGetGroupSingleElementComm::request(protocol::Element& out, const std::string& groupId,
                                         const std::string& elementId,
                                         const protocol::QuerySingleElementCondition& cond)
{
    // The ids are passed in route order, group before element; as both are strings, a swap would
    // compile.
    return detail::SendJSON(protocol::routes::kGroupElementGet, {groupId, elementId}, &cond, &out);
}

} // namespace tirel
