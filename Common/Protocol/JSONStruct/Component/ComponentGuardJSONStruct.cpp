/*
 * Ties the JSON keys of the arming and capture messages to struct members. A block pairs the
 * methods macro with a hand-written Keys() that returns the table of that struct. List bodies name
 * just their list, and the element struct has its own table, so a nested message is described
 * level by level. The tables pass no KeyRecording argument and so take the default, in line with
 * the header's rule that found keys are recorded.
 */
#include "Common/Protocol/JSONStruct/Component/ComponentGuardJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DevGuard)

const KeyTable<DevGuard>& DevGuard::Keys()
{
    using T = DevGuard;
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // lives until the program ends, so returning a reference is valid. It also avoids depending on
    // the initialisation order of globals in other source files.
    static const KeyTable<T> keys(
        {
            {"deviceGuid", &T::deviceGuid},
            {"autoGuard", &T::autoGuard},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceGuardRequestData)

const KeyTable<DeviceGuardRequestData>& DeviceGuardRequestData::Keys()
{
    using T = DeviceGuardRequestData;
    // For {"devGuardList": [{"deviceGuid": "a", "autoGuard": true}]} this table holds the outer
    // key; the two inner keys stand in DevGuard::Keys().
    static const KeyTable<T> keys(
        {
            {"devGuardList", &T::devGuardList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GuardResp)

const KeyTable<GuardResp>& GuardResp::Keys()
{
    using T = GuardResp;
    // The state key is "onGuard" here but "guard" in GuardDevice, so rows cannot be copied between
    // the two tables.
    static const KeyTable<T> keys(
        {
            {"deviceGuid", &T::deviceGuid},
            {"onGuard", &T::onGuard},
            {"errorCode", &T::errorCode},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceGuardResponseData)

const KeyTable<DeviceGuardResponseData>& DeviceGuardResponseData::Keys()
{
    using T = DeviceGuardResponseData;
    static const KeyTable<T> keys(
        {
            {"guardRespList", &T::guardRespList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GuardDevice)

const KeyTable<GuardDevice>& GuardDevice::Keys()
{
    using T = GuardDevice;
    static const KeyTable<T> keys(
        {
            {"deviceGuid", &T::deviceGuid},
            {"deviceName", &T::deviceName},
            {"deviceCategory", &T::deviceCategory},
            {"autoGuard", &T::autoGuard},
            {"guard", &T::guard},
            {"errorCode", &T::errorCode},
            {"componentId", &T::componentId},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GetGuardDevicesResponseData)

const KeyTable<GetGuardDevicesResponseData>& GetGuardDevicesResponseData::Keys()
{
    using T = GetGuardDevicesResponseData;
    static const KeyTable<T> keys(
        {
            {"guardDeviceList", &T::guardDeviceList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CameraCaptureRequestData)

const KeyTable<CameraCaptureRequestData>& CameraCaptureRequestData::Keys()
{
    using T = CameraCaptureRequestData;
    static const KeyTable<T> keys(
        {
            {"cameraGuid", &T::cameraGuid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CameraCaptureResponseData)

const KeyTable<CameraCaptureResponseData>& CameraCaptureResponseData::Keys()
{
    using T = CameraCaptureResponseData;
    static const KeyTable<T> keys(
        {
            {"pictureUrl", &T::pictureUrl},
        });
    return keys;
}

} // namespace protocol
