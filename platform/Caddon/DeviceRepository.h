#pragma once

// The added devices, their channels and alarm outputs in the store.
//
// The functions taking a connection work on the caller's connection: inside
// a CStore::Write transaction (the writer connection) for changes, or inside
// CStore::Read for reads, so one transaction can join device rows with rows
// of other tables (groups, elements). CDeviceRepository wraps the common
// reads in their own CStore::Read. Database errors throw CSQlite3Error, which
// rolls the surrounding CStore::Write back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {
class CSQLite3Conn;
} // namespace Ostrel

namespace caddon {

class CStore;

struct DeviceRow {
    std::string guid;
    std::string alias;
    int addMode = 0;            // protocol::DeviceAddMode
    std::string address;        // modes 0 and 1; "" for mode 2
    int port = 0;
    std::string username;
    std::string passwordEnc;    // CAES text under the install key; never sent as is
    std::string passwordIv;     // the row's 16-byte IV
    std::string serialNo;
    int category = 0;           // deviceCategory
    int deviceType = 0;
    int deviceClass = 0;
    int deviceTypeEx = 0;
    std::string comPort;        // mode 2; "" otherwise
    int comDevAddr = 0;         // mode 2: slave address on the bus
    std::string comConnParam;
    int support = 0;
    int support1 = 0;
    int support2 = 0;
    int support4 = 0;
    std::string softwareVersion;
    int encryptLevel = 0;
    int realTimeThermalType = 0;
    bool autoGuard = false;
    bool guard = false;
    int sequence = 0;           // order of addition
    std::int64_t createdAt = 0; // UTC seconds
};

// channels.type: what a channel shows.
constexpr int kChannelTypeOptical = 0;
constexpr int kChannelTypeThermal = 1;
constexpr int kChannelTypeZero = 2; // an NVR's zero channel

struct ChannelRow {
    std::string guid;
    std::string deviceGuid;
    int no = 0;
    std::string name;
    int type = 0;
    bool enable = true;
    bool enablePicture = false;
    bool enableAddInfo = false;
    int support = 0;
    int support1 = 0;
    int support2 = 0;
    int support4 = 0;
    int multiStreamProto = 0;
};

struct AlarmOutputRow {
    std::string guid;
    std::string deviceGuid;
    int id = 0;
    std::string name;
    bool state = false;
};

struct ChannelPictureRow {
    std::string channelGuid;
    std::string storageKey;
    std::int64_t capturedAt = 0; // UTC seconds
    std::int64_t size = 0;
};

namespace devicestore {

// --- Reads -----------------------------------------------------------------
std::optional<DeviceRow> FindDevice(Ostrel::CSQLite3Conn& db, const std::string& guid);
// The device added at (address, port), modes 0 and 1.
std::optional<DeviceRow> FindDeviceByAddress(Ostrel::CSQLite3Conn& db, const std::string& address, int port);
// The device added on (com port, slave address), mode 2.
std::optional<DeviceRow> FindDeviceBySerial(Ostrel::CSQLite3Conn& db, const std::string& comPort, int comDevAddr);
// Every device in order of addition.
std::vector<DeviceRow> AllDevices(Ostrel::CSQLite3Conn& db);
// The device's channels by number.
std::vector<ChannelRow> ChannelsOf(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid);
// Every channel of every device, by device and number (one query for lists).
std::vector<ChannelRow> AllChannels(Ostrel::CSQLite3Conn& db);
std::optional<ChannelRow> FindChannel(Ostrel::CSQLite3Conn& db, const std::string& channelGuid);
std::optional<ChannelRow> FindChannelByNo(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid, int no);
std::vector<AlarmOutputRow> AlarmOutputsOf(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid);
std::vector<AlarmOutputRow> AllAlarmOutputs(Ostrel::CSQLite3Conn& db);
std::optional<AlarmOutputRow> FindAlarmOutput(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid,
                                              const std::string& outputGuid);
std::optional<ChannelPictureRow> FindChannelPicture(Ostrel::CSQLite3Conn& db, const std::string& channelGuid);
// The next free sequence number of devices.
int NextDeviceSequence(Ostrel::CSQLite3Conn& db);

// --- Changes (inside a CStore::Write) -------------------------------------
void InsertDevice(Ostrel::CSQLite3Conn& db, const DeviceRow& row);
// Writes every column of the row with row.guid; false when it is gone.
bool UpdateDevice(Ostrel::CSQLite3Conn& db, const DeviceRow& row);
// Deletes the device with its channels, outputs, pictures and the elements
// that name it (the cascades of the schema); false when it is gone. Groups
// stay: the caller removes an emptied by-device group itself.
bool DeleteDevice(Ostrel::CSQLite3Conn& db, const std::string& guid);
void InsertChannel(Ostrel::CSQLite3Conn& db, const ChannelRow& row);
bool UpdateChannel(Ostrel::CSQLite3Conn& db, const ChannelRow& row);
bool DeleteChannel(Ostrel::CSQLite3Conn& db, const std::string& channelGuid);
void InsertAlarmOutput(Ostrel::CSQLite3Conn& db, const AlarmOutputRow& row);
bool SetAlarmOutputState(Ostrel::CSQLite3Conn& db, const std::string& outputGuid, bool state);
bool SetGuard(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid, bool autoGuard, bool guard);
// Inserts or replaces the channel's stored picture.
void PutChannelPicture(Ostrel::CSQLite3Conn& db, const ChannelPictureRow& row);

} // namespace devicestore

// The reads above, each in its own CStore::Read.
class CDeviceRepository final {
public:
    explicit CDeviceRepository(CStore& store);

    std::optional<DeviceRow> Find(const std::string& guid) const;
    std::vector<DeviceRow> All() const;
    std::vector<ChannelRow> Channels(const std::string& deviceGuid) const;
    // A channel by number ("1") or by channel GUID.
    std::optional<ChannelRow> FindChannel(const std::string& deviceGuid, const std::string& numberOrGuid) const;
    std::vector<AlarmOutputRow> AlarmOutputs(const std::string& deviceGuid) const;

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
};

} // namespace caddon
