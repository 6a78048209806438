#pragma once

// The parameters of a high-temperature (two-colour pyrometer) device as the
// parameter dialog edits them, and the abstract way of reading and writing
// them, so that another path to the device can take the service's place.

#include <cstdint>
#include <string>

namespace clientframework {

// One device's parameters. Temperatures are in degrees Celsius, emissivity
// and slope as plain factors; the unit is 0 Celsius, 1 Fahrenheit,
// 2 Kelvin. The device range (the last two) is only read.
struct HighTempConfigParam {
    std::int32_t iColorMode = 0;
    float fEmissivity = 0.0F;
    float fTwoColorSlope = 0.0F;
    std::int32_t iTempUnit = 0;
    std::int32_t iReponseTime = 0; // milliseconds
    std::int32_t iTwoCsignalAttenuation = 0;
    float fUpperLimitAlarm = 0.0F;
    float fLowerLimitAlarm = 0.0F;
    float fAnalogSpanStartIO1 = 0.0F;
    float fAnalogSpanEndIO1 = 0.0F;
    std::int32_t iAnalogOutputModeIO1 = 0;
    float fAnalogSpanStartIO2 = 0.0F;
    float fAnalogSpanEndIO2 = 0.0F;
    std::int32_t iAnalogOutputModeIO2 = 0;
    float fUpperDeviceTemp = 0.0F;
    float fLowerDeviceTemp = 0.0F;
};

class CHighTempConfigBaseCotrl {
public:
    CHighTempConfigBaseCotrl() = default;
    CHighTempConfigBaseCotrl(const CHighTempConfigBaseCotrl&) = delete;
    CHighTempConfigBaseCotrl& operator=(const CHighTempConfigBaseCotrl&) = delete;
    virtual ~CHighTempConfigBaseCotrl() = default;

    // Both return false with the reason as the last error {module, code}.
    virtual bool getTempParam(HighTempConfigParam& out, std::string deviceId) = 0;
    virtual bool setTempParam(std::string deviceId, const HighTempConfigParam& in) = 0;
};

} // namespace clientframework
