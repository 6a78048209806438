#pragma once

// Alarm log query bodies. The query runs on the service: the client starts it
// ("isQuery"), polls it with the returned "queryGuid" until "responseState" is
// above 0, and asks for pages of its result ("pageChangeOnly").

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// The criteria of a search. Times are local ISO 8601 texts to the second
// ("yyyy-MM-ddThh:mm:ss").
struct AlarmQueryCondition final : IInboundData {
    explicit AlarmQueryCondition(const cJSON* item = nullptr) { Parse(item); }

    std::string beginTime;
    std::string endTime;
    int deviceType = 0;
    std::vector<std::string> objectGuidList; // GUIDs of the alarm sources

    PROTOCOL_KEY_TABLE(AlarmQueryCondition)
    const char* GetTypeName() const override { return "alarmQueryCondition"; }
};

// Paging and sort of the result.
struct AlarmLogFilterCondition final : IInboundData {
    explicit AlarmLogFilterCondition(const cJSON* item = nullptr) { Parse(item); }

    int pageSize = 0;
    int pageNo = 0; // from 1
    bool pageChangeOnly = false; // a page or the state of a query already made
    std::string sortRole;
    bool descending = false;

    PROTOCOL_KEY_TABLE(AlarmLogFilterCondition)
    const char* GetTypeName() const override { return "alarmLogFilterCondition"; }
};

// One request of the query.
struct AlarmLogCondition final : IInboundData {
    explicit AlarmLogCondition(const cJSON* item = nullptr) { Parse(item); }

    std::string queryGuid; // as the service returned it; empty in a new query
    bool isCancel = false;
    bool isQuery = false;
    AlarmQueryCondition alarmQueryCondition;
    AlarmLogFilterCondition alarmLogFilterCondition;

    PROTOCOL_KEY_TABLE(AlarmLogCondition)
    const char* GetTypeName() const override { return "alarmLogCondition"; }
};

// One alarm log record.
struct Common final : IReturnData {
    explicit Common(const cJSON* item = nullptr) { Parse(item); }

    int id = 0;
    std::string guid;
    int eventType = 0; // 1 temperature, 2 region difference, 3 interval, 99 offline
    std::string occurTime;
    std::string devName;
    std::string devGUID;
    int deviceCategory = 0;
    std::string groupName;
    std::string objectName;
    int objectType = 0;
    std::string objectGUID;
    std::string picUrl; // picture ids joined by "##"
    std::string detailInfo;

    PROTOCOL_KEY_TABLE(Common)
};

struct AlarmLogData final : IReturnData {
    explicit AlarmLogData(const cJSON* item = nullptr) { Parse(item); }

    Common common;

    PROTOCOL_KEY_TABLE(AlarmLogData)
};

// One page of the result.
struct AlarmLogResponse final : IReturnData {
    explicit AlarmLogResponse(const cJSON* item = nullptr) { Parse(item); }

    int total = 0;
    int totalPages = 0;
    int pageNo = 0;
    int pageSize = 0;
    std::vector<AlarmLogData> alarmLogDataList;

    PROTOCOL_KEY_TABLE(AlarmLogResponse)
};

// The state of the query and its page.
struct AlarmLogResponseData final : IReturnData {
    explicit AlarmLogResponseData(const cJSON* item = nullptr) { Parse(item); }

    std::string queryGuid;
    int responseState = 0; // above 0: finished, the page is filled
    AlarmLogResponse alarmLogResponse;

    PROTOCOL_KEY_TABLE(AlarmLogResponseData)
};

struct AlarmLogResponseDataData final : IReturnData {
    explicit AlarmLogResponseDataData(const cJSON* item = nullptr) { Parse(item); }

    AlarmLogResponseData alarmLogResponseData;

    PROTOCOL_KEY_TABLE(AlarmLogResponseDataData)
};

struct AlarmLogDetailQueryCondition final : IInboundData {
    explicit AlarmLogDetailQueryCondition(const cJSON* item = nullptr) { Parse(item); }

    std::string alarmLogGuid;
    std::string occurTime;

    PROTOCOL_KEY_TABLE(AlarmLogDetailQueryCondition)
    const char* GetTypeName() const override { return "alarmLogDetailQueryCondition"; }
};

} // namespace protocol
