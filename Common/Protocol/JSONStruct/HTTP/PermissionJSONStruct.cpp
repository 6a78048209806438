/*
 * Binds the JSON keys of permission items, item lists and code lists to their members, each
 * through a table built on first use. The two list bodies hold PermissionItem objects, whose own
 * table names the inner keys.
 */
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(PermissionItem)

const KeyTable<PermissionItem>& PermissionItem::Keys()
{
    using T = PermissionItem;
    static const KeyTable<T> keys(
        { { "permissionCode", &T::permissionCode }, { "describe", &T::describe } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PermissionItemListData)

const KeyTable<PermissionItemListData>& PermissionItemListData::Keys()
{
    using T = PermissionItemListData;
    static const KeyTable<T> keys({ { "permissionItemList", &T::permissionItemList } }, KeyRecording::None);
    return keys;
}

// The list holds plain strings, not objects with a "permissionCode" key.
PROTOCOL_KEY_TABLE_METHODS(PermissionCodeInfos)

const KeyTable<PermissionCodeInfos>& PermissionCodeInfos::Keys()
{
    using T = PermissionCodeInfos;
    static const KeyTable<T> keys({ { "permissionCodeList", &T::permissionCodeList } }, KeyRecording::None);
    return keys;
}

// Same key and element type as PermissionItemListData, but this one is a request body and that one
// a reply body.
PROTOCOL_KEY_TABLE_METHODS(PermissionItemInfos)

const KeyTable<PermissionItemInfos>& PermissionItemInfos::Keys()
{
    using T = PermissionItemInfos;
    static const KeyTable<T> keys({ { "permissionItemList", &T::permissionItemList } }, KeyRecording::None);
    return keys;
}

} // namespace protocol
