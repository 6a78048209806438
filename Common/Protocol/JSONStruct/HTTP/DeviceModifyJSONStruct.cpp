/*
 * Ties the JSON keys of the device change, name, failure and existence bodies to the struct
 * members that hold their values. Each Keys() returns a table that pairs a key text with a pointer
 * to member, so one table serves every object of its type. The table is a function-local static:
 * the first call builds it, and later calls return a reference to the same constant object.
 * Wrapper bodies have a single entry that leads to a struct with a table of its own.
 */
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DeviceResponseData)

const KeyTable<DeviceResponseData>& DeviceResponseData::Keys()
{
    using T = DeviceResponseData;
    // The fields of the record are listed in DeviceQueryJSONStruct.cpp, so a key added to
    // DeviceResponse goes there, not here.
    static const KeyTable<T> keys({
        {"deviceResponse", &T::deviceResponse},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceBasicInfo)

const KeyTable<DeviceBasicInfo>& DeviceBasicInfo::Keys()
{
    using T = DeviceBasicInfo;
    // Only the quoted text appears in the JSON: renaming a member leaves the message as it is,
    // while changing a text alters it.
    static const KeyTable<T> keys({
        {"alias", &T::alias},
        {"addMode", &T::addMode},
        {"address", &T::address},
        {"port", &T::port},
        {"username", &T::username},
        {"password", &T::password},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceModificationReq)

const KeyTable<DeviceModificationReq>& DeviceModificationReq::Keys()
{
    using T = DeviceModificationReq;
    static const KeyTable<T> keys({
        {"deviceBasicInfo", &T::deviceBasicInfo},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceNameInfo)

const KeyTable<DeviceNameInfo>& DeviceNameInfo::Keys()
{
    using T = DeviceNameInfo;
    static const KeyTable<T> keys({
        {"alias", &T::alias},
        {"deviceCategory", &T::deviceCategory},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceFailure)

const KeyTable<DeviceFailure>& DeviceFailure::Keys()
{
    using T = DeviceFailure;
    static const KeyTable<T> keys({
        {"alias", &T::alias},
        {"guid", &T::guid},
        {"code", &T::code},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceExisted)

const KeyTable<DeviceExisted>& DeviceExisted::Keys()
{
    using T = DeviceExisted;
    // These keys are "ipAddress" and "loginPort", where DeviceBasicInfo has "address" and "port",
    // so entries cannot be copied between the two tables.
    static const KeyTable<T> keys({
        {"ipAddress", &T::ipAddress},
        {"loginPort", &T::loginPort},
        {"username", &T::username},
        {"password", &T::password},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceExistedResult)

const KeyTable<DeviceExistedResult>& DeviceExistedResult::Keys()
{
    using T = DeviceExistedResult;
    // loginID is -1 before parsing, so a login numbered 0 differs from the starting value.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"logined", &T::logined},
        {"loginID", &T::loginID},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceExistedResultData)

const KeyTable<DeviceExistedResultData>& DeviceExistedResultData::Keys()
{
    using T = DeviceExistedResultData;
    static const KeyTable<T> keys({
        {"deviceExistedResult", &T::deviceExistedResult},
    });
    return keys;
}

} // namespace protocol
