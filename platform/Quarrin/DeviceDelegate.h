#pragma once

// One device of the client-logic library's list, as a copy that stays as it
// was made; its log-in handle is read when asked.

#include <string>
#include <vector>

#include "platform/orvo7731/IAbstractDevice.h"

namespace quarrin {

// One device as the library keeps it.
struct DeviceRecord {
    std::string guid;
    std::string name;
    int kind = orvo7731::IAbstractDevice::DEVICE_KIND_NETWORK;
    std::string address;
    int port = 0;
    std::string serialNo;
    bool online = false;
    int addMode = orvo7731::IAbstractDevice::CONNECTION_ADDRESS;
    std::string userName;
    int deviceCategory = 0;
    int encryptLevel = 0;
    int audioChanNum = 0;
    int startTalkDChan = 0;
    std::vector<orvo7731::AbstractChannel> channels;
};

class CDeviceDelegate final : public orvo7731::IAbstractDevice {
public:
    explicit CDeviceDelegate(DeviceRecord record)
        : m_record(std::move(record))
    {
    }

    std::string getDeviceGuid() const override { return m_record.guid; }
    std::string getDeviceName() const override { return m_record.name; }
    int getDeviceKind() const override { return m_record.kind; }
    std::string getAddress() const override { return m_record.address; }
    int getPort() const override { return m_record.port; }
    std::string getSerialNumber() const override { return m_record.serialNo; }
    bool isOnline() const override { return m_record.online; }
    int getConnectionType() const override { return m_record.addMode; }
    std::string getUserName() const override { return m_record.userName; }
    int getDeviceCategory() const override { return m_record.deviceCategory; }
    int getEncryptLevel() const override { return m_record.encryptLevel; }
    std::vector<orvo7731::AbstractChannel> getChannels() const override { return m_record.channels; }
    int getAudioChanNum() const override { return m_record.audioChanNum; }
    int getStartTalkDChan() const override { return m_record.startTalkDChan; }

    // The device SDK log-in handle the library holds for the device now
    // (CDeviceUserIDManager), -1 when it has none.
    long getUserID() const;

    const DeviceRecord& record() const { return m_record; }

private:
    DeviceRecord m_record;
};

} // namespace quarrin
