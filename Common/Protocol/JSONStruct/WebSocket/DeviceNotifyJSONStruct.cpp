#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"

namespace protocol {

const KeyTable<DeviceAddedNotifyData>& DeviceAddedNotifyData::Keys()
{
    using T = DeviceAddedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"alias", &T::alias},
            {"addMode", &T::addMode},
            {"address", &T::address},
            {"port", &T::port},
            {"deviceInfo", &T::deviceInfo},
            {"username", &T::username},
            {"password", &T::password},
        });
    return keys;
}

const KeyTable<DeviceRemovedNotifyData>& DeviceRemovedNotifyData::Keys()
{
    using T = DeviceRemovedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
        });
    return keys;
}

const KeyTable<DeviceModifiedNotifyData>& DeviceModifiedNotifyData::Keys()
{
    using T = DeviceModifiedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"alias", &T::alias},
            {"addMode", &T::addMode},
            {"address", &T::address},
            {"port", &T::port},
            {"deviceInfo", &T::deviceInfo},
            {"username", &T::username},
            {"password", &T::password},
            {"encryptLevel", &T::encryptLevel},
            {"connectParamChanged", &T::connectParamChanged},
        });
    return keys;
}

const KeyTable<DeviceLoginNotifyData>& DeviceLoginNotifyData::Keys()
{
    using T = DeviceLoginNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceCategory", &T::deviceCategory},
            {"serailNo", &T::serailNo},
            {"loginIp", &T::loginIp},
            {"loginPort", &T::loginPort},
            {"encryptLevel", &T::encryptLevel},
            {"loginID", &T::loginID},
            {"deviceTypeEx", &T::deviceTypeEx},
            {"realTimeThermalType", &T::realTimeThermalType},
        });
    return keys;
}

const KeyTable<DeviceLoginFailedNotifyData>& DeviceLoginFailedNotifyData::Keys()
{
    using T = DeviceLoginFailedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"code", &T::code},
            {"loginIp", &T::loginIp},
            {"lock", &T::lock},
            {"retryTimes", &T::retryTimes},
            {"lockTime", &T::lockTime},
        });
    return keys;
}

const KeyTable<DeviceLogoutNotifyData>& DeviceLogoutNotifyData::Keys()
{
    using T = DeviceLogoutNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
        });
    return keys;
}

const KeyTable<ElementRefreshNotifyData>& ElementRefreshNotifyData::Keys()
{
    using T = ElementRefreshNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
        });
    return keys;
}

const KeyTable<ElementRefreshFailedNotifyData>& ElementRefreshFailedNotifyData::Keys()
{
    using T = ElementRefreshFailedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"error", &T::error},
        });
    return keys;
}

const KeyTable<ChannelAddedNotifyData>& ChannelAddedNotifyData::Keys()
{
    using T = ChannelAddedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
        });
    return keys;
}

const KeyTable<ChannelRemovedNotifyData>& ChannelRemovedNotifyData::Keys()
{
    using T = ChannelRemovedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
        });
    return keys;
}

const KeyTable<ChannelNameChangedNotifyData>& ChannelNameChangedNotifyData::Keys()
{
    using T = ChannelNameChangedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
            {"name", &T::name},
        });
    return keys;
}

const KeyTable<ChannelOnlineStateNotifyData>& ChannelOnlineStateNotifyData::Keys()
{
    using T = ChannelOnlineStateNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
            {"online", &T::online},
        });
    return keys;
}

const KeyTable<ChannelEnableStateNotifyData>& ChannelEnableStateNotifyData::Keys()
{
    using T = ChannelEnableStateNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid ", &T::deviceGuid},
            {"enable", &T::enable},
        });
    return keys;
}

const KeyTable<ChannelNoChangedNotifyData>& ChannelNoChangedNotifyData::Keys()
{
    using T = ChannelNoChangedNotifyData;
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
            {"no", &T::no},
        });
    return keys;
}

} // namespace protocol
