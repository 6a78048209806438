#pragma once

// What the device-facing routes ask of the simulated site about an added
// device: the site device behind a stored row, whether it answers now, the
// GUIDs that name it for permission checks, and the push envelope.

#include <memory>
#include <string>
#include <vector>

#include "Common/Protocol/Contract/Constants.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/SimSite/Site.h"

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace caddon {

// The site device of a stored device: the one with its GUID, else the one
// answering at its address (network devices) or describing its bus (COM
// devices). Empty when the site has none.
simsite::Site::DeviceRef SiteDeviceOf(const DeviceRow& row);

// Whether an added device answers now: a network device when the site
// device is online, a COM device when its port is present and a device
// answers at its decoder address.
bool DeviceOnlineNow(const DeviceRow& row);

// An RS-485 device (added on a COM port, or a site device of that kind): it
// has no picture and no video channel.
bool IsSerialDevice(const DeviceRow& row);

// The push envelope {"guid","type","data"} of a body, with a fresh GUID.
std::string PushEnvelope(std::shared_ptr<protocol::IWebsocketData> body);

} // namespace caddon

namespace caddon {

class CStore;

// The device pairs of module 17 that these routes answer.
namespace deviceerror {
constexpr int kModule = protocol::contract::kDeviceModule;
constexpr int kUnreachable = 4501;       // the device does not answer now
constexpr int kUnknownAlarmOutput = 4505;
constexpr int kNoPicture = 4510;         // an RS-485 device has no picture
constexpr int kGone = protocol::contract::kCodeDeviceOrChannelGone;
// "17-4501" ... as a per-item code text.
std::string PairText(int code);
} // namespace deviceerror

// The GUIDs that name a device for the permission checks: the device, its
// channels and the cameras' element GUIDs.
std::vector<std::string> AccessGuidsOf(const CStore& store, const std::string& deviceGuid);

// The RS-485 settings of the system options, as last stored: the reads and
// writes of an added RS-485 device go out in them. Set when the store opens
// and after each write of the options.
void SetStoredSerialLine(const simsite::SerialLine& line);
simsite::SerialLine StoredSerialLine();
// Sets the stored line from the store's system options.
void LoadStoredSerialLine(const CStore& store);
// The element GUID of a camera (its channel GUID), or "".
std::string ElementGuidOf(const CStore& store, const std::string& channelGuid);

} // namespace caddon
