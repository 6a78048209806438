#include "platform/Dravex/Dravex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/SimSite/Site.h"

namespace {

thread_local unsigned int t_lastError = MIXEP_NOERROR;

std::mutex g_mutex; // guards g_initCount, g_settings, g_nextHandle and g_downloads
int g_initCount = 0;
MIXEP_SETTINGS_FOR_TESTING g_settings; // startCount is filled when read
int g_nextHandle = 1;

struct Download {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string behaviour;
    int polls = 0;
};
std::map<int, Download> g_downloads;

bool g_capturing = false; // guarded by g_mutex, as are the two below
int g_nextBroadcastHandle = 1;
std::map<int, int> g_broadcastMembers; // handle -> login handle

int fail(unsigned int error)
{
    t_lastError = error;
    return 0;
}

void put8(std::uint8_t* rec, std::size_t off, int v) { rec[off] = static_cast<std::uint8_t>(v); }
void put16(std::uint8_t* rec, std::size_t off, int v)
{
    const std::uint16_t x = static_cast<std::uint16_t>(v);
    std::memcpy(rec + off, &x, 2);
}
void put32(std::uint8_t* rec, std::size_t off, std::int32_t v) { std::memcpy(rec + off, &v, 4); }
void putF(std::uint8_t* rec, std::size_t off, float v) { std::memcpy(rec + off, &v, 4); }
void putText(std::uint8_t* rec, std::size_t off, std::size_t width, const std::string& text)
{
    std::memset(rec + off, 0, width);
    std::memcpy(rec + off, text.data(), std::min(width, text.size()));
}

// Looks the login handle up; fails with the last error set when the device is
// unknown or offline.
bool findDevice(int userId, simsite::Site::DeviceRef& ref)
{
    ref = simsite::Site::instance().deviceByLoginHandle(userId);
    if (!ref) {
        t_lastError = MIXEP_USER_NOT_EXIST;
        return false;
    }
    if (!ref->online) {
        t_lastError = MIXEP_NETWORK_FAIL_CONNECT;
        return false;
    }
    return true;
}

// As findDevice, and the device must be online now (the timeline applied).
bool findOnlineDevice(int userId, simsite::Site::DeviceRef& ref)
{
    if (!findDevice(userId, ref))
        return false;
    if (!simsite::Site::instance().isOnline(*ref.device)) {
        t_lastError = MIXEP_NETWORK_FAIL_CONNECT;
        return false;
    }
    return true;
}

const simsite::Channel* thermalChannel(const simsite::Device& device, int channel)
{
    const simsite::Channel* ch = device.channel(channel);
    return ch && ch->kind == "thermal" ? ch : nullptr;
}

void buildBasicParams(std::uint8_t* rec, const simsite::BasicParams& b)
{
    std::memset(rec, 0, MIXEP_BASICPARAM_SIZE);
    put32(rec, 0, MIXEP_BASICPARAM_SIZE);
    put8(rec, 7, b.rangeIndex);
    put8(rec, 8, b.temperatureUnit);
    putF(rec, 12, b.emissivity);
    put8(rec, 16, b.distanceUnit);
    put8(rec, 17, b.humidity);
    put8(rec, 20, b.colorType);
    put32(rec, 24, b.highTemperature);
    put32(rec, 28, b.lowTemperature);
    put32(rec, 40, b.environment);
    put32(rec, 44, b.correction);
    put8(rec, 48, (b.streamOverlay ? 1 : 0) | (b.pictureOverlay ? 2 : 0) | (b.emissivityCorrection ? 4 : 0));
    put8(rec, 49, b.reflectiveEnabled ? 1 : 0);
    put16(rec, 50, b.distance);
    putF(rec, 52, b.reflective);
    putF(rec, 56, b.alert);
    putF(rec, 60, b.alarm);
    putF(rec, 64, b.scale);
    putF(rec, 68, b.offset);
    put8(rec, 72, b.showMax ? 1 : 0);
    put8(rec, 73, b.showMin ? 1 : 0);
    put8(rec, 74, b.showAverage ? 1 : 0);
}

void buildMode(std::uint8_t* rec, int roiMode)
{
    std::memset(rec, 0, MIXEP_MODE_SIZE);
    put32(rec, 0, MIXEP_MODE_SIZE);
    static const int a[4] = {0, 1, 0, 0};
    static const int b[4] = {0, 0, 2, 1};
    if (roiMode >= 0 && roiMode < 4) {
        put8(rec, 4, a[roiMode]);
        put8(rec, 5, b[roiMode]);
    }
}

void buildRules(std::uint8_t* rec, const std::vector<simsite::Rule>& rules)
{
    std::memset(rec, 0, MIXEP_RULES_SIZE);
    put32(rec, 0, MIXEP_RULES_SIZE);
    for (const simsite::Rule& r : rules) {
        if (r.id < 1 || r.id > static_cast<int>(MIXEP_RULE_COUNT))
            continue;
        std::uint8_t* e = rec + 8 + static_cast<std::size_t>(r.id - 1) * MIXEP_RULE_ENTRY_SIZE;
        put8(e, 0, r.enabled ? 1 : 0);
        put8(e, 1, r.id);
        put16(e, 2, r.distance);
        putF(e, 4, r.emissivity);
        put8(e, 8, r.distanceUnit);
        put8(e, 11, r.reflectiveEnabled ? 1 : 0);
        putF(e, 12, r.reflective);
        putText(e, 16, 32, r.name);
        put8(e, 111, r.type);
        if (r.type == 0 && !r.points.empty()) {
            putF(e, 112, static_cast<float>(r.points[0].x));
            putF(e, 116, static_cast<float>(r.points[0].y));
        }
        const std::size_t n = std::min<std::size_t>(r.points.size(), 10);
        put32(e, 120, static_cast<std::int32_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            putF(e, 124 + 8 * i, static_cast<float>(r.points[i].x));
            putF(e, 128 + 8 * i, static_cast<float>(r.points[i].y));
        }
    }
}

} // namespace

int MIXEP_Init()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_initCount;
    return 1;
}

int MIXEP_Cleanup()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_initCount > 0 && --g_initCount == 0) {
        g_downloads.clear();
        g_settings = MIXEP_SETTINGS_FOR_TESTING();
        g_capturing = false;
        g_broadcastMembers.clear();
    }
    return 1;
}

unsigned int MIXEP_GetLastError() { return t_lastError; }

int MIXEP_SetConnectTime(unsigned int waitTimeMs, unsigned int tryTimes)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_initCount == 0)
        return fail(MIXEP_NOINIT);
    if (waitTimeMs == 0)
        return fail(MIXEP_PARAMETER_ERROR);
    g_settings.connectTimeMs = waitTimeMs;
    g_settings.connectTryTimes = tryTimes;
    return 1;
}

int MIXEP_SetNetworkEnvironment(unsigned int environment)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_initCount == 0)
        return fail(MIXEP_NOINIT);
    if (environment > 1)
        return fail(MIXEP_PARAMETER_ERROR);
    g_settings.networkEnvironment = environment;
    return 1;
}

MIXEP_SETTINGS_FOR_TESTING MIXEP_GetSettingsForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MIXEP_SETTINGS_FOR_TESTING s = g_settings;
    s.startCount = g_initCount;
    return s;
}

int MIXEP_GetDVRConfig(int userId, unsigned int command, int channel, void* out, unsigned int outSize,
                       unsigned int* returned)
{
    simsite::Site::DeviceRef dev;
    if (!findDevice(userId, dev))
        return 0;
    if (!out)
        return fail(MIXEP_PARAMETER_ERROR);
    auto* rec = static_cast<std::uint8_t*>(out);
    switch (command) {
    case MIXEP_GET_DEVICECFG:
        if (outSize < MIXEP_DEVICECFG_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        std::memset(rec, 0, MIXEP_DEVICECFG_SIZE);
        put32(rec, 0, MIXEP_DEVICECFG_SIZE);
        putText(rec, 4, 32, dev->id);
        putText(rec, 44, 48, dev->ident);
        putText(rec, 92, 48, dev->serial);
        putText(rec, 140, 40, dev->model);
        if (returned)
            *returned = MIXEP_DEVICECFG_SIZE;
        break;
    case MIXEP_GET_AGC_CFG: {
        const simsite::Channel* ch = thermalChannel(*dev.device, channel);
        if (!ch)
            return fail(MIXEP_PARAMETER_ERROR);
        if (outSize < MIXEP_AGC_CFG_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        std::memset(rec, 0, MIXEP_AGC_CFG_SIZE);
        put32(rec, 0, MIXEP_AGC_CFG_SIZE);
        put8(rec, 151, ch->agc.mode);
        if (returned)
            *returned = MIXEP_AGC_CFG_SIZE;
        break;
    }
    default:
        return fail(MIXEP_NOSUPPORT);
    }
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_GetSTDConfig(int userId, unsigned int command, MIXEP_STD_CONFIG* request)
{
    simsite::Site::DeviceRef dev;
    if (!findDevice(userId, dev))
        return 0;
    if (!request || !request->condBuffer || request->condSize < 4 || !request->outBuffer)
        return fail(MIXEP_PARAMETER_ERROR);
    std::int32_t channel = 0;
    std::memcpy(&channel, request->condBuffer, 4);
    int preset = 0;
    if (command == MIXEP_GET_THERMOMETRY_RULES) {
        // Channel and preset: {size 72, channel, 16-bit preset}.
        if (request->condSize < MIXEP_PRESET_COND_SIZE)
            return fail(MIXEP_PARAMETER_ERROR);
        const auto* cond = static_cast<const std::uint8_t*>(request->condBuffer);
        std::memcpy(&channel, cond + 4, 4);
        std::uint16_t p = 0;
        std::memcpy(&p, cond + 8, 2);
        preset = p;
    }
    const simsite::Channel* ch = thermalChannel(*dev.device, channel);
    if (!ch)
        return fail(MIXEP_PARAMETER_ERROR);
    auto* rec = static_cast<std::uint8_t*>(request->outBuffer);
    switch (command) {
    case MIXEP_GET_THERMOMETRY_BASICPARAM:
        if (request->outSize < MIXEP_BASICPARAM_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        buildBasicParams(rec, simsite::Site::instance().basicParams(*dev.device, *ch));
        break;
    case MIXEP_GET_THERMOMETRY_MODE:
        if (request->outSize < MIXEP_MODE_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        buildMode(rec, ch->roiMode);
        break;
    case MIXEP_GET_THERMOMETRY_RULES: {
        if (request->outSize < MIXEP_RULES_SIZE)
            return fail(MIXEP_INSUFFICIENT_BUFFER);
        const auto it = ch->rules.find(preset);
        buildRules(rec, it == ch->rules.end() ? std::vector<simsite::Rule>() : it->second);
        break;
    }
    default:
        return fail(MIXEP_NOSUPPORT);
    }
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_StartDownload(int userId, unsigned int kind, void* /*in*/, unsigned int /*inSize*/, const char* path)
{
    simsite::Site::DeviceRef dev;
    if (!findDevice(userId, dev))
        return -1;
    if (!path || !*path) {
        t_lastError = MIXEP_PARAMETER_ERROR;
        return -1;
    }
    if (kind != MIXEP_DOWNLOAD_CALIBRATION_FILE || dev->calibrationDownload == "none") {
        t_lastError = MIXEP_NOSUPPORT;
        return -1;
    }
    Download d;
    d.path = path;
    d.bytes = simsite::calibrationBytes(*dev.device);
    d.behaviour = dev->calibrationDownload;
    std::lock_guard<std::mutex> lock(g_mutex);
    const int handle = g_nextHandle++;
    g_downloads.emplace(handle, std::move(d));
    t_lastError = MIXEP_NOERROR;
    return handle;
}

int MIXEP_GetDownloadState(int handle, int* progress)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_downloads.find(handle);
    if (it == g_downloads.end() || !progress) {
        t_lastError = it == g_downloads.end() ? MIXEP_INVALID_HANDLE : MIXEP_PARAMETER_ERROR;
        return MIXEP_DOWNLOAD_STATE_ERROR;
    }
    Download& d = it->second;
    ++d.polls;
    if (d.behaviour == "fail") {
        t_lastError = MIXEP_DOWNLOAD_FAILED;
        *progress = 0;
        return MIXEP_DOWNLOAD_STATE_FAILED;
    }
    // The transfer takes two polls: half-way, then the file is written.
    if (d.behaviour == "stall" || d.polls < 2) {
        *progress = 50;
        return MIXEP_DOWNLOAD_STATE_RUNNING;
    }
    std::FILE* f = std::fopen(d.path.c_str(), "wb");
    bool ok = f && std::fwrite(d.bytes.data(), 1, d.bytes.size(), f) == d.bytes.size();
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok) {
        t_lastError = MIXEP_FILE_CREATE_ERROR;
        return MIXEP_DOWNLOAD_STATE_ERROR;
    }
    *progress = 100;
    return MIXEP_DOWNLOAD_STATE_FINISHED;
}

int MIXEP_StopDownload(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_downloads.erase(handle) == 0)
        return fail(MIXEP_INVALID_HANDLE);
    return 1;
}

int MIXEP_ClientAudioStart_V30(MIXEP_AUDIO_CALLBACK /*callback*/, void* /*user*/)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_capturing)
        return fail(MIXEP_AUDIO_CAPTURE_RUNNING);
    g_capturing = true;
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_ClientAudioStop()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capturing = false;
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_GetCurrentAudioCompress(int userId, void* buffer, unsigned int size)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return 0;
    if (!buffer || size < MIXEP_AUDIO_COMPRESS_SIZE)
        return fail(MIXEP_PARAMETER_ERROR);
    auto* rec = static_cast<std::uint8_t*>(buffer);
    std::memset(rec, 0, MIXEP_AUDIO_COMPRESS_SIZE);
    put8(rec, 0, dev->audioEncoding);
    t_lastError = MIXEP_NOERROR;
    return 1;
}

int MIXEP_AddDVR_V30(int userId, unsigned int voiceChannel)
{
    simsite::Site::DeviceRef dev;
    if (!findOnlineDevice(userId, dev))
        return -1;
    if (voiceChannel < 1 || voiceChannel > static_cast<unsigned int>(std::max(dev->voiceChannels, 0))) {
        t_lastError = MIXEP_PARAMETER_ERROR;
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const int handle = g_nextBroadcastHandle++;
    g_broadcastMembers.emplace(handle, userId);
    t_lastError = MIXEP_NOERROR;
    return handle;
}

int MIXEP_DelDVR_V30(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_broadcastMembers.erase(handle) == 0)
        return fail(MIXEP_INVALID_HANDLE);
    t_lastError = MIXEP_NOERROR;
    return 1;
}

MIXEP_BROADCAST_FOR_TESTING MIXEP_GetBroadcastForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    MIXEP_BROADCAST_FOR_TESTING b;
    b.capturing = g_capturing;
    b.members = static_cast<int>(g_broadcastMembers.size());
    return b;
}
