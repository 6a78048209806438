/*
 * Maps the JSON keys of the device, element refresh and channel pushes to members of their
 * structs. Every Keys method follows one pattern: a function-local static table is built on the
 * first call, and later calls return a reference to that same object. C++ runs such an
 * initialisation once even if threads make the first call together, and the reference stays valid
 * until the statics are destroyed at program exit. The tables are constant and independent of each
 * other, so changing one push leaves the others alone.
 */
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DeviceAddedNotifyData)

const KeyTable<DeviceAddedNotifyData>& DeviceAddedNotifyData::Keys()
{
    using T = DeviceAddedNotifyData;
    // Each entry pairs a key as it is spelled in the JSON with a pointer to the member for its
    // value. The pointer carries the member's type, so an int and a string can stand in the same
    // list. A new field needs both a member in the struct and an entry here.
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

PROTOCOL_KEY_TABLE_METHODS(DeviceRemovedNotifyData)

const KeyTable<DeviceRemovedNotifyData>& DeviceRemovedNotifyData::Keys()
{
    using T = DeviceRemovedNotifyData;
    // The guid is the only key, so details of the removed device must come from what the receiver
    // already holds.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceModifiedNotifyData)

const KeyTable<DeviceModifiedNotifyData>& DeviceModifiedNotifyData::Keys()
{
    using T = DeviceModifiedNotifyData;
    // Holds the eight keys of the added push and two more, encryptLevel and connectParamChanged.
    // The tables are separate, so a key common to both pushes has to be changed in both.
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

PROTOCOL_KEY_TABLE_METHODS(DeviceLoginNotifyData)

const KeyTable<DeviceLoginNotifyData>& DeviceLoginNotifyData::Keys()
{
    using T = DeviceLoginNotifyData;
    // Address and port are keyed loginIp and loginPort here, while the added and modified pushes
    // use address and port. The two spellings are not interchangeable.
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

PROTOCOL_KEY_TABLE_METHODS(DeviceLoginFailedNotifyData)

const KeyTable<DeviceLoginFailedNotifyData>& DeviceLoginFailedNotifyData::Keys()
{
    using T = DeviceLoginFailedNotifyData;
    // The keys guid and loginIp are shared with the successful login; the rest describe the
    // failure. There is no port entry.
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

PROTOCOL_KEY_TABLE_METHODS(DeviceLogoutNotifyData)

const KeyTable<DeviceLogoutNotifyData>& DeviceLogoutNotifyData::Keys()
{
    using T = DeviceLogoutNotifyData;
    // Only the device is named; no reason for the logout has an entry.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementRefreshNotifyData)

const KeyTable<ElementRefreshNotifyData>& ElementRefreshNotifyData::Keys()
{
    using T = ElementRefreshNotifyData;
    // The element stands alone here, without the groupGuid that the element pushes of a group
    // carry.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementRefreshFailedNotifyData)

const KeyTable<ElementRefreshFailedNotifyData>& ElementRefreshFailedNotifyData::Keys()
{
    using T = ElementRefreshFailedNotifyData;
    // The same guid key as in the successful refresh, with the error text added.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"error", &T::error},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelAddedNotifyData)

const KeyTable<ChannelAddedNotifyData>& ChannelAddedNotifyData::Keys()
{
    using T = ChannelAddedNotifyData;
    // The guid is the channel's own and deviceGuid names the device it belongs to.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelRemovedNotifyData)

const KeyTable<ChannelRemovedNotifyData>& ChannelRemovedNotifyData::Keys()
{
    using T = ChannelRemovedNotifyData;
    // Has the same keys as the added push, so the two can be told apart by type name but not by
    // their content.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelNameChangedNotifyData)

const KeyTable<ChannelNameChangedNotifyData>& ChannelNameChangedNotifyData::Keys()
{
    using T = ChannelNameChangedNotifyData;
    // Carries the new name only; the previous one has no entry.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
            {"name", &T::name},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelOnlineStateNotifyData)

const KeyTable<ChannelOnlineStateNotifyData>& ChannelOnlineStateNotifyData::Keys()
{
    using T = ChannelOnlineStateNotifyData;
    // The flag holds the state itself, so one push type serves both going online and going
    // offline.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
            {"online", &T::online},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelEnableStateNotifyData)

const KeyTable<ChannelEnableStateNotifyData>& ChannelEnableStateNotifyData::Keys()
{
    using T = ChannelEnableStateNotifyData;
    // The blank at the end of the device key is part of the key. Without it the text would no
    // longer equal the key that the service sends, while the other channel pushes use the key
    // without a blank.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid ", &T::deviceGuid},
            {"enable", &T::enable},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelNoChangedNotifyData)

const KeyTable<ChannelNoChangedNotifyData>& ChannelNoChangedNotifyData::Keys()
{
    using T = ChannelNoChangedNotifyData;
    // The number is keyed no, and the channel is still identified by its guid.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
            {"no", &T::no},
        });
    return keys;
}

} // namespace protocol
