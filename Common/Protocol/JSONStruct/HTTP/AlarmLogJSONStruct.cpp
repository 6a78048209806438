/*
 * Gives the alarm log query its JSON form, from the request to a page of results. A request holds
 * its search criteria and its paging as two nested objects, while a reply goes down from a wrapper
 * through the query state and the page to single records. Each nested struct has a table of its
 * own, so a key is changed in the table of the struct that holds it. The queryGuid key appears in
 * both directions and ties a reply to later requests.
 */
#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(AlarmQueryCondition)

const KeyTable<AlarmQueryCondition>& AlarmQueryCondition::Keys()
{
    using T = AlarmQueryCondition;
    static const KeyTable<T> keys({
        {"beginTime", &T::beginTime},
        {"endTime", &T::endTime},
        {"deviceType", &T::deviceType},
        {"objectGuidList", &T::objectGuidList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogFilterCondition)

const KeyTable<AlarmLogFilterCondition>& AlarmLogFilterCondition::Keys()
{
    using T = AlarmLogFilterCondition;
    // Pages count from 1 but pageNo starts as 0, so a condition whose pageNo was not set names no
    // page.
    static const KeyTable<T> keys({
        {"pageSize", &T::pageSize},
        {"pageNo", &T::pageNo},
        {"pageChangeOnly", &T::pageChangeOnly},
        {"sortRole", &T::sortRole},
        {"descending", &T::descending},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogCondition)

const KeyTable<AlarmLogCondition>& AlarmLogCondition::Keys()
{
    using T = AlarmLogCondition;
    static const KeyTable<T> keys({
        {"queryGuid", &T::queryGuid},
        {"isCancel", &T::isCancel},
        {"isQuery", &T::isQuery},
        {"alarmQueryCondition", &T::alarmQueryCondition},
        {"alarmLogFilterCondition", &T::alarmLogFilterCondition},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Common)

const KeyTable<Common>& Common::Keys()
{
    using T = Common;
    // devGUID and objectGUID are in capitals, unlike queryGuid or alarmLogGuid in the other
    // tables. The key texts are part of the message format, so they must not be made uniform.
    static const KeyTable<T> keys({
        {"id", &T::id},
        {"guid", &T::guid},
        {"eventType", &T::eventType},
        {"occurTime", &T::occurTime},
        {"devName", &T::devName},
        {"devGUID", &T::devGUID},
        {"deviceCategory", &T::deviceCategory},
        {"groupName", &T::groupName},
        {"objectName", &T::objectName},
        {"objectType", &T::objectType},
        {"objectGUID", &T::objectGUID},
        {"picUrl", &T::picUrl},
        {"detailInfo", &T::detailInfo},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogData)

const KeyTable<AlarmLogData>& AlarmLogData::Keys()
{
    using T = AlarmLogData;
    static const KeyTable<T> keys({
        {"common", &T::common},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogResponse)

const KeyTable<AlarmLogResponse>& AlarmLogResponse::Keys()
{
    using T = AlarmLogResponse;
    // The counts are plain fields that nothing here derives from the list. With 45 records and a
    // pageSize of 20, page 3 would carry total 45 beside a list of 5.
    static const KeyTable<T> keys({
        {"total", &T::total},
        {"totalPages", &T::totalPages},
        {"pageNo", &T::pageNo},
        {"pageSize", &T::pageSize},
        {"alarmLogDataList", &T::alarmLogDataList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogResponseData)

const KeyTable<AlarmLogResponseData>& AlarmLogResponseData::Keys()
{
    using T = AlarmLogResponseData;
    static const KeyTable<T> keys({
        {"queryGuid", &T::queryGuid},
        {"responseState", &T::responseState},
        {"alarmLogResponse", &T::alarmLogResponse},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogResponseDataData)

const KeyTable<AlarmLogResponseDataData>& AlarmLogResponseDataData::Keys()
{
    using T = AlarmLogResponseDataData;
    // The outermost level of the reply: a record's id is reached through alarmLogResponseData,
    // alarmLogResponse, an element of alarmLogDataList, and then common.
    static const KeyTable<T> keys({
        {"alarmLogResponseData", &T::alarmLogResponseData},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmLogDetailQueryCondition)

const KeyTable<AlarmLogDetailQueryCondition>& AlarmLogDetailQueryCondition::Keys()
{
    using T = AlarmLogDetailQueryCondition;
    static const KeyTable<T> keys({
        {"alarmLogGuid", &T::alarmLogGuid},
        {"occurTime", &T::occurTime},
    });
    return keys;
}

} // namespace protocol
