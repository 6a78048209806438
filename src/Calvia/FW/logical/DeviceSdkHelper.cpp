#include "src/Calvia/FW/logical/DeviceSdkHelper.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <openssl/crypto.h>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Yostik/Yostik.h"
#include "platform/Zyr/Zyr.h"
#include "src/Calvia/FW/logical/DeviceLoginInfo.h"

namespace clientframework {

namespace {

// The device SDK's module of the last-error pair.
constexpr int kDeviceSdkModule = 50;

// The log-in byte and the request kind of the domain query, as the
// pass-through library expects them.
constexpr std::uint8_t kLoginThroughSdkPort = 2;
constexpr std::int32_t kDomainQueryKind = 2;
constexpr std::uint32_t kAnswerBufferSize = 102400;
constexpr const char* kRailwayPatrolDomain = "RailwayPatrol";

std::mutex g_credentialsMutex; // guards g_credentials
DeviceProbeCredentials g_credentials;

// Copies at most size - 1 bytes and zero-fills the rest of the field.
void copyField(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

struct ConnectSetting {
    int performance;
    unsigned int timeoutMs;
    unsigned int environment;
};
constexpr ConnectSetting kConnectSettings[] = {
    {0, 3000, 0},
    {1, 15000, 0},
    {2, 30000, 1},
};

} // namespace

bool initZirk()
{
    Zirk_Init();
    return true;
}

bool finiZirk()
{
    Zirk_Fini();
    return true;
}

DeviceProbeCredentials deviceProbeCredentials()
{
    std::lock_guard<std::mutex> lock(g_credentialsMutex);
    return g_credentials;
}

void setDeviceProbeCredentials(const DeviceProbeCredentials& credentials)
{
    std::lock_guard<std::mutex> lock(g_credentialsMutex);
    g_credentials = credentials;
}

bool isRailwayPatrolDevice(const LDEVICE_LOGIN_INFO& info)
{
    ZIRK_LOGIN_INFO login;
    copyField(login.address, sizeof(login.address), info.address.toStdString());

    ZYR_ADDRINFO* resolved = nullptr;
    if (Zyr_GetAddressInfo(login.address, nullptr, nullptr, &resolved) != 0) {
        return false;
    }
    Zyr_FreeAddressInfo(resolved);

    const DeviceProbeCredentials defaults = deviceProbeCredentials();
    const std::string user = info.userName.isEmpty() ? defaults.userName : info.userName.toStdString();
    const std::string password =
        info.password.isEmpty() ? defaults.defaultDevicePassword : info.password.toStdString();
    login.port = info.port;
    login.loginMode = kLoginThroughSdkPort;
    copyField(login.userName, sizeof(login.userName), user);
    copyField(login.password, sizeof(login.password), password);

    ZIRK_LOGIN_RESULT result;
    const int handle = Zirk_Login(&login, &result);
    // The record held the password; it leaves no copy on the stack (a plain
    // memset of a dead record may be dropped by the compiler).
    OPENSSL_cleanse(login.password, sizeof(login.password));
    if (handle == ZIRK_INVALID_HANDLE) {
        return false;
    }

    ZIRK_PASSTHROUGH_REQUEST request;
    request.requestUrl = "";
    request.condition = "";
    request.reserved = 0;
    request.kind = kDomainQueryKind;
    request.scope = "global";
    request.channel = "0";
    request.domain = "global";
    request.module = "DynamicCapability";
    request.command = "GetDomains";

    std::vector<char> answer(kAnswerBufferSize, '\0');
    ZIRK_PASSTHROUGH_REPLY reply;
    reply.answer = answer.data();
    reply.answerSize = kAnswerBufferSize;
    Zirk_PassThrough(handle, &request, &reply);
    Zirk_Logout(handle);

    // Read bounded by the buffer, whatever the library wrote.
    answer.back() = '\0';
    return std::strstr(answer.data(), kRailwayPatrolDomain) != nullptr;
}

bool setDeviceConnectTime(int networkPerformance)
{
    const ConnectSetting* setting = nullptr;
    for (const ConnectSetting& s : kConnectSettings) {
        if (s.performance == networkPerformance) {
            setting = &s;
        }
    }
    if (!setting) {
        return false;
    }
    if (MIXEP_SetConnectTime(setting->timeoutMs, 0) && MIXEP_SetNetworkEnvironment(setting->environment)) {
        return true;
    }
    Base::Error::SetLastError(kDeviceSdkModule, static_cast<int>(MIXEP_GetLastError()));
    return false;
}

} // namespace clientframework
