#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The LAN discovery library, answering from the simulated site. After
// Tavo_Start_V40 it reports every discoverable device of the site through the
// callback, on a thread of its own: at the start, on Tavo_SendInquiry, after
// Tavo_Clearup and every automatic-inquiry interval. It activates devices and
// changes their network settings, both written into the site's state file.

// Error numbers reported by Tavo_GetLastError (and as {61, code} through
// Base::Error).
enum : int {
    TAVO_NOERROR = 0,
    TAVO_PARAMETER_ERROR = 2001, // a null or malformed argument
    TAVO_NOT_STARTED = 2002, // the call needs a started library
    TAVO_DEVICE_NOT_FOUND = 2003, // no discoverable device with that serial or MAC
    TAVO_ALREADY_ACTIVATED = 2004, // activation of an active device
    TAVO_WEAK_PASSWORD = 2005, // the new password's strength is 0
    TAVO_NOT_ACTIVATED = 2006, // network change of a device not activated yet
    TAVO_STATE_WRITE_FAILED = 2007, // the site's state file could not be written
    TAVO_THREAD_FAILED = 2008, // the discovery thread could not be started
    TAVO_DEVICE_LOCKED = 2018, // too many wrong passwords; result byte 1 = minutes
    TAVO_WRONG_PASSWORD = 2024, // result byte 0 = attempts left
};

// Change kinds of a record.
enum : std::int32_t {
    TAVO_KIND_FOUND = 1,
    TAVO_KIND_CHANGED = 2,
    TAVO_KIND_GONE = 3,
};

// One device as the callback reports it. Texts are NUL-padded byte strings
// that may fill their field without a terminator. Valid only during the call.
struct TAVO_DEVICE_RECORD {
    std::uint8_t reserved0[12];
    char serialNumber[48]; // @12
    char macAddress[20]; // @60
    char ipv4Address[16]; // @80
    char ipv4SubnetMask[16]; // @96
    std::int32_t deviceCode; // @112
    std::int32_t port; // @116
    std::uint8_t reserved1[8];
    char firmwareVersion[48]; // @128
    char secondVersion[48]; // @176
    char bootTime[48]; // @224
    std::int32_t kind; // @272, TAVO_KIND_...
    char deviceModel[24]; // @276
    std::uint8_t reserved2[24];
    char ipv4Gateway[16]; // @324
    char ipv6Address[46]; // @340
    char ipv6Gateway[46]; // @386
    std::uint8_t ipv6PrefixLength; // @432
    std::uint8_t supportFlags; // @433
    std::uint8_t dhcpEnabled; // @434
    std::uint8_t gatewayFlag; // @435
    std::uint16_t httpPort; // @436
    std::uint8_t reserved3[21];
    std::uint8_t inactive; // @459, non-zero: not activated
    std::uint8_t reserved4[24];
    std::uint8_t statusFlags; // @484, value 2: locked after wrong passwords
    std::uint8_t reserved5[34];
    std::uint8_t extraFlag; // @519
    std::uint8_t reserved6[8];
};
static_assert(offsetof(TAVO_DEVICE_RECORD, serialNumber) == 12, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, macAddress) == 60, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, ipv4Address) == 80, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, ipv4SubnetMask) == 96, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, deviceCode) == 112, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, port) == 116, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, firmwareVersion) == 128, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, secondVersion) == 176, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, bootTime) == 224, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, kind) == 272, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, deviceModel) == 276, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, ipv4Gateway) == 324, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, ipv6Address) == 340, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, ipv6Gateway) == 386, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, ipv6PrefixLength) == 432, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, supportFlags) == 433, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, dhcpEnabled) == 434, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, gatewayFlag) == 435, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, httpPort) == 436, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, inactive) == 459, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, statusFlags) == 484, "record layout");
static_assert(offsetof(TAVO_DEVICE_RECORD, extraFlag) == 519, "record layout");
constexpr std::size_t TAVO_DEVICE_RECORD_SIZE = 528;
static_assert(sizeof(TAVO_DEVICE_RECORD) == TAVO_DEVICE_RECORD_SIZE, "record size");

// The network settings handed to Tavo_ModifyDeviceNetParam_V40: 440 bytes,
// zero-filled by the caller, texts NUL-terminated.
struct TAVO_NET_PARAM {
    char ipv4Address[16]; // @0
    char ipv4SubnetMask[16]; // @16
    char ipv4Gateway[16]; // @32
    char ipv6Address[128]; // @48
    char ipv6Gateway[128]; // @176
    std::uint16_t port; // @304
    std::uint8_t ipv6PrefixLength; // @306
    std::uint8_t dhcp; // @307, 1 on
    std::uint16_t httpPort; // @308
    std::uint8_t reserved[130]; // @310
};
static_assert(offsetof(TAVO_NET_PARAM, ipv6Address) == 48, "block layout");
static_assert(offsetof(TAVO_NET_PARAM, ipv6Gateway) == 176, "block layout");
static_assert(offsetof(TAVO_NET_PARAM, port) == 304, "block layout");
static_assert(offsetof(TAVO_NET_PARAM, ipv6PrefixLength) == 306, "block layout");
static_assert(offsetof(TAVO_NET_PARAM, dhcp) == 307, "block layout");
static_assert(offsetof(TAVO_NET_PARAM, httpPort) == 308, "block layout");
constexpr std::size_t TAVO_NET_PARAM_SIZE = 440;
static_assert(sizeof(TAVO_NET_PARAM) == TAVO_NET_PARAM_SIZE, "block size");

// The smallest result buffer Tavo_ModifyDeviceNetParam_V40 takes. After a
// wrong password byte 0 holds the attempts left; after a lock byte 1 holds
// the minutes the device stays locked.
constexpr int TAVO_NET_RESULT_MIN_SIZE = 2;

using TavoDeviceFindCallBack = void (*)(const TAVO_DEVICE_RECORD* record, void* userData);

// Starts discovery: 1 when started (the first round of reports follows on
// the library's thread), 0 when the callback is null or the library already
// runs. The flag is carried and not interpreted.
int Tavo_Start_V40(TavoDeviceFindCallBack callback, int flag, void* userData);
// Stops discovery; once it has returned the callback is never called again.
// Harmless when not started.
void Tavo_Stop();
// Forgets the devices reported so far and runs a round, so that every
// present device is reported as found again.
void Tavo_Clearup();
// Runs a round of reports now (on the library's thread).
void Tavo_SendInquiry();
// Seconds between automatic rounds (60 at the start); 0 pauses them.
void Tavo_SetAutoRequestInterval(int seconds);
// A level above 0 with a folder switches the library's log "Tavo.log" in that
// folder on; level 0 or no folder switches it off. The last argument is
// carried and not interpreted.
void Tavo_SetLogToFile(int level, const char* folder, int flag);
// Activates the inactive device with that serial number with its first
// administrator password: 1 on success. Fails (0) on an active or unknown
// device and when the password's strength for "admin" is 0.
int Tavo_ActivateDevice(const char* serialNumber, const char* password);
// Changes the network settings of the device with that MAC address after
// checking its administrator password: 1 on success, after which the device
// is reported as changed. result (zero-filled here) and its size take the
// attempts left and the lock minutes of a refusal.
int Tavo_ModifyDeviceNetParam_V40(const char* macAddress, const char* password, const TAVO_NET_PARAM* param,
                                  unsigned char* result, int resultSize);
// The calling thread's last error of this library (TAVO_...).
int Tavo_GetLastError();

// Test hooks. With a manual clock the library's thread never runs an
// automatic round on its own; Tavo_ElapseForTesting lets that many seconds
// pass and returns once the library's thread has handled them (running a
// round when the interval is due). Tavo_WaitIdleForTesting returns once
// every round asked for so far has been reported (false on time-out).
void Tavo_SetManualClockForTesting(bool manual);
void Tavo_ElapseForTesting(int seconds);
bool Tavo_WaitIdleForTesting(std::chrono::milliseconds timeout);
