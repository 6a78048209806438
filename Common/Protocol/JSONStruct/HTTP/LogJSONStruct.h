#pragma once

// Operation log bodies: the search request (spelled LogCodition, type name
// "logCodition") with its criteria and its paging, sort and column filters,
// the reply with one page of rows and the values offered for each column
// filter, and the single log record. No parse of these bodies records its
// keys.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// The criteria of a search.
struct LogQueryCondition final : IInboundData {
    explicit LogQueryCondition(const cJSON* item = nullptr) { Parse(item); }

    std::vector<std::string> userGUIDList;
    std::string beginTime;
    std::string endTime;
    int logType = 0; // bit set: 2 operation logs, 1 system logs

    PROTOCOL_KEY_TABLE(LogQueryCondition)
    const char* GetTypeName() const override { return "logQueryCondition"; }
};

// Paging, sort and column filters; an empty filter list restricts nothing.
struct LogFilterCondition final : IInboundData {
    explicit LogFilterCondition(const cJSON* item = nullptr) { Parse(item); }

    int pageSize = 0;
    int pageNo = 0;
    bool pageChangeOnly = false;
    std::string filterKeyWord;
    std::string sortRole;
    bool descending = false;
    std::vector<std::string> mainTypeList;
    std::vector<std::string> logTypeList;
    std::string operateBeginTime;
    std::string operateEndTime;
    std::vector<std::string> userNameList;
    std::vector<std::string> deviceNameList;
    std::vector<std::string> deviceCategoryList;
    std::vector<std::string> groupNameList;
    std::vector<std::string> elementNameList;
    std::vector<std::string> elementTypeList;
    std::vector<std::string> detailList;

    PROTOCOL_KEY_TABLE(LogFilterCondition)
    const char* GetTypeName() const override { return "logFilterCondition"; }
};

// One search request.
struct LogCodition final : IInboundData {
    explicit LogCodition(const cJSON* item = nullptr) { Parse(item); }

    bool isQuery = false;
    LogQueryCondition logQueryCondition;
    LogFilterCondition logFilterCondition;

    PROTOCOL_KEY_TABLE(LogCodition)
    const char* GetTypeName() const override { return "logCodition"; }
};

// One log row; every value is text, the type and category fields included.
struct LogData final : IReturnData {
    explicit LogData(const cJSON* item = nullptr) { Parse(item); }

    std::string time;
    std::string userName;
    std::string mainType;
    std::string logType;
    std::string deviceName;
    std::string deviceCategory;
    std::string groupName;
    std::string elementName;
    std::string elementType;
    std::string elementGUID; // no key reads or writes it
    std::string detailInfo;
    std::string videoFileGUID;
    std::string pictureFileGUID;

    PROTOCOL_KEY_TABLE(LogData)
};

// The values the service offers for each column filter.
struct LogFilterConditionSupported final : IReturnData {
    explicit LogFilterConditionSupported(const cJSON* item = nullptr) { Parse(item); }

    std::vector<std::string> mainTypeList;
    std::vector<std::string> logTypeList;
    std::vector<std::string> userNameList;
    std::vector<std::string> deviceNameList;
    std::vector<std::string> deviceCategoryList;
    std::vector<std::string> groupNameList;
    std::vector<std::string> elementNameList;
    std::vector<std::string> elementTypeList;
    std::vector<std::string> detailList;

    PROTOCOL_KEY_TABLE(LogFilterConditionSupported)
};

struct LogFilterConditionSupportedData final : IReturnData {
    explicit LogFilterConditionSupportedData(const cJSON* item = nullptr) { Parse(item); }

    LogFilterConditionSupported logFilterConditionSupported;
    int total = 0;
    int pageSize = 0;
    int pageNo = 0;
    std::vector<LogData> logDataList; // of a backup: every row to back up

    PROTOCOL_KEY_TABLE(LogFilterConditionSupportedData)
};

// One log record as a writer of logs sends it; its type and category fields
// are numbers.
struct Log final : IInboundData {
    explicit Log(const cJSON* item = nullptr) { Parse(item); }

    int mainType = 0;
    int logType = 0;
    std::string time;
    std::string userName;
    std::string userGUID;
    std::string deviceName;
    int deviceCategory = 0;
    std::string groupName;
    std::string elementName;
    int elementType = 0;
    std::string elementGUID;
    std::string detailInfo;
    std::string videoFileGUID;
    std::string pictureFileGUID;

    PROTOCOL_KEY_TABLE(Log)
    const char* GetTypeName() const override { return "log"; }
};

} // namespace protocol
