#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dravex/PtzRecords.h"

namespace simsite {
struct Preset;
} // namespace simsite

// The device network SDK, answering from the simulated site: a login handle
// names a site device (its loginHandle); configuration reads build the
// device's records field by field; downloads write the device's files.

// Error numbers reported by MIXEP_GetLastError.
enum : unsigned int {
    MIXEP_NOERROR = 0,
    MIXEP_NOINIT = 3, // a library setting was changed before MIXEP_Init
    MIXEP_NETWORK_FAIL_CONNECT = 7, // the device is offline
    MIXEP_PARAMETER_ERROR = 17,
    MIXEP_NOSUPPORT = 23, // command or download kind not offered
    MIXEP_FILE_CREATE_ERROR = 34,
    MIXEP_INSUFFICIENT_BUFFER = 43, // output record smaller than the command's
    MIXEP_USER_NOT_EXIST = 47, // unknown login handle
    MIXEP_INVALID_HANDLE = 52,
    MIXEP_DOWNLOAD_FAILED = 86,
};

// Request of a standard-configuration call: condition, input and output
// buffers with their sizes, two further buffers (always null here), a byte
// field and reserved bytes, in this order.
struct MIXEP_STD_CONFIG {
    void* condBuffer = nullptr;
    std::uint32_t condSize = 0;
    void* inBuffer = nullptr;
    std::uint32_t inSize = 0;
    void* outBuffer = nullptr;
    std::uint32_t outSize = 0;
    void* statusBuffer = nullptr;
    std::uint32_t statusSize = 0;
    void* xmlBuffer = nullptr;
    std::uint32_t xmlSize = 0;
    std::uint8_t dataType = 0;
    std::uint8_t reserved[23] = {};
};

// Command numbers and record sizes.
enum : unsigned int {
    MIXEP_GET_TIMECFG = 118, // 24 bytes, channel -1: the device's clock
    MIXEP_GET_DEVICECFG = 1100, // 180-byte device texts
    MIXEP_GET_AGC_CFG = 3255, // 2012-byte image configuration
    MIXEP_GET_THERMOMETRY_BASICPARAM = 3621, // 136 bytes
    MIXEP_GET_THERMOMETRY_RULES = 3624, // 8168 bytes
    MIXEP_SET_THERMOMETRY_RULES = 3625, // 8168 bytes
    MIXEP_GET_THERMOMETRY_ALARMRULES = 3627, // 4612 bytes
    MIXEP_SET_THERMOMETRY_ALARMRULES = 3628, // 4612 bytes
    MIXEP_GET_THERMOMETRY_MODE = 6765, // 68 bytes
    MIXEP_SET_THERMOMETRY_MODE = 6766, // 68 bytes
    MIXEP_SET_ZERO_ZOOM = 1106, // 76 bytes
    MIXEP_GET_ZERO_ZOOM = 1107, // 76 bytes
    // A dome's presets: an array of 104-byte records (PtzRecords.h), preset
    // n in record n - 1, as many as the output holds (at most 300); a preset
    // the dome does not have is a zeroed record with its size and number.
    MIXEP_GET_PRESETCFG = 3383,
};
constexpr std::uint32_t MIXEP_ZERO_ZOOM_SIZE = 76;

// Fills `count` preset records from a dome's presets as the device reports
// them: record n - 1 for preset n with its size and number, and for a preset
// with a position its name (at most 32 bytes, no closing zero when it fills
// them) and position; the other records zero. Shared by the preset command
// and the preview library's PTZ stream.
void MIXEP_FillPresetRecordsFromSite(
    tagMIXEP_PRESET_NAME* records, unsigned int count, const std::vector<simsite::Preset>& presets);
// The device time (118): six 32-bit fields, year, month (1-12), day, hour,
// minute and second, in UTC: the site's clock plus the device's time offset
// (seconds).
constexpr std::uint32_t MIXEP_TIMECFG_SIZE = 24;
constexpr std::uint32_t MIXEP_DEVICECFG_SIZE = 180;
constexpr std::uint32_t MIXEP_AGC_CFG_SIZE = 2012;
constexpr std::uint32_t MIXEP_BASICPARAM_SIZE = 136;
constexpr std::uint32_t MIXEP_RULES_SIZE = 8168;
constexpr std::uint32_t MIXEP_RULE_ENTRY_SIZE = 204;
constexpr std::uint32_t MIXEP_RULE_COUNT = 40;
constexpr std::uint32_t MIXEP_ALARM_RULES_SIZE = 4612;
constexpr std::uint32_t MIXEP_ALARM_RULE_ENTRY_SIZE = 112;
constexpr std::uint32_t MIXEP_MODE_SIZE = 68;
constexpr std::uint32_t MIXEP_PRESET_COND_SIZE = 72;

// Download kinds.
enum : unsigned int { MIXEP_DOWNLOAD_CALIBRATION_FILE = 15 };

// Download states of MIXEP_GetDownloadState.
enum : int {
    MIXEP_DOWNLOAD_STATE_ERROR = -1,
    MIXEP_DOWNLOAD_STATE_FINISHED = 1,
    MIXEP_DOWNLOAD_STATE_RUNNING = 2,
    MIXEP_DOWNLOAD_STATE_FAILED = 3,
    MIXEP_DOWNLOAD_STATE_NETWORK_FAILED = 4,
};

// Library start and stop; reference-counted and idempotent. The simulated
// calls also work without them.
int MIXEP_Init();
int MIXEP_Cleanup();

unsigned int MIXEP_GetLastError();

// Library settings; they need a started library and fall back to their
// defaults when the last MIXEP_Cleanup stops it. Non-zero on success.
// Connect time-out of a log-in in milliseconds (> 0) and the number of tries
// (0 = the library's own, one try).
int MIXEP_SetConnectTime(unsigned int waitTimeMs, unsigned int tryTimes);
// Network environment: 0 local network, 1 wide-area network.
int MIXEP_SetNetworkEnvironment(unsigned int environment);
constexpr unsigned int MIXEP_DEFAULT_CONNECT_TIME_MS = 3000;

struct MIXEP_SETTINGS_FOR_TESTING {
    unsigned int connectTimeMs = MIXEP_DEFAULT_CONNECT_TIME_MS;
    unsigned int connectTryTimes = 0;
    unsigned int networkEnvironment = 0;
    int startCount = 0;
};
MIXEP_SETTINGS_FOR_TESTING MIXEP_GetSettingsForTesting();

// Reads one configuration record of a channel. The record layout and size
// belong to the command; a smaller output size fails with
// MIXEP_INSUFFICIENT_BUFFER. Non-zero on success.
int MIXEP_GetDVRConfig(int userId, unsigned int command, int channel, void* out, unsigned int outSize,
                       unsigned int* returned);
// Writes one configuration record of a channel (1106: the zero channel's
// zoom: x and y floats at 4 and 8, zoom state at 12, second state at 13; kept
// in the site's state, so that 1107 returns it). Non-zero on success.
int MIXEP_SetDVRConfig(int userId, unsigned int command, int channel, void* in, unsigned int inSize);
// Reads one standard-configuration record; the condition names the channel
// (4 bytes) or channel and preset (72-byte record). Non-zero on success.
int MIXEP_GetSTDConfig(int userId, unsigned int command, MIXEP_STD_CONFIG* request);
// Writes one standard-configuration record from the input buffer (3625 and
// 3628: a preset's rule and alarm-rule tables, 6766: the mode block). The
// blocks are kept in the site's state, so that the gets return them and
// every process sees them. Non-zero on success.
int MIXEP_SetSTDConfig(int userId, unsigned int command, MIXEP_STD_CONFIG* request);

// Test hook: the next `times` get or set calls of `command` fail with
// `error` (this process only; 0 times clears the command's entry).
void MIXEP_FailCommandForTesting(unsigned int command, unsigned int error, int times = 1);

// Starts a file download from the device into a local path (UTF-8); a handle,
// or -1 with the last error set.
int MIXEP_StartDownload(int userId, unsigned int kind, void* in, unsigned int inSize, const char* path);
// State of a download (see the states above) and its progress in percent.
int MIXEP_GetDownloadState(int handle, int* progress);
// Ends a download and frees its handle. Non-zero on success.
int MIXEP_StopDownload(int handle);

// Voice broadcast. The PC's audio capture is a state of the library here (no
// microphone is opened); devices join the broadcast by their login handle
// and voice channel and get a handle of their own.
enum : unsigned int { MIXEP_AUDIO_CAPTURE_RUNNING = 1001 };
constexpr unsigned int MIXEP_AUDIO_COMPRESS_SIZE = 8;

// Starts the capture; the callback and its user data are not used (there
// are no audio frames to hand out). Non-zero on success; a second start
// while running fails with MIXEP_AUDIO_CAPTURE_RUNNING.
using MIXEP_AUDIO_CALLBACK = void (*)(char* data, unsigned int size, void* user);
int MIXEP_ClientAudioStart_V30(MIXEP_AUDIO_CALLBACK callback, void* user);
// Stops the capture; non-zero also when it was not running.
int MIXEP_ClientAudioStop();
// Byte 0 of the 8-byte buffer: the device's audio encoding type (the site's
// audioEncoding); the other bytes are zero. Non-zero on success.
int MIXEP_GetCurrentAudioCompress(int userId, void* buffer, unsigned int size);
// Adds the device to the broadcast on a voice channel (1 to its count); a
// new handle (handles count up from 1), or -1 with the last error set.
int MIXEP_AddDVR_V30(int userId, unsigned int voiceChannel);
// Takes the device of the handle out of the broadcast; non-zero on success.
int MIXEP_DelDVR_V30(int handle);

// Whether the capture runs and how many devices are in the broadcast.
struct MIXEP_BROADCAST_FOR_TESTING {
    bool capturing = false;
    int members = 0;
};
MIXEP_BROADCAST_FOR_TESTING MIXEP_GetBroadcastForTesting();

// Two-way audio with a device: a voice connection on a voice channel (1 to
// the device's count). The callback would receive the device's audio; no
// audio flows here. A handle (handles count up from 1), or -1 with the last
// error set for an unknown or offline log-in or a channel the device does
// not have.
using MIXEP_VOICE_CALLBACK = void (*)(int handle, char* data, unsigned int size, unsigned char flag, void* user);
int MIXEP_StartVoiceCom_V30(int userId, int voiceChannel, int needCallback, MIXEP_VOICE_CALLBACK callback, void* user);
// Ends a voice connection; non-zero on success, 0 for an unknown handle.
int MIXEP_StopVoiceCom(int handle);

// Voice connections open now and started since the process began.
struct MIXEP_VOICE_FOR_TESTING {
    int open = 0;
    int started = 0;
    int lastUserId = -1;
    int lastChannel = 0;
};
MIXEP_VOICE_FOR_TESTING MIXEP_GetVoiceComForTesting();

// The XML/JSON pass-through of a device's HTTP API over its log-in
// (64-bit layout, 72 bytes each). The request text is "METHOD path".
struct MIXEP_XML_CONFIG_INPUT {
    std::uint32_t dwSize = 0; // 72
    char* lpRequestUrl = nullptr;
    std::uint32_t dwRequestUrlLen = 0;
    void* lpInBuffer = nullptr; // the body, or null
    std::uint32_t dwInBufferSize = 0;
    std::uint8_t byRes[36] = {};
};
struct MIXEP_XML_CONFIG_OUTPUT {
    std::uint32_t dwSize = 0; // 72
    void* lpOutBuffer = nullptr;
    std::uint32_t dwOutBufferSize = 0;
    std::uint32_t dwReturnedXMLSize = 0; // filled in: the bytes of the reply
    void* lpStatusBuffer = nullptr;
    std::uint32_t dwStatusSize = 0;
    std::uint8_t byRes[36] = {};
};
static_assert(sizeof(MIXEP_XML_CONFIG_INPUT) == 72, "request record layout");
static_assert(sizeof(MIXEP_XML_CONFIG_OUTPUT) == 72, "reply record layout");

// Answers the device log search (below) and the pyrometer gateway's history
// requests of the site: the history
// switch (GET/PUT .../channels/N/ThermometryHistoryParams), the file list,
// one day's export as history blocks, the clear and the raw data. Fails with
// the last error set for an offline device, a bad record, an area too small
// for the reply (MIXEP_INSUFFICIENT_BUFFER), an unknown request or file
// (MIXEP_NOSUPPORT), or a request the device's "historyRefuse" list names.
int MIXEP_STDXMLConfig(int userId, const MIXEP_XML_CONFIG_INPUT* input, MIXEP_XML_CONFIG_OUTPUT* output);

// The device log search of the pass-through: "POST " MIXEP_LOG_SEARCH_PATH
// with an XML body
//   <LogSearchDescription><searchID/><metaId/>
//     <timeSpan><startTime/><endTime/></timeSpan>
//     <maxResults/><searchResultPosition/></LogSearchDescription>
// (times in UTC, "YYYY-MM-DDTHH:MM:SSZ"; metaId the prefix alone for every
// class, or prefix "/" class). The reply lists at most maxResults records of
// the device's event log from the position on, oldest first:
//   <LogSearchResult><searchID/><responseStatus>true</responseStatus>
//     <responseStatusStrg>MORE|OK|NO MATCHES</responseStatusStrg>
//     <numOfMatches/><matchList><searchMatchItem><logDescriptor>
//       <metaId>prefix/class/type</metaId><StartDateTime/><localID/>
//       <userName/><ipAddress/></logDescriptor></searchMatchItem>...
//     </matchList></LogSearchResult>
// "MORE" while records follow the last one given, "OK" with the last.
// A body that does not read, a maxResults outside 1..1000, a position
// outside 0..INT_MAX or a time that does not read fail with
// MIXEP_PARAMETER_ERROR; an offline device with MIXEP_NETWORK_FAIL_CONNECT.
constexpr char MIXEP_LOG_SEARCH_PATH[] = "/Kelda/Device/eventLogSearch";
constexpr char MIXEP_LOG_SEARCH_ROOT[] = "LogSearchDescription";
constexpr char MIXEP_LOG_META_PREFIX[] = "log.kelda.sim";
constexpr int MIXEP_LOG_SEARCH_MAX_RESULTS = 1000;

// What the pass-through received, in order, since the last clear (the
// latest 256 requests).
struct MIXEP_XML_REQUEST_FOR_TESTING {
    int userId = -1;
    std::uint32_t requestSize = 0;
    std::uint32_t replySize = 0;
    std::string request;
    bool bodyNull = true;
    std::string body;
    std::uint32_t outSize = 0;
    std::uint32_t statusSize = 0;
    bool zeroOptions = true; // both records' further options all zero
};
std::vector<MIXEP_XML_REQUEST_FOR_TESTING> MIXEP_GetXMLRequestsForTesting();
void MIXEP_ClearXMLRequestsForTesting();
