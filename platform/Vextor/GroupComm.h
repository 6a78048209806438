#pragma once

// Typed group requests: every group (with its elements when asked), and one
// element of a group.

#include <string>

namespace protocol {
struct Element;
struct GroupListData;
struct QueryGroupCondition;
struct QuerySingleElementCondition;
} // namespace protocol

namespace tirel {

class CGetAllGroupsComm final {
public:
    // True when the service answered and `out` holds its group list.
    static bool request(protocol::GroupListData& out, const protocol::QueryGroupCondition& cond);
};

class CGetGroupSingleElementComm final {
public:
    // The element `elementId` of group `groupId`; false (last error set) for
    // an empty id or a refusal.
    static bool request(protocol::Element& out, const std::string& groupId, const std::string& elementId,
                        const protocol::QuerySingleElementCondition& cond);
};

} // namespace tirel
