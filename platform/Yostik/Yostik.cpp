/*
 * Keeps a table of log-in sessions and answers calls on them from the simulated site. A successful
 * log-in stores the site device's id under a new handle; a pass-through turns the handle back into
 * the id, looks the device up afresh and copies its text into the caller's buffer; a log-out drops
 * the entry. One mutex covers the table and the counters, while the last error is kept per thread
 * and is reset only by a successful log-in.
 */
#include "platform/Yostik/Yostik.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>

#include "platform/SimSite/Site.h"

namespace {

thread_local int t_lastError = ZIRK_NOERROR;

std::mutex g_mutex; // guards g_starts, g_nextHandle and g_sessions
int g_starts = 0;
int g_nextHandle = 0;
std::map<int, std::string> g_sessions; // handle -> site device id

int fail(int error)
{
    t_lastError = error;
    return -1;
}

// A fixed-width text field, read up to its first zero or its end.
std::string fieldText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

int Zirk_Init()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_starts;
    return 0;
}

int Zirk_Fini()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_starts == 0) {
        return -1;
    }
    if (--g_starts == 0) {
        // The last stop ends the sessions still open, but g_nextHandle runs on, so an old handle
        // is not given out again at once.
        g_sessions.clear();
    }
    return 0;
}

int Zirk_StartCountForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_starts;
}

int Zirk_GetLastError()
{
    return t_lastError;
}

// The result is zeroed once both pointers are known to be set, so a failed log-in shows no values
// from an earlier one. The site is asked before g_mutex is taken.
int Zirk_Login(const ZIRK_LOGIN_INFO* info, ZIRK_LOGIN_RESULT* result)
{
    if (!info || !result) {
        return fail(ZIRK_ERR_PARAM);
    }
    *result = ZIRK_LOGIN_RESULT();
    const std::string address = fieldText(info->address, sizeof(info->address));
    const std::string user = fieldText(info->userName, sizeof(info->userName));
    const std::string password = fieldText(info->password, sizeof(info->password));

    // The site counts wrong passwords and locks the device, as every layer
    // that logs in to it sees.
    const simsite::Site::LoginResult login = simsite::Site::instance().login(address, info->port, user, password);
    using Status = simsite::Site::LoginStatus;
    switch (login.status) {
    case Status::Ok:
        break;
    case Status::WrongCredentials:
        result->attemptsLeft = login.attemptsLeft;
        return fail(ZIRK_ERR_PASSWORD);
    case Status::Locked:
        result->locked = 1;
        // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and a single second
        // still gives 1.
        result->lockedMinutes = (login.lockSecondsLeft + 59) / 60;
        return fail(ZIRK_ERR_LOCKED);
    case Status::NotActivated:
        return fail(ZIRK_ERR_NOT_ACTIVATED);
    case Status::Offline:
        return fail(ZIRK_ERR_OFFLINE);
    case Status::UnknownAddress:
    default:
        return fail(ZIRK_ERR_CONNECT);
    }
    if (!login.device) {
        return fail(ZIRK_ERR_CONNECT);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    const int handle = g_nextHandle;
    // Handles stay non-negative: -1 is the failure value.
    g_nextHandle = g_nextHandle == std::numeric_limits<int>::max() ? 0 : g_nextHandle + 1;
    g_sessions.emplace(handle, login.device->id);
    const std::string& serial = login.device->serial;
    // Copies at most 47 of the 48 bytes; the zeroing above supplies the terminator.
    std::memcpy(result->serial, serial.data(), std::min(serial.size(), sizeof(result->serial) - 1));
    t_lastError = ZIRK_NOERROR;
    return handle;
}

int Zirk_PassThrough(int handle, const ZIRK_PASSTHROUGH_REQUEST* request, ZIRK_PASSTHROUGH_REPLY* reply)
{
    if (!request || !reply) {
        return fail(ZIRK_ERR_PARAM);
    }
    if (!reply->answer || reply->answerSize == 0) {
        return fail(ZIRK_ERR_BUFFER);
    }
    std::string deviceId;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_sessions.find(handle);
        if (it == g_sessions.end()) {
            return fail(ZIRK_ERR_INVALID_HANDLE);
        }
        // The id is copied so that the site is asked without the mutex; a log-out on another
        // thread may erase the entry meanwhile.
        deviceId = it->second;
    }
    const auto device = simsite::Site::instance().deviceById(deviceId);
    if (!device) {
        return fail(ZIRK_ERR_INVALID_HANDLE);
    }
    if (!simsite::Site::instance().isOnline(*device.device)) {
        return fail(ZIRK_ERR_OFFLINE);
    }
    std::string answer;
    // Another command, or a null one, still succeeds, with an empty answer.
    if (request->command && std::strcmp(request->command, "GetDomains") == 0) {
        answer = device->cloudDomains;
    }
    // One byte is kept for the terminator: a 10-character answer in an 8-byte buffer gives n = 7.
    const std::size_t n = std::min<std::size_t>(answer.size(), reply->answerSize - 1);
    std::memcpy(reply->answer, answer.data(), n);
    reply->answer[n] = '\0';
    reply->answerLength = static_cast<std::uint32_t>(n);
    return 0;
}

int Zirk_Logout(int handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_sessions.erase(handle) == 0) {
        return fail(ZIRK_ERR_INVALID_HANDLE);
    }
    return 0;
}
