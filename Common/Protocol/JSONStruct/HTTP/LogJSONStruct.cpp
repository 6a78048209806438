/*
 * Binds the JSON keys of the operation log bodies to the members that hold their values. Each Keys
 * method builds its table on the first call and returns the same one afterwards; the table holds
 * member pointers, not addresses in an object, so one table serves all instances of a type. A
 * request nests its criteria and filters, and a reply nests the offered filter values and the
 * rows, with the inner keys listed in the inner type's own table. The strings are the JSON format
 * itself, so changing one changes what the other side must send or expect.
 */
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

// The logType entry is a number used as a bit set here: 3, which is 2 + 1, asks for operation and
// system logs together.
PROTOCOL_KEY_TABLE_METHODS(LogQueryCondition)

const KeyTable<LogQueryCondition>& LogQueryCondition::Keys()
{
    using T = LogQueryCondition;
    // Being local to the function, the table is ready whenever another file first asks for it,
    // whatever the order in which static objects are set up.
    static const KeyTable<T> keys({
        {"userGUIDList", &T::userGUIDList},
        {"beginTime", &T::beginTime},
        {"endTime", &T::endTime},
        {"logType", &T::logType},
    }, KeyRecording::None);
    return keys;
}

// The operateBeginTime and operateEndTime filters are separate from the beginTime and endTime of
// LogQueryCondition, so both ranges can travel in one request.
PROTOCOL_KEY_TABLE_METHODS(LogFilterCondition)

const KeyTable<LogFilterCondition>& LogFilterCondition::Keys()
{
    using T = LogFilterCondition;
    static const KeyTable<T> keys({
        {"pageSize", &T::pageSize},
        {"pageNo", &T::pageNo},
        {"pageChangeOnly", &T::pageChangeOnly},
        {"filterKeyWord", &T::filterKeyWord},
        {"sortRole", &T::sortRole},
        {"descending", &T::descending},
        {"mainTypeList", &T::mainTypeList},
        {"logTypeList", &T::logTypeList},
        {"operateBeginTime", &T::operateBeginTime},
        {"operateEndTime", &T::operateEndTime},
        {"userNameList", &T::userNameList},
        {"deviceNameList", &T::deviceNameList},
        {"deviceCategoryList", &T::deviceCategoryList},
        {"groupNameList", &T::groupNameList},
        {"elementNameList", &T::elementNameList},
        {"elementTypeList", &T::elementTypeList},
        {"detailList", &T::detailList},
    }, KeyRecording::None);
    return keys;
}

// Only the outer keys stand here. A new criterion or filter goes into the table of the nested
// struct.
PROTOCOL_KEY_TABLE_METHODS(LogCodition)

const KeyTable<LogCodition>& LogCodition::Keys()
{
    using T = LogCodition;
    static const KeyTable<T> keys({
        {"isQuery", &T::isQuery},
        {"logQueryCondition", &T::logQueryCondition},
        {"logFilterCondition", &T::logFilterCondition},
    }, KeyRecording::None);
    return keys;
}

// There is no entry for elementGUID, so a value set in that member does not reach the JSON. Here
// mainType, logType, deviceCategory and elementType are bound to strings, while Log binds the same
// keys to ints.
PROTOCOL_KEY_TABLE_METHODS(LogData)

const KeyTable<LogData>& LogData::Keys()
{
    using T = LogData;
    static const KeyTable<T> keys({
        {"time", &T::time},
        {"userName", &T::userName},
        {"mainType", &T::mainType},
        {"logType", &T::logType},
        {"deviceName", &T::deviceName},
        {"deviceCategory", &T::deviceCategory},
        {"groupName", &T::groupName},
        {"elementName", &T::elementName},
        {"elementType", &T::elementType},
        {"detailInfo", &T::detailInfo},
        {"videoFileGUID", &T::videoFileGUID},
        {"pictureFileGUID", &T::pictureFileGUID},
    }, KeyRecording::None);
    return keys;
}

// These nine keys are the same as the nine column lists in LogFilterCondition, so an offered value
// goes back in a request under the key it came with. Keep the two tables in step when adding a
// column.
PROTOCOL_KEY_TABLE_METHODS(LogFilterConditionSupported)

const KeyTable<LogFilterConditionSupported>& LogFilterConditionSupported::Keys()
{
    using T = LogFilterConditionSupported;
    static const KeyTable<T> keys({
        {"mainTypeList", &T::mainTypeList},
        {"logTypeList", &T::logTypeList},
        {"userNameList", &T::userNameList},
        {"deviceNameList", &T::deviceNameList},
        {"deviceCategoryList", &T::deviceCategoryList},
        {"groupNameList", &T::groupNameList},
        {"elementNameList", &T::elementNameList},
        {"elementTypeList", &T::elementTypeList},
        {"detailList", &T::detailList},
    }, KeyRecording::None);
    return keys;
}

// The pageSize and pageNo keys match those of the request filter; total appears only in the reply.
PROTOCOL_KEY_TABLE_METHODS(LogFilterConditionSupportedData)

const KeyTable<LogFilterConditionSupportedData>& LogFilterConditionSupportedData::Keys()
{
    using T = LogFilterConditionSupportedData;
    static const KeyTable<T> keys({
        {"logFilterConditionSupported", &T::logFilterConditionSupported},
        {"total", &T::total},
        {"pageSize", &T::pageSize},
        {"pageNo", &T::pageNo},
        {"logDataList", &T::logDataList},
    }, KeyRecording::None);
    return keys;
}

// Unlike a LogData row, this record carries userGUID and elementGUID.
PROTOCOL_KEY_TABLE_METHODS(Log)

const KeyTable<Log>& Log::Keys()
{
    using T = Log;
    static const KeyTable<T> keys({
        {"mainType", &T::mainType},
        {"logType", &T::logType},
        {"time", &T::time},
        {"userName", &T::userName},
        {"userGUID", &T::userGUID},
        {"deviceName", &T::deviceName},
        {"deviceCategory", &T::deviceCategory},
        {"groupName", &T::groupName},
        {"elementName", &T::elementName},
        {"elementType", &T::elementType},
        {"elementGUID", &T::elementGUID},
        {"detailInfo", &T::detailInfo},
        {"videoFileGUID", &T::videoFileGUID},
        {"pictureFileGUID", &T::pictureFileGUID},
    }, KeyRecording::None);
    return keys;
}

} // namespace protocol
