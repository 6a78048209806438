/*
 * Holds the key tables for arming devices: the reported states, the order and its results. Each of
 * the three has a list body that leads to an item type with its own table, as DeviceGuard leads to
 * Guard. No table here passes a KeyRecording argument, so list keys are recorded too, unlike those
 * of most group bodies. Each table is a static built on first use.
 */
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DeviceGuardState)

const KeyTable<DeviceGuardState>& DeviceGuardState::Keys()
{
    using T = DeviceGuardState;
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"name", &T::name},
        {"deviceCategory", &T::deviceCategory},
        {"autoGuard", &T::autoGuard},
        {"guard", &T::guard},
        {"code", &T::code},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceGuardStateListData)

const KeyTable<DeviceGuardStateListData>& DeviceGuardStateListData::Keys()
{
    using T = DeviceGuardStateListData;
    static const KeyTable<T> keys({
        {"deviceGuardStateList", &T::deviceGuardStateList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Guard)

const KeyTable<Guard>& Guard::Keys()
{
    using T = Guard;
    // Only the wanted arming is sent. "guard", the present state, has entries in the state and
    // result tables but none here.
    static const KeyTable<T> keys({
        {"deviceGuid", &T::deviceGuid},
        {"autoGuard", &T::autoGuard},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceGuard)

const KeyTable<DeviceGuard>& DeviceGuard::Keys()
{
    using T = DeviceGuard;
    static const KeyTable<T> keys({
        {"guardList", &T::guardList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GuardResult)

const KeyTable<GuardResult>& GuardResult::Keys()
{
    using T = GuardResult;
    // The keys are "deviceGuid" and "errorCode", where DeviceGuardState has "guid" and "code" for
    // its device and code.
    static const KeyTable<T> keys({
        {"deviceGuid", &T::deviceGuid},
        {"guard", &T::guard},
        {"errorCode", &T::errorCode},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GuardResultListData)

const KeyTable<GuardResultListData>& GuardResultListData::Keys()
{
    using T = GuardResultListData;
    static const KeyTable<T> keys({
        {"guardResultList", &T::guardResultList},
    });
    return keys;
}

} // namespace protocol
