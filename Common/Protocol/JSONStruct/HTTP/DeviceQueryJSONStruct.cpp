/*
 * Supplies the key tables for asking the service about devices and for the records it sends back.
 * The tables nest as the bodies do: the list data leads to DeviceResponse, which leads to one
 * LoginFailParam and a list of Channel. Each table is a static built on the first call of its
 * Keys(), so the pairs are set up once per type and not once per device parsed. An entry holds a
 * key and a pointer to member, never the data of an object.
 */
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DeviceQueryCondition)

const KeyTable<DeviceQueryCondition>& DeviceQueryCondition::Keys()
{
    using T = DeviceQueryCondition;
    // No KeyRecording argument is given, so the three filter lists are recorded like "queryType",
    // unlike the lists of the group query conditions.
    static const KeyTable<T> keys({
        {"queryType", &T::queryType},
        {"deviceCategoryFilterList", &T::deviceCategoryFilterList},
        {"deviceFieldFilterList", &T::deviceFieldFilterList},
        {"resourceFieldFilterList", &T::resourceFieldFilterList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Channel)

const KeyTable<Channel>& Channel::Keys()
{
    using T = Channel;
    // A channel uses "online" where DeviceResponse uses "isOnline"; the two keys are not
    // interchangeable.
    static const KeyTable<T> keys({
        {"type", &T::type},
        {"guid", &T::guid},
        {"name", &T::name},
        {"no", &T::no},
        {"enable", &T::enable},
        {"online", &T::online},
        {"enablePicture", &T::enablePicture},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(LoginFailParam)

const KeyTable<LoginFailParam>& LoginFailParam::Keys()
{
    using T = LoginFailParam;
    static const KeyTable<T> keys({
        {"lock", &T::lock},
        {"retryTimes", &T::retryTimes},
        {"lockTime", &T::lockTime},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceResponse)

const KeyTable<DeviceResponse>& DeviceResponse::Keys()
{
    using T = DeviceResponse;
    // The 33 entries match the 33 members of the struct. A new member needs an entry here too,
    // since the table is what connects it with its key. The nested "loginFailParam" and
    // "channelList" take one entry each, and their inner keys stay in their own tables.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"alias", &T::alias},
        {"deviceCategory", &T::deviceCategory},
        {"deviceType", &T::deviceType},
        {"deviceClass", &T::deviceClass},
        {"addMode", &T::addMode},
        {"address", &T::address},
        {"port", &T::port},
        {"username", &T::username},
        {"password", &T::password},
        {"serialNo", &T::serialNo},
        {"isOnline", &T::isOnline},
        {"code", &T::code},
        {"loginIp", &T::loginIp},
        {"loginPort", &T::loginPort},
        {"loginFailParam", &T::loginFailParam},
        {"startChanNo", &T::startChanNo},
        {"startDChanNo", &T::startDChanNo},
        {"startTalkDChan", &T::startTalkDChan},
        {"audioChanNum", &T::audioChanNum},
        {"encodeType", &T::encodeType},
        {"softwareVersion", &T::softwareVersion},
        {"support", &T::support},
        {"support1", &T::support1},
        {"support2", &T::support2},
        {"support4", &T::support4},
        {"multiStreamProto", &T::multiStreamProto},
        {"encryptLevel", &T::encryptLevel},
        {"sdkLoginMode", &T::sdkLoginMode},
        {"channelList", &T::channelList},
        {"deviceTypeEx", &T::deviceTypeEx},
        {"comConnParam", &T::comConnParam},
        {"realTimeThermalType", &T::realTimeThermalType},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceResponseListData)

const KeyTable<DeviceResponseListData>& DeviceResponseListData::Keys()
{
    using T = DeviceResponseListData;
    // Even a list of one device sits under this key; the single-device body uses "deviceResponse"
    // instead, with an object and not an array.
    static const KeyTable<T> keys({
        {"deviceResponseList", &T::deviceResponseList},
    });
    return keys;
}

} // namespace protocol
