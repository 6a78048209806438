#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Component messages that import devices into a group and ask for device information. Every body records the keys it finds.

namespace protocol {

// Resources of one type to import for a device.
struct ResourceImport final : ILPCData {
    ResourceImport() { Parse(nullptr); }
    int type = 0;
    std::vector<std::string> guidList;
    PROTOCOL_KEY_TABLE(ResourceImport)
};

// One device to import.
struct DeviceImport final : ILPCData {
    DeviceImport() { Parse(nullptr); }
    std::string guid;
    std::vector<ResourceImport> resourceImportList;
    PROTOCOL_KEY_TABLE(DeviceImport)
};

struct ImportGroupRequestData final : ILPCData {
    ImportGroupRequestData() { Parse(nullptr); }
    std::string groupGuid;
    std::vector<DeviceImport> deviceImportList;
    PROTOCOL_KEY_TABLE(ImportGroupRequestData)
    const char* GetMethodName() const override { return "importGroup"; }
};

// The result for one resource; codes are text.
struct ResourceImportResult final : ILPCData {
    ResourceImportResult() { Parse(nullptr); }
    std::string guid;
    std::string elementGuid;
    std::string code;
    PROTOCOL_KEY_TABLE(ResourceImportResult)
};

// The result for one device.
struct DeviceImportResult final : ILPCData {
    DeviceImportResult() { Parse(nullptr); }
    std::string guid;
    std::string code;
    std::vector<ResourceImportResult> resourceImportResultList;
    PROTOCOL_KEY_TABLE(DeviceImportResult)
};

struct ImportGroupResponseData final : ILPCData {
    ImportGroupResponseData() { Parse(nullptr); }
    std::vector<DeviceImportResult> deviceImportResultList;
    PROTOCOL_KEY_TABLE(ImportGroupResponseData)
    const char* GetMethodName() const override { return "importGroup"; }
};

// The query of "getDeviceInfo"; the keys are spelt as the hosts spell them.
struct QueryDeviceInfoCondition final : ILPCData {
    QueryDeviceInfoCondition() { Parse(nullptr); }
    std::vector<int> deivceCategoryList;
    std::vector<std::string> guidList;
    int resourceType = 0;
    std::vector<std::string> devAddtionalFieldList;
    std::vector<std::string> resAddtionalFieldList;
    PROTOCOL_KEY_TABLE(QueryDeviceInfoCondition)
};

struct GetDeviceInfoRequestData final : ILPCData {
    GetDeviceInfoRequestData() { Parse(nullptr); }
    QueryDeviceInfoCondition queryDeviceInfoCondition;
    PROTOCOL_KEY_TABLE(GetDeviceInfoRequestData)
    const char* GetMethodName() const override { return "getDeviceInfo"; }
};

// One resource of a device.
struct DevResource final : ILPCData {
    DevResource() { Parse(nullptr); }
    std::string guid;
    int type = 0;
    int subtype = 0;
    int no = 0;
    bool enable = false;
    bool online = false;
    PROTOCOL_KEY_TABLE(DevResource)
};

// One device.
struct DeviceInfo final : ILPCData {
    DeviceInfo() { Parse(nullptr); }
    std::string guid;
    std::string name;
    std::string ip;
    std::string serialNo;
    std::vector<DevResource> devResourceList;
    PROTOCOL_KEY_TABLE(DeviceInfo)
};

struct GetDeviceInfoResponseData final : ILPCData {
    GetDeviceInfoResponseData() { Parse(nullptr); }
    std::vector<DeviceInfo> deviceInfoList;
    PROTOCOL_KEY_TABLE(GetDeviceInfoResponseData)
    const char* GetMethodName() const override { return "getDeviceInfo"; }
};

} // namespace protocol
