#pragma once

// The cloud pass-through library, answering from the simulated site: a
// log-in names a site device by address and port and checks its credentials
// (wrong passwords counted towards the device's lock-out); the pass-through
// answers the device's capability domains. Nothing is dialled.

#include <cstdint>

// Start and stop; counted. Every call works without them as well.
int Zirk_Init();
int Zirk_Fini();

constexpr int ZIRK_ADDRESS_LEN = 128;
constexpr int ZIRK_NAME_LEN = 64;
constexpr int ZIRK_PASSWORD_LEN = 64;
constexpr int ZIRK_INVALID_HANDLE = -1;

// Log-in record; texts are zero-terminated inside their fields.
struct ZIRK_LOGIN_INFO {
    char address[ZIRK_ADDRESS_LEN] = {};
    std::uint16_t port = 0;
    std::uint8_t loginMode = 0; // 2: through the device's own SDK port
    char userName[ZIRK_NAME_LEN] = {};
    char password[ZIRK_PASSWORD_LEN] = {};
};

// Log-in result: filled by the library.
struct ZIRK_LOGIN_RESULT {
    char serial[48] = {};
    std::int32_t attemptsLeft = 0; // after a wrong password
    std::int32_t locked = 0; // non-zero while the device refuses log-ins
    std::int32_t lockedMinutes = 0;
};

// One pass-through request. `requestUrl` and `condition` name the device
// API; the rest say which capability is asked.
struct ZIRK_PASSTHROUGH_REQUEST {
    const char* requestUrl = "";
    const char* condition = "";
    std::int32_t reserved = 0;
    std::int32_t kind = 0;
    const char* scope = "";
    const char* channel = "";
    const char* domain = "";
    const char* module = "";
    const char* command = "";
};

// The answer buffer of a pass-through; the answer is written zero-terminated
// and cut to the buffer.
struct ZIRK_PASSTHROUGH_REPLY {
    char* answer = nullptr;
    std::uint32_t answerSize = 0;
    std::uint32_t answerLength = 0; // bytes written, without the terminator
};

// Error numbers of Zirk_GetLastError.
enum : int {
    ZIRK_NOERROR = 0,
    ZIRK_ERR_PARAM = 1,
    ZIRK_ERR_CONNECT = 2,        // no device answers at that address and port
    ZIRK_ERR_PASSWORD = 3,       // wrong user or password; attempts counted
    ZIRK_ERR_LOCKED = 4,         // too many wrong passwords
    ZIRK_ERR_NOT_ACTIVATED = 5,  // the device still waits for its first password
    ZIRK_ERR_INVALID_HANDLE = 6,
    ZIRK_ERR_BUFFER = 7,         // no answer buffer
    ZIRK_ERR_OFFLINE = 8,
};

// A handle (>= 0), or ZIRK_INVALID_HANDLE with the last error set.
int Zirk_Login(const ZIRK_LOGIN_INFO* info, ZIRK_LOGIN_RESULT* result);
// 0 on success, -1 with the last error set.
int Zirk_PassThrough(int handle, const ZIRK_PASSTHROUGH_REQUEST* request, ZIRK_PASSTHROUGH_REPLY* reply);
int Zirk_Logout(int handle);
// The calling thread's last failure.
int Zirk_GetLastError();

// Starts not yet undone.
int Zirk_StartCountForTesting();
