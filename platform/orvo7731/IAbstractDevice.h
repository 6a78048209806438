#pragma once

// A device as the client-logic library hands it out: its identity, the kind
// that decides which device functions apply to it, and the connection data
// of the service's record.

#include <string>
#include <vector>

#include <QtCore/QMetaType>

namespace orvo7731 {

// A device or channel GUID as the service writes it.
using StrGUID = std::string;

// One channel of a device.
struct AbstractChannel {
    StrGUID guid;
    std::string name;
    int no = 0;
    bool online = false;
};

class IAbstractDevice {
public:
    // What getDeviceKind answers.
    enum DeviceKind : int {
        DEVICE_KIND_NETWORK = 0,   // every network device but a pyrometer gateway
        DEVICE_KIND_PYROMETER = 1, // a pyrometer (high-temperature) gateway
        DEVICE_KIND_RS485 = 2,     // a device on an RS-485 bus
    };
    // What getConnectionType answers: the add mode of the service's record.
    enum ConnectionType : int {
        CONNECTION_ADDRESS = 0, // address or domain name
        CONNECTION_CLOUD = 1, // cloud pass-through
        CONNECTION_SERIAL = 2, // serial bus
    };

    virtual ~IAbstractDevice() = default;

    virtual std::string getDeviceGuid() const = 0;
    virtual std::string getDeviceName() const = 0;
    virtual int getDeviceKind() const = 0;

    // The address (or domain, or serial port) and port of the record.
    virtual std::string getAddress() const = 0;
    virtual int getPort() const = 0;
    virtual std::string getSerialNumber() const = 0;
    virtual bool isOnline() const = 0;
    virtual int getConnectionType() const = 0;
    virtual std::string getUserName() const = 0;
    // The service's "deviceCategory".
    virtual int getDeviceCategory() const = 0;
    // The service's "encryptLevel" (0 when not known).
    virtual int getEncryptLevel() const = 0;
    // The channels, in the service's order.
    virtual std::vector<AbstractChannel> getChannels() const = 0;
    // The service's "audioChanNum": the device's voice (talk) channels, 0
    // when it takes no voice (every RS-485 device).
    virtual int getAudioChanNum() const = 0;
    // The service's "startTalkDChan": the number of the first voice channel.
    virtual int getStartTalkDChan() const = 0;
};

} // namespace orvo7731

Q_DECLARE_METATYPE(orvo7731::StrGUID)
