/*
 * Binds the JSON keys of the resource, group and element-name bodies to their members. A Keys
 * method builds its table once, on the first call, and later calls return that same table. List
 * bodies hold one key whose elements are described by the element type's own table, so the JSON of
 * a whole request or reply is spread over several tables here. The recording mode is chosen per
 * table: those without a second argument use the default.
 */
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(Resource)

const KeyTable<Resource>& Resource::Keys()
{
    using T = Resource;
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "type", &T::type }, { "deviceGuid", &T::deviceGuid } });
    return keys;
}

// Only the outer list is set to record nothing; the table of Resource, its element type, keeps the
// default mode.
PROTOCOL_KEY_TABLE_METHODS(ResourceToGroup)

const KeyTable<ResourceToGroup>& ResourceToGroup::Keys()
{
    using T = ResourceToGroup;
    static const KeyTable<T> keys({ { "resourceList", &T::resourceList } }, KeyRecording::None);
    return keys;
}

// The "code" entry is bound to a string, so the outcome stays text and is not turned into an
// ErrorCode by this body.
PROTOCOL_KEY_TABLE_METHODS(ResourceToGroupResult)

const KeyTable<ResourceToGroupResult>& ResourceToGroupResult::Keys()
{
    using T = ResourceToGroupResult;
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "elementGuid", &T::elementGuid }, { "code", &T::code } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ResourceToGroupResultListData)

const KeyTable<ResourceToGroupResultListData>& ResourceToGroupResultListData::Keys()
{
    using T = ResourceToGroupResultListData;
    static const KeyTable<T> keys(
        { { "resourceToGroupResultList", &T::resourceToGroupResultList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(QuerySingleElementCondition)

const KeyTable<QuerySingleElementCondition>& QuerySingleElementCondition::Keys()
{
    using T = QuerySingleElementCondition;
    static const KeyTable<T> keys({ { "additionalFieldList", &T::additionalFieldList } });
    return keys;
}

// The identifiers are spelt "Guid" here but "GUID" in the log bodies. Both are JSON keys, so
// making them alike would change the format.
PROTOCOL_KEY_TABLE_METHODS(QueryGroupByResourceCondition)

const KeyTable<QueryGroupByResourceCondition>& QueryGroupByResourceCondition::Keys()
{
    using T = QueryGroupByResourceCondition;
    static const KeyTable<T> keys(
        { { "resourceGuid", &T::resourceGuid }, { "deviceGuid", &T::deviceGuid }, { "queryAll", &T::queryAll } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceToGroupResult)

const KeyTable<DeviceToGroupResult>& DeviceToGroupResult::Keys()
{
    using T = DeviceToGroupResult;
    static const KeyTable<T> keys({
        { "deviceGuid", &T::deviceGuid },
        { "groupGuid", &T::groupGuid },
        { "sequence", &T::sequence },
        { "code", &T::code },
    });
    return keys;
}

// The keys inside "group" come from the Group type, and those of each list element from
// DeviceToGroupResult above.
PROTOCOL_KEY_TABLE_METHODS(GroupAddData)

const KeyTable<GroupAddData>& GroupAddData::Keys()
{
    using T = GroupAddData;
    static const KeyTable<T> keys(
        { { "group", &T::group }, { "deviceToGroupResultList", &T::deviceToGroupResultList } });
    return keys;
}

// One elementType covers the whole guidList, so elements of different types need separate
// requests.
PROTOCOL_KEY_TABLE_METHODS(SyncElementNameReq)

const KeyTable<SyncElementNameReq>& SyncElementNameReq::Keys()
{
    using T = SyncElementNameReq;
    static const KeyTable<T> keys({ { "elementType", &T::elementType }, { "guidList", &T::guidList } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SyncElementNameRsp)

const KeyTable<SyncElementNameRsp>& SyncElementNameRsp::Keys()
{
    using T = SyncElementNameRsp;
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "code", &T::code } });
    return keys;
}

// Wraps the outcomes in an object, as {"syncElementNameRspList": [{"guid": text, "code": text}]},
// instead of sending a bare array.
PROTOCOL_KEY_TABLE_METHODS(SyncElementNameRspListData)

const KeyTable<SyncElementNameRspListData>& SyncElementNameRspListData::Keys()
{
    using T = SyncElementNameRspListData;
    static const KeyTable<T> keys({ { "syncElementNameRspList", &T::syncElementNameRspList } });
    return keys;
}

} // namespace protocol
