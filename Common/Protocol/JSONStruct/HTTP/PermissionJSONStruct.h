#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Bodies of permission items and of the permission check. None of them
// records the keys it finds.

namespace protocol {

// One permission the service knows. Request and reply: one key filter.
struct PermissionItem final : IInboundData, IReturnData {
    explicit PermissionItem(const cJSON* item = nullptr) { Parse(item); }
    std::string permissionCode;
    std::string describe;
    PROTOCOL_KEY_TABLE(PermissionItem)
    const char* GetTypeName() const override { return "permissionItem"; }
};

struct PermissionItemListData final : IReturnData {
    explicit PermissionItemListData(const cJSON* item = nullptr) { Parse(item); }
    std::vector<PermissionItem> permissionItemList;
    PROTOCOL_KEY_TABLE(PermissionItemListData)
};

// The permission check: the request holds the one code asked for, the reply
// the codes the user holds (matched exactly, letter case included).
struct PermissionCodeInfos final : IInboundData, IReturnData {
    explicit PermissionCodeInfos(const cJSON* item = nullptr) { Parse(item); }
    std::vector<std::string> permissionCodeList;
    PROTOCOL_KEY_TABLE(PermissionCodeInfos)
    const char* GetTypeName() const override { return "permissionCodeInfos"; }
};

struct PermissionItemInfos final : IInboundData {
    explicit PermissionItemInfos(const cJSON* item = nullptr) { Parse(item); }
    std::vector<PermissionItem> permissionItemList;
    PROTOCOL_KEY_TABLE(PermissionItemInfos)
    const char* GetTypeName() const override { return "permissionItemInfos"; }
};

} // namespace protocol
