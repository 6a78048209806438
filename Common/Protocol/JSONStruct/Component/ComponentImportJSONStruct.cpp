#include "Common/Protocol/JSONStruct/Component/ComponentImportJSONStruct.h"

namespace protocol {

const KeyTable<ResourceImport>& ResourceImport::Keys()
{
    using T = ResourceImport;
    static const KeyTable<T> keys(
        {
            {"type", &T::type},
            {"guidList", &T::guidList},
        });
    return keys;
}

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

const KeyTable<ImportGroupRequestData>& ImportGroupRequestData::Keys()
{
    using T = ImportGroupRequestData;
    static const KeyTable<T> keys(
        {
            {"groupGuid", &T::groupGuid},
            {"deviceImportList", &T::deviceImportList},
        });
    return keys;
}

const KeyTable<ResourceImportResult>& ResourceImportResult::Keys()
{
    using T = ResourceImportResult;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"elementGuid", &T::elementGuid},
            {"code", &T::code},
        });
    return keys;
}

const KeyTable<DeviceImportResult>& DeviceImportResult::Keys()
{
    using T = DeviceImportResult;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"code", &T::code},
            {"resourceImportResultList", &T::resourceImportResultList},
        });
    return keys;
}

const KeyTable<ImportGroupResponseData>& ImportGroupResponseData::Keys()
{
    using T = ImportGroupResponseData;
    static const KeyTable<T> keys(
        {
            {"deviceImportResultList", &T::deviceImportResultList},
        });
    return keys;
}

const KeyTable<QueryDeviceInfoCondition>& QueryDeviceInfoCondition::Keys()
{
    using T = QueryDeviceInfoCondition;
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

const KeyTable<GetDeviceInfoRequestData>& GetDeviceInfoRequestData::Keys()
{
    using T = GetDeviceInfoRequestData;
    static const KeyTable<T> keys(
        {
            {"queryDeviceInfoCondition", &T::queryDeviceInfoCondition},
        });
    return keys;
}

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

const KeyTable<DeviceInfo>& DeviceInfo::Keys()
{
    using T = DeviceInfo;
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
