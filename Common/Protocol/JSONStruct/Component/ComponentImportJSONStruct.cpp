/*
 * Describes the JSON form of importing devices into a group and of querying device information.
 * Both exchanges are nested, and a struct's table covers one level: a list row names the list, and
 * the element type's own Keys() names what lies inside. Keys() hands out one shared table per
 * struct, built on first use. Adding a member to the header therefore has no effect on the table
 * until a row is added here.
 */
#include "Common/Protocol/JSONStruct/Component/ComponentImportJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(ResourceImport)

const KeyTable<ResourceImport>& ResourceImport::Keys()
{
    using T = ResourceImport;
    // guidList holds plain texts and needs no element table: {"type": 2, "guidList": ["a", "b"]}
    // is fully described by these two rows.
    static const KeyTable<T> keys(
        {
            {"type", &T::type},
            {"guidList", &T::guidList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceImport)

const KeyTable<DeviceImport>& DeviceImport::Keys()
{
    using T = DeviceImport;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"resourceImportList", &T::resourceImportList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ImportGroupRequestData)

const KeyTable<ImportGroupRequestData>& ImportGroupRequestData::Keys()
{
    using T = ImportGroupRequestData;
    // First of three levels: deviceImportList leads to DeviceImport::Keys(), whose
    // resourceImportList leads to ResourceImport::Keys(). A key placed at the wrong level would
    // describe a different message.
    static const KeyTable<T> keys(
        {
            {"groupGuid", &T::groupGuid},
            {"deviceImportList", &T::deviceImportList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ResourceImportResult)

const KeyTable<ResourceImportResult>& ResourceImportResult::Keys()
{
    using T = ResourceImportResult;
    // Two identifiers are returned, so keep their rows apart: swapping the member pointers would
    // still compile, as both members are std::string.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"elementGuid", &T::elementGuid},
            {"code", &T::code},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceImportResult)

const KeyTable<DeviceImportResult>& DeviceImportResult::Keys()
{
    using T = DeviceImportResult;
    // Codes exist at two levels: this "code" is for the device, while entries in
    // resourceImportResultList bring their own.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"code", &T::code},
            {"resourceImportResultList", &T::resourceImportResultList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ImportGroupResponseData)

const KeyTable<ImportGroupResponseData>& ImportGroupResponseData::Keys()
{
    using T = ImportGroupResponseData;
    static const KeyTable<T> keys(
        {
            {"deviceImportResultList", &T::deviceImportResultList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(QueryDeviceInfoCondition)

const KeyTable<QueryDeviceInfoCondition>& QueryDeviceInfoCondition::Keys()
{
    using T = QueryDeviceInfoCondition;
    // The texts "deivceCategoryList", "devAddtionalFieldList" and "resAddtionalFieldList" are the
    // wire format, so changing their spelling breaks the match with the hosts. Renaming a C++
    // member only requires its pointer here to follow.
    static const KeyTable<T> keys(
        {
            {"deivceCategoryList", &T::deivceCategoryList},
            {"guidList", &T::guidList},
            {"resourceType", &T::resourceType},
            {"devAddtionalFieldList", &T::devAddtionalFieldList},
            {"resAddtionalFieldList", &T::resAddtionalFieldList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GetDeviceInfoRequestData)

const KeyTable<GetDeviceInfoRequestData>& GetDeviceInfoRequestData::Keys()
{
    using T = GetDeviceInfoRequestData;
    // A single nested object and not a list: the query sits one level down, as in
    // {"queryDeviceInfoCondition": {"resourceType": 1}}.
    static const KeyTable<T> keys(
        {
            {"queryDeviceInfoCondition", &T::queryDeviceInfoCondition},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DevResource)

const KeyTable<DevResource>& DevResource::Keys()
{
    using T = DevResource;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"type", &T::type},
            {"subtype", &T::subtype},
            {"no", &T::no},
            {"enable", &T::enable},
            {"online", &T::online},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceInfo)

const KeyTable<DeviceInfo>& DeviceInfo::Keys()
{
    using T = DeviceInfo;
    // "guid" occurs here and in DevResource::Keys(); the nesting keeps them apart, the outer one
    // for the device and the inner ones for its resources.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"name", &T::name},
            {"ip", &T::ip},
            {"serialNo", &T::serialNo},
            {"devResourceList", &T::devResourceList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GetDeviceInfoResponseData)

const KeyTable<GetDeviceInfoResponseData>& GetDeviceInfoResponseData::Keys()
{
    using T = GetDeviceInfoResponseData;
    static const KeyTable<T> keys(
        {
            {"deviceInfoList", &T::deviceInfoList},
        });
    return keys;
}

} // namespace protocol
