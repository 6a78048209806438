/*
 * Declares request and reply bodies that can be made empty or straight from a cJSON node. Requests
 * derive from IInboundData and give a type name; replies derive from IReturnData and can be
 * attached to a ReturnData envelope. In both, the member defaults are set before the constructor
 * body calls Parse, so Parse works on a fully initialised object. A new member also needs an entry
 * in the Keys table of the .cpp file to take part in the JSON.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Putting resources into groups, asking which groups hold a resource, asking
// for one element with extra fields, the group-add reply and the element-name
// synchronisation. Every key found is recorded, except by ResourceToGroup and
// ResourceToGroupResultListData, which record none.

namespace protocol {

struct Resource final : IInboundData {
    // Default construction passes null to Parse, so Parse has to accept a null item. The explicit
    // keyword stops a cJSON pointer from turning silently into a body.
    explicit Resource(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    int type = 0;
    std::string deviceGuid;
    PROTOCOL_KEY_TABLE(Resource)
    const char* GetTypeName() const override { return "resource"; }
};

// Resource is defined above because the inline constructor needs the complete element type.
struct ResourceToGroup final : IInboundData {
    explicit ResourceToGroup(const cJSON* item = nullptr) { Parse(item); }
    std::vector<Resource> resourceList;
    PROTOCOL_KEY_TABLE(ResourceToGroup)
    const char* GetTypeName() const override { return "resourceToGroup"; }
};

// One outcome for one resource, held as an element of ResourceToGroupResultListData.
struct ResourceToGroupResult final : IReturnData {
    explicit ResourceToGroupResult(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string elementGuid;
    // An outcome in text form, separate from the code of the envelope, so one entry can report a
    // failure of its own.
    std::string code;
    PROTOCOL_KEY_TABLE(ResourceToGroupResult)
};

struct ResourceToGroupResultListData final : IReturnData {
    explicit ResourceToGroupResultListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<ResourceToGroupResult> resourceToGroupResultList;
    PROTOCOL_KEY_TABLE(ResourceToGroupResultListData)
};

// Condition of the single-element query; the camera-parameter editor asks
// for {"extInfo"}.
struct QuerySingleElementCondition final : IInboundData {
    explicit QuerySingleElementCondition(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> additionalFieldList;
    PROTOCOL_KEY_TABLE(QuerySingleElementCondition)
    const char* GetTypeName() const override { return "querySingleElementCondition"; }
};

// Asks which groups hold a resource; queryAll is false unless the request sets it.
struct QueryGroupByResourceCondition final : IInboundData {
    explicit QueryGroupByResourceCondition(const cJSON* item = nullptr) { Parse(item); }
    std::string resourceGuid;
    std::string deviceGuid;
    bool queryAll = false;
    PROTOCOL_KEY_TABLE(QueryGroupByResourceCondition)
    const char* GetTypeName() const override { return "queryGroupByResourceCondition"; }
};

// One device's outcome within the reply to adding a group; it names both the device and the group.
struct DeviceToGroupResult final : IReturnData {
    explicit DeviceToGroupResult(const cJSON* item = nullptr) { Parse(item); }
    std::string deviceGuid;
    std::string groupGuid;
    int sequence = 0;
    std::string code;
    PROTOCOL_KEY_TABLE(DeviceToGroupResult)
};

// Reply of adding a group: the new group and one outcome per device.
struct GroupAddData final : IReturnData {
    explicit GroupAddData(const cJSON* item = nullptr) { Parse(item); }
    // Held by value, which is why GroupJSONStruct.h is included and a forward declaration would
    // not do.
    Group group;
    std::vector<DeviceToGroupResult> deviceToGroupResultList;
    PROTOCOL_KEY_TABLE(GroupAddData)
};

// Names the elements to synchronise: one type and the list of their guids.
struct SyncElementNameReq final : IInboundData {
    explicit SyncElementNameReq(const cJSON* item = nullptr) { Parse(item); }
    int elementType = 0;
    std::vector<std::string> guidList;
    PROTOCOL_KEY_TABLE(SyncElementNameReq)
    const char* GetTypeName() const override { return "syncElementNameReq"; }
};

// The guid ties an outcome to its element, so a reader can match by it and need not rely on list
// order.
struct SyncElementNameRsp final : IReturnData {
    explicit SyncElementNameRsp(const cJSON* item = nullptr) { Parse(item); }
    std::string guid;
    std::string code;
    PROTOCOL_KEY_TABLE(SyncElementNameRsp)
};

struct SyncElementNameRspListData final : IReturnData {
    explicit SyncElementNameRspListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<SyncElementNameRsp> syncElementNameRspList;
    PROTOCOL_KEY_TABLE(SyncElementNameRspListData)
};

} // namespace protocol
