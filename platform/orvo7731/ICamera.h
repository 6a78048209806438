#pragma once

// A camera (an encoding channel placed in a group) as the client's pages and
// tiles use it: the element with its channel, its device and the preview
// settings kept in the element's extension text at the service. Camera
// objects belong to the group manager that made them (never to a page or a
// tile); every member may be called from any thread.

#include <string>

#include "platform/orvo7731/CameraPTZState.h"
#include "platform/orvo7731/IElement.h"

namespace orvo7731 {

// The camera's description record: eight texts, then five numbers.
struct CameraInfo {
    std::string strGroupID; // 1: the GUID of the group that holds the camera
    std::string strSourceText; // 2: the camera's second identity text (GetSourceText)
    std::string strCameraID; // 3: the camera (element) GUID
    std::string strChannelID; // 4: the channel's GUID on the service
    std::string strDeviceID; // 5: the device GUID
    std::string strCameraName; // 6: the camera's display name (UTF-8)
    std::string strDeviceName; // 7: the device's name
    std::string strGroupName; // 8: the group's name
    int iElementType = IElement::ELEMENT_TYPE_CAMERA; // 1
    int iDeviceCategory = 0; // 2: the service's "deviceCategory"
    int iStreamChannelNo = 0; // 3: the channel number the video comes from
    int iChannelNo = 0; // 4: the channel number used for temperatures
    int iThermalFlag = 0; // 5: 1 for a thermometry channel
};

// The camera's device information.
struct CameraDeviceInfo {
    // What the channel is on its device.
    enum DeviceKind : int {
        DEVICE_KIND_OWN_CHANNEL = 0, // a channel of the device itself
        DEVICE_KIND_IP_CHANNEL = 1, // an IP channel of a recorder
        DEVICE_KIND_ZERO_CHANNEL = 2, // a recorder's composed picture
        DEVICE_KIND_NO_VIDEO = 3, // a channel without video (RS-485, pyrometer gateway)
    };
    int iDeviceKind = DEVICE_KIND_OWN_CHANNEL;
    std::string strDeviceName;
    std::string strSerialNo;
    int iThermometryChannel = 0; // the channel number that measures temperatures (0: none)
};

// The camera's parameters: ten texts, then numbers.
struct CameraParam {
    std::string strDeviceName; // 1: names the device in operation logs
    std::string strDeviceID; // 2: the device GUID
    std::string strSerialNo; // 3
    std::string strAddress; // 4: address (or domain, or serial port)
    std::string strPort; // 5: the device port, in decimal
    std::string strModel; // 6
    std::string strFirmware; // 7
    std::string strChannelName; // 8: the channel's name on the device
    std::string strPlayerText; // 9: what a local-file player opens the camera's recordings by
    std::string strUserName; // 10: the device user the service logs in with
    int iDeviceCategory = 0; // the service's "deviceCategory"
    int iVoiceChannels = 0; // two-way audio channels of the device
    int iStartVoiceChannel = 0; // the first two-way audio channel
    // 2: a device whose channel 1 is optical and channel 2 thermal.
    int iDeviceModelKind = 0;
    int iPort = 0;
    int iHttpPort = 0;
};

// The camera's preview settings (kept at the service in the element's
// extension text, so every client sees them).
struct PreviewConfig {
    int iStreamType = 0; // 0 main stream, 1 sub-stream
    int iPreviewMode = 0; // 0 live video, 1 temperature read-out
    bool bAutoStream = true; // the stream type follows the tile size
    bool bRawStream = false; // open the raw-data stream with the video
    // Playback: 8 limits the speed to 0..3 (else -4..4); 1, 2 or 3 choose
    // the playback library's mode 0, 1 or 2 (any other value: its default).
    int iPlaybackSpeedRange = 0;
    int iPlaybackMode = 0;
};

// The camera's PTZ run-time state.
struct PtzState {
    bool bCruiseRunning = false;
    int iCruiseNo = 0;
    bool bStopFlag = false; // the stop flag PTZ command 9 is sent with
};

class ICamera : public IElement {
public:
    ~ICamera() override = default;

    // A second identity text, for operation logs only.
    virtual std::string GetSourceText() const = 0;
    // GetID, GetName, IsOnline and IsEnabled come from IElement.
    virtual int GetChannelNo() const = 0;
    virtual std::string GetChannelID() const = 0;
    virtual std::string GetDeviceID() const = 0;
    // Non-zero for a high-temperature (two-colour) device channel; 1 means a
    // single read-out.
    virtual int GetHighTempType() const = 0;
    virtual CameraInfo GetCameraInfo() const = 0;
    // 1 for a thermometry device that needs no capability query.
    virtual int GetTempDeviceType() const = 0;
    virtual PreviewConfig GetPreviewConfig() const = 0;
    virtual CameraDeviceInfo GetDeviceInfo() const = 0;
    virtual CameraParam GetCameraParam() const = 0;
    // The device SDK log-in handle of the camera's device; -1 when none.
    virtual int GetDeviceUserID() const = 0;

    // Write one preview setting into the element's extension text at the
    // service; true when the service took it (the element then answers the
    // new value at once). A refusal is shown as the service's notice.
    virtual bool SetPreviewStreamType(int streamType) = 0;
    virtual bool SetPreviewMode(int previewMode) = 0;
    virtual bool SetAutoStream(bool autoStream) = 0;
    // Marks (locally) that a tile holds the camera's raw-data stream.
    virtual bool SetRVStreamOpen(bool open) = 0;
    virtual bool IsRVStreamOpen() const = 0;

    // The camera's PTZ state; the object lives as long as the camera.
    virtual PtzState* GetPtzState() = 0;
    // What the PTZ panels keep of the camera (running functions, local
    // preset names); lives as long as the camera. Null for a camera that
    // keeps none.
    virtual CameraPTZState* GetCameraPTZState() { return nullptr; }

    // 1 for a thermometry camera (a thermal channel), else 0.
    virtual int GetThermalFlag() const = 0;

    // Lower-case spellings some pages use.
    CameraInfo getCameraInfo() const { return GetCameraInfo(); }
    std::string getDeviceGuid() const { return GetDeviceID(); }
    int getThermalFlag() const { return GetThermalFlag(); }
    int getChannelNo() const { return GetChannelNo(); }
};

} // namespace orvo7731
