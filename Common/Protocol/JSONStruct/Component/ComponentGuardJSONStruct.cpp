#include "Common/Protocol/JSONStruct/Component/ComponentGuardJSONStruct.h"

namespace protocol {

const KeyTable<DevGuard>& DevGuard::Keys()
{
    using T = DevGuard;
    static const KeyTable<T> keys(
        {
            {"deviceGuid", &T::deviceGuid},
            {"autoGuard", &T::autoGuard},
        });
    return keys;
}

const KeyTable<DeviceGuardRequestData>& DeviceGuardRequestData::Keys()
{
    using T = DeviceGuardRequestData;
    static const KeyTable<T> keys(
        {
            {"devGuardList", &T::devGuardList},
        });
    return keys;
}

const KeyTable<GuardResp>& GuardResp::Keys()
{
    using T = GuardResp;
    static const KeyTable<T> keys(
        {
            {"deviceGuid", &T::deviceGuid},
            {"onGuard", &T::onGuard},
            {"errorCode", &T::errorCode},
        });
    return keys;
}

const KeyTable<DeviceGuardResponseData>& DeviceGuardResponseData::Keys()
{
    using T = DeviceGuardResponseData;
    static const KeyTable<T> keys(
        {
            {"guardRespList", &T::guardRespList},
        });
    return keys;
}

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

const KeyTable<GetGuardDevicesResponseData>& GetGuardDevicesResponseData::Keys()
{
    using T = GetGuardDevicesResponseData;
    static const KeyTable<T> keys(
        {
            {"guardDeviceList", &T::guardDeviceList},
        });
    return keys;
}

const KeyTable<CameraCaptureRequestData>& CameraCaptureRequestData::Keys()
{
    using T = CameraCaptureRequestData;
    static const KeyTable<T> keys(
        {
            {"cameraGuid", &T::cameraGuid},
        });
    return keys;
}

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
