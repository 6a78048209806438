/*
 * Maps the alarm output bodies to JSON and checks the one order among them. The list, attribute
 * and status replies each sit in a wrapper struct whose single key names the object inside.
 * AlarmOutputControl is the inbound body, and its Validate belongs after a parse, because it asks
 * whether a key was found and not what it holds.
 */
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputParam)

const KeyTable<AlarmOutputParam>& AlarmOutputParam::Keys()
{
    using T = AlarmOutputParam;
    static const KeyTable<T> keys({
        {"id", &T::id},
        {"guid", &T::guid},
        {"name", &T::name},
        {"state", &T::state},
        {"deviceGuid", &T::deviceGuid},
        {"deviceIp", &T::deviceIp},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputInfo)

const KeyTable<AlarmOutputInfo>& AlarmOutputInfo::Keys()
{
    using T = AlarmOutputInfo;
    static const KeyTable<T> keys({
        {"alarmOutputParamList", &T::alarmOutputParamList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputInfoData)

const KeyTable<AlarmOutputInfoData>& AlarmOutputInfoData::Keys()
{
    using T = AlarmOutputInfoData;
    static const KeyTable<T> keys({
        {"alarmOutputInfo", &T::alarmOutputInfo},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputControl)

const KeyTable<AlarmOutputControl>& AlarmOutputControl::Keys()
{
    using T = AlarmOutputControl;
    // The body says only on or off. It has no field for the output it is meant for, so that has to
    // reach the receiver by another way.
    static const KeyTable<T> keys({
        {"enable", &T::enable},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputAttr)

const KeyTable<AlarmOutputAttr>& AlarmOutputAttr::Keys()
{
    using T = AlarmOutputAttr;
    static const KeyTable<T> keys({
        {"name", &T::name},
        {"no", &T::no},
        {"online", &T::online},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputAttrData)

const KeyTable<AlarmOutputAttrData>& AlarmOutputAttrData::Keys()
{
    using T = AlarmOutputAttrData;
    static const KeyTable<T> keys({
        {"alarmOutputAttr", &T::alarmOutputAttr},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputStatusRsp)

const KeyTable<AlarmOutputStatusRsp>& AlarmOutputStatusRsp::Keys()
{
    using T = AlarmOutputStatusRsp;
    // status is text, whereas the state of an output in the list is a bool; the two are not
    // interchangeable.
    static const KeyTable<T> keys({
        {"status", &T::status},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AlarmOutputStatusRspData)

const KeyTable<AlarmOutputStatusRspData>& AlarmOutputStatusRspData::Keys()
{
    using T = AlarmOutputStatusRspData;
    static const KeyTable<T> keys({
        {"alarmOutputStatusRsp", &T::alarmOutputStatusRsp},
    });
    return keys;
}

// enable starts as false, so without this check an order that left the key out would look the same
// as one to switch the output off. The name passed to the check must stay equal to the key in the
// table above.
bool AlarmOutputControl::Validate(std::string& error) const
{
    // Drops any text the caller's string still holds from an earlier check.
    error.clear();
    // The value plays no part: only whether the sender said it.
    return CheckFieldExist(error, *this, "enable", true);
}

} // namespace protocol
