#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"

#include "platform/Base/Error.h"
#include "platform/Pellox/ThermometryModeCap.h"

namespace clientframework {

namespace {
// The module of the device SDK's and capability library's errors.
constexpr int kDeviceSdkModule = 50;
} // namespace

CHighTempConfigDevCotrl& CHighTempConfigDevCotrl::Instance()
{
    static CHighTempConfigDevCotrl instance;
    return instance;
}

bool CHighTempConfigDevCotrl::getThermometryModeCap(long userId, int channel, unsigned char& mode)
{
    Pellox::ThermometryModeCap cap { std::string() };
    unsigned int status = 0;
    if (!Pellox::ThermometryModeCap::GetThermalCapability(cap, status, userId, channel)) {
        Base::Error::SetLastError(kDeviceSdkModule, static_cast<int>(status));
        return false;
    }
    if (cap.SupportsNormalMode())
        mode = 0;
    if (cap.SupportsExpertMode())
        mode = 1;
    return true;
}

} // namespace clientframework
