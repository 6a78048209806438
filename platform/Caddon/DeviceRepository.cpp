/*
 * SQL access to the added devices, their channels, alarm outputs and channel pictures. Reads pair
 * a fixed column list with a function that copies a result row field by field in the same order,
 * and run through two helpers, one for a list and one for a single optional row. Writes to devices
 * and channels bind one parameter list that serves both INSERT and UPDATE, with the GUID last so
 * that it also fits the WHERE clause. The free functions run on the caller's connection and open
 * no transaction, so several can be joined in one; the class at the end wraps some of the reads in
 * a store read of their own.
 */
#include "platform/Caddon/DeviceRepository.h"

#include <cstdlib>

#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {
namespace devicestore {
namespace {

using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Params;
using Ostrel::CSQLite3Recordset;
using Ostrel::CSQLite3Value;

// DeviceOf reads these 27 columns by position, so a column added, dropped or moved here needs the
// same change there. The space before the closing quote lets callers append WHERE or ORDER BY
// directly.
constexpr const char kDeviceColumns[] =
    "SELECT guid, alias, add_mode, address, port, username, password_enc, password_iv, serial_no, category, "
    "device_type, device_class, device_type_ex, com_port, com_dev_addr, com_conn_param, support, support1, "
    "support2, support4, software_version, encrypt_level, real_time_thermal_type, auto_guard, guard, sequence, "
    "created_at FROM devices ";
// Read by position in ChannelOf, under the same rule as the device columns: both orders change
// together.
constexpr const char kChannelColumns[] =
    "SELECT guid, device_guid, no, name, type, enable, enable_picture, enable_add_info, support, support1, "
    "support2, support4, multi_stream_proto FROM channels ";
// OutputOf reads these five by the fixed indexes 0 to 4.
constexpr const char kOutputColumns[] = "SELECT guid, device_guid, id, name, state FROM alarm_outputs ";

// An empty address or COM port is stored as NULL, so that the UNIQUE pairs
// of the schema only bind the devices of the mode that uses them.
CSQLite3Value TextOrNull(const std::string& text)
{
    // SQL treats NULLs as distinct in a UNIQUE pair, so any number of serial devices can lack an
    // address without colliding with each other.
    return text.empty() ? CSQLite3Value() : CSQLite3Value(text);
}

// Copies the current row of a kDeviceColumns query. The index moves on by one with each statement,
// so the statement order is the column order: guid is 0, password_iv is 7 and created_at is 26.
// Swapping two lines would put values in the wrong fields without an error.
DeviceRow DeviceOf(const CSQLite3Recordset& rs)
{
    DeviceRow r;
    int c = 0;
    r.guid = rs.GetString(c++);
    r.alias = rs.GetString(c++);
    r.addMode = rs.GetInt(c++);
    r.address = rs.GetString(c++);
    r.port = rs.GetInt(c++);
    r.username = rs.GetString(c++);
    r.passwordEnc = rs.GetString(c++);
    // The IV is raw bytes, which may include zeros, so it is read as a blob, just as DeviceValues
    // binds it as one.
    r.passwordIv = rs.GetBlob(c++);
    r.serialNo = rs.GetString(c++);
    r.category = rs.GetInt(c++);
    r.deviceType = rs.GetInt(c++);
    r.deviceClass = rs.GetInt(c++);
    r.deviceTypeEx = rs.GetInt(c++);
    r.comPort = rs.GetString(c++);
    r.comDevAddr = rs.GetInt(c++);
    r.comConnParam = rs.GetString(c++);
    r.support = rs.GetInt(c++);
    r.support1 = rs.GetInt(c++);
    r.support2 = rs.GetInt(c++);
    r.support4 = rs.GetInt(c++);
    r.softwareVersion = rs.GetString(c++);
    r.encryptLevel = rs.GetInt(c++);
    r.realTimeThermalType = rs.GetInt(c++);
    r.autoGuard = rs.GetInt(c++) != 0;
    r.guard = rs.GetInt(c++) != 0;
    r.sequence = rs.GetInt(c++);
    r.createdAt = rs.GetInt64(c++);
    return r;
}

// The channel counterpart of DeviceOf, bound to the order of kChannelColumns in the same way.
ChannelRow ChannelOf(const CSQLite3Recordset& rs)
{
    ChannelRow r;
    int c = 0;
    r.guid = rs.GetString(c++);
    r.deviceGuid = rs.GetString(c++);
    r.no = rs.GetInt(c++);
    r.name = rs.GetString(c++);
    r.type = rs.GetInt(c++);
    r.enable = rs.GetInt(c++) != 0;
    r.enablePicture = rs.GetInt(c++) != 0;
    r.enableAddInfo = rs.GetInt(c++) != 0;
    r.support = rs.GetInt(c++);
    r.support1 = rs.GetInt(c++);
    r.support2 = rs.GetInt(c++);
    r.support4 = rs.GetInt(c++);
    r.multiStreamProto = rs.GetInt(c++);
    return r;
}

AlarmOutputRow OutputOf(const CSQLite3Recordset& rs)
{
    AlarmOutputRow r;
    r.guid = rs.GetString(0);
    r.deviceGuid = rs.GetString(1);
    r.id = rs.GetInt(2);
    r.name = rs.GetString(3);
    r.state = rs.GetInt(4) != 0;
    return r;
}

// Runs a query and converts each result row with `of`. Row appears only in the return type and
// cannot be deduced, so callers name it, while Of follows from the function passed. No matching
// row gives an empty vector.
template <typename Row, typename Of>
std::vector<Row> Rows(CSQLite3Conn& db, const std::string& sql, const CSQLite3Params& params, Of of)
{
    CSQLite3Recordset rs;
    db.Execute(sql, params, rs);
    std::vector<Row> rows;
    rows.reserve(rs.GetRowCount());
    for (; !rs.IsEOF(); rs.Next()) {
        rows.push_back(of(rs));
    }
    return rows;
}

// Converts the first result row only and ignores further ones, so the query should pick at most
// one row or sort the wanted one first. No row gives nullopt.
template <typename Row, typename Of>
std::optional<Row> First(CSQLite3Conn& db, const std::string& sql, const CSQLite3Params& params, Of of)
{
    CSQLite3Recordset rs;
    db.Execute(sql, params, rs);
    if (rs.IsEOF()) {
        return std::nullopt;
    }
    return of(rs);
}

// The count of rows touched by the latest INSERT, UPDATE or DELETE on this connection. Call it
// straight after the statement in question, on the same connection, since another change in
// between would replace the count. Rows removed by a foreign key cascade are not included.
int Changes(CSQLite3Conn& db)
{
    CSQLite3Recordset rs;
    db.Execute("SELECT changes()", rs);
    return rs.GetInt(0);
}

// The parameters shared by InsertDevice and UpdateDevice, in the column order of both statements.
// guid comes last because it fills the WHERE of the UPDATE, unlike in kDeviceColumns, where it is
// first.
CSQLite3Params DeviceValues(const DeviceRow& r)
{
    // The halves of each unique pair become NULL together. A mode 2 device on port "P" at bus
    // address 1 binds NULL for address and port, then "P" and 1; a device of another mode with an
    // empty comPort binds its address and port, then NULL twice.
    return {r.alias,
            r.addMode,
            TextOrNull(r.address),
            r.addMode == 2 ? CSQLite3Value() : CSQLite3Value(r.port),
            r.username,
            r.passwordEnc,
            CSQLite3Value::Blob(r.passwordIv),
            r.serialNo,
            r.category,
            r.deviceType,
            r.deviceClass,
            r.deviceTypeEx,
            TextOrNull(r.comPort),
            r.comPort.empty() ? CSQLite3Value() : CSQLite3Value(r.comDevAddr),
            r.comConnParam,
            r.support,
            r.support1,
            r.support2,
            r.support4,
            r.softwareVersion,
            r.encryptLevel,
            r.realTimeThermalType,
            r.autoGuard,
            r.guard,
            r.sequence,
            static_cast<long long>(r.createdAt),
            r.guid};
}

// Thirteen values in the order of both channel statements, again with guid last for the WHERE of
// the UPDATE.
CSQLite3Params ChannelValues(const ChannelRow& r)
{
    return {r.deviceGuid, r.no,       r.name,     r.type,     r.enable,           r.enablePicture, r.enableAddInfo,
            r.support,    r.support1, r.support2, r.support4, r.multiStreamProto, r.guid};
}

} // namespace

std::optional<DeviceRow> FindDevice(CSQLite3Conn& db, const std::string& guid)
{
    return First<DeviceRow>(db, std::string(kDeviceColumns) + "WHERE guid = ?", {guid}, DeviceOf);
}

// Compares the text exactly, so pass the address in the form it was stored in. Serial devices hold
// NULL here and NULL equals nothing, so an empty address finds none of them.
std::optional<DeviceRow> FindDeviceByAddress(CSQLite3Conn& db, const std::string& address, int port)
{
    return First<DeviceRow>(db, std::string(kDeviceColumns) + "WHERE address = ? AND port = ?", {address, port},
                            DeviceOf);
}

// The mirror of FindDeviceByAddress: devices without a COM port hold NULL in both columns and are
// not matched.
std::optional<DeviceRow> FindDeviceBySerial(CSQLite3Conn& db, const std::string& comPort, int comDevAddr)
{
    return First<DeviceRow>(db, std::string(kDeviceColumns) + "WHERE com_port = ? AND com_dev_addr = ?",
                            {comPort, comDevAddr}, DeviceOf);
}

// rowid settles the order of devices that share a sequence number, so the list stays stable
// between calls.
std::vector<DeviceRow> AllDevices(CSQLite3Conn& db)
{
    return Rows<DeviceRow>(db, std::string(kDeviceColumns) + "ORDER BY sequence, rowid", {}, DeviceOf);
}

std::vector<ChannelRow> ChannelsOf(CSQLite3Conn& db, const std::string& deviceGuid)
{
    return Rows<ChannelRow>(db, std::string(kChannelColumns) + "WHERE device_guid = ? ORDER BY no", {deviceGuid},
                            ChannelOf);
}

// Sorting by device and then number means that callers who split the list by device get each part
// already in number order.
std::vector<ChannelRow> AllChannels(CSQLite3Conn& db)
{
    return Rows<ChannelRow>(db, std::string(kChannelColumns) + "ORDER BY device_guid, no", {}, ChannelOf);
}

// Does not look at the owning device; a caller that expects a certain device has to compare
// deviceGuid itself.
std::optional<ChannelRow> FindChannel(CSQLite3Conn& db, const std::string& channelGuid)
{
    return First<ChannelRow>(db, std::string(kChannelColumns) + "WHERE guid = ?", {channelGuid}, ChannelOf);
}

std::optional<ChannelRow> FindChannelByNo(CSQLite3Conn& db, const std::string& deviceGuid, int no)
{
    return First<ChannelRow>(db, std::string(kChannelColumns) + "WHERE device_guid = ? AND no = ?", {deviceGuid, no},
                             ChannelOf);
}

std::vector<AlarmOutputRow> AlarmOutputsOf(CSQLite3Conn& db, const std::string& deviceGuid)
{
    return Rows<AlarmOutputRow>(db, std::string(kOutputColumns) + "WHERE device_guid = ? ORDER BY id", {deviceGuid},
                                OutputOf);
}

// Lists the outputs in the order their devices were added, then by id. Inside the subquery
// device_guid refers to the alarm_outputs row being sorted.
std::vector<AlarmOutputRow> AllAlarmOutputs(CSQLite3Conn& db)
{
    return Rows<AlarmOutputRow>(db,
                                std::string(kOutputColumns) +
                                    "ORDER BY (SELECT sequence FROM devices d WHERE d.guid = device_guid), id",
                                {}, OutputOf);
}

// Both GUIDs must match, so an output that belongs to another device counts as not found.
std::optional<AlarmOutputRow> FindAlarmOutput(CSQLite3Conn& db, const std::string& deviceGuid,
                                              const std::string& outputGuid)
{
    return First<AlarmOutputRow>(db, std::string(kOutputColumns) + "WHERE device_guid = ? AND guid = ?",
                                 {deviceGuid, outputGuid}, OutputOf);
}

std::optional<ChannelPictureRow> FindChannelPicture(CSQLite3Conn& db, const std::string& channelGuid)
{
    return First<ChannelPictureRow>(
        db, "SELECT channel_guid, storage_key, captured_at, size FROM channel_pictures WHERE channel_guid = ?",
        {channelGuid}, [](const CSQLite3Recordset& rs) {
            ChannelPictureRow r;
            r.channelGuid = rs.GetString(0);
            r.storageKey = rs.GetString(1);
            r.capturedAt = rs.GetInt64(2);
            r.size = rs.GetInt64(3);
            return r;
        });
}

// max() over an empty table is NULL, which coalesce turns into 0, so the first device gets 1. With
// 1, 2 and 5 stored the result is 6: gaps are not filled. Use it in the same transaction as the
// insert, or two additions could get the same number.
int NextDeviceSequence(CSQLite3Conn& db)
{
    CSQLite3Recordset rs;
    db.Execute("SELECT coalesce(max(sequence), 0) + 1 FROM devices", rs);
    return rs.GetInt(0);
}

// The 27 placeholders follow the column list above them, which has to keep the order of
// DeviceValues.
void InsertDevice(CSQLite3Conn& db, const DeviceRow& row)
{
    db.Execute("INSERT INTO devices(alias, add_mode, address, port, username, password_enc, password_iv, serial_no, "
               "category, device_type, device_class, device_type_ex, com_port, com_dev_addr, com_conn_param, "
               "support, support1, support2, support4, software_version, encrypt_level, real_time_thermal_type, "
               "auto_guard, guard, sequence, created_at, guid) "
               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               DeviceValues(row));
}

// Overwrites the sequence, creation time and sealed password too, so start from a row that was
// read from the store and change only what should differ.
bool UpdateDevice(CSQLite3Conn& db, const DeviceRow& row)
{
    db.Execute("UPDATE devices SET alias = ?, add_mode = ?, address = ?, port = ?, username = ?, password_enc = ?, "
               "password_iv = ?, serial_no = ?, category = ?, device_type = ?, device_class = ?, device_type_ex = ?, "
               "com_port = ?, com_dev_addr = ?, com_conn_param = ?, support = ?, support1 = ?, support2 = ?, "
               "support4 = ?, software_version = ?, encrypt_level = ?, real_time_thermal_type = ?, auto_guard = ?, "
               "guard = ?, sequence = ?, created_at = ? WHERE guid = ?",
               DeviceValues(row));
    // SQLite counts matched rows even when their values stay the same, so storing an identical row
    // still returns true.
    return Changes(db) > 0;
}

bool DeleteDevice(CSQLite3Conn& db, const std::string& guid)
{
    db.Execute("DELETE FROM devices WHERE guid = ?", {guid});
    // Counts the devices row alone, not what the cascades removed, so the result tells whether the
    // device itself existed.
    return Changes(db) > 0;
}

void InsertChannel(CSQLite3Conn& db, const ChannelRow& row)
{
    db.Execute("INSERT INTO channels(device_guid, no, name, type, enable, enable_picture, enable_add_info, support, "
               "support1, support2, support4, multi_stream_proto, guid) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               ChannelValues(row));
}

bool UpdateChannel(CSQLite3Conn& db, const ChannelRow& row)
{
    db.Execute("UPDATE channels SET device_guid = ?, no = ?, name = ?, type = ?, enable = ?, enable_picture = ?, "
               "enable_add_info = ?, support = ?, support1 = ?, support2 = ?, support4 = ?, multi_stream_proto = ? "
               "WHERE guid = ?",
               ChannelValues(row));
    return Changes(db) > 0;
}

bool DeleteChannel(CSQLite3Conn& db, const std::string& channelGuid)
{
    // The channel's element goes with it: an element names its resource by
    // GUID only, so the schema cannot cascade this one.
    db.Execute("DELETE FROM elements WHERE resource_guid = ?", {channelGuid});
    // The channel is deleted last so that Changes counts this statement and not the removal of the
    // element.
    db.Execute("DELETE FROM channels WHERE guid = ?", {channelGuid});
    return Changes(db) > 0;
}

void InsertAlarmOutput(CSQLite3Conn& db, const AlarmOutputRow& row)
{
    db.Execute("INSERT INTO alarm_outputs(guid, device_guid, id, name, state) VALUES(?, ?, ?, ?, ?)",
               {row.guid, row.deviceGuid, row.id, row.name, row.state});
}

bool SetAlarmOutputState(CSQLite3Conn& db, const std::string& outputGuid, bool state)
{
    db.Execute("UPDATE alarm_outputs SET state = ? WHERE guid = ?", {state, outputGuid});
    return Changes(db) > 0;
}

// Touches just the two guard columns, so it cannot overwrite other device fields changed
// meanwhile, as a full UpdateDevice from an older row could.
bool SetGuard(CSQLite3Conn& db, const std::string& deviceGuid, bool autoGuard, bool guard)
{
    db.Execute("UPDATE devices SET auto_guard = ?, guard = ? WHERE guid = ?", {autoGuard, guard, deviceGuid});
    return Changes(db) > 0;
}

// A replaced row is deleted by SQLite before the new one goes in, so its storage key is lost. Read
// the old row first if its file still has to be found.
void PutChannelPicture(CSQLite3Conn& db, const ChannelPictureRow& row)
{
    db.Execute("INSERT OR REPLACE INTO channel_pictures(channel_guid, storage_key, captured_at, size) "
               "VALUES(?, ?, ?, ?)",
               {row.channelGuid, row.storageKey, static_cast<long long>(row.capturedAt),
                static_cast<long long>(row.size)});
}

} // namespace devicestore

// Keeps a reference, so the store must outlive the repository.
CDeviceRepository::CDeviceRepository(CStore& store) : m_store(store) {}

// The result is filled inside the read and returned after it, so nothing handed out depends on the
// connection. The other readers of the class work the same way.
std::optional<DeviceRow> CDeviceRepository::Find(const std::string& guid) const
{
    std::optional<DeviceRow> row;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        row = devicestore::FindDevice(db, guid);
        return true;
    });
    return row;
}

std::vector<DeviceRow> CDeviceRepository::All() const
{
    std::vector<DeviceRow> rows;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        rows = devicestore::AllDevices(db);
        return true;
    });
    return rows;
}

std::vector<ChannelRow> CDeviceRepository::Channels(const std::string& deviceGuid) const
{
    std::vector<ChannelRow> rows;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        rows = devicestore::ChannelsOf(db, deviceGuid);
        return true;
    });
    return rows;
}

// Digits are looked up as a channel number within the device, other text as a channel GUID. Both
// ways give nullopt for a channel that the named device does not own.
std::optional<ChannelRow> CDeviceRepository::FindChannel(const std::string& deviceGuid,
                                                         const std::string& numberOrGuid) const
{
    // A number is all decimal digits and fits an int; anything else is a GUID.
    std::optional<int> number;
    // Nine digits reach at most 999999999, which fits a 32-bit int, so atoi cannot overflow. "007"
    // becomes channel 7, while a text of ten digits is looked up as a GUID.
    if (!numberOrGuid.empty() && numberOrGuid.size() <= 9 &&
        numberOrGuid.find_first_not_of("0123456789") == std::string::npos) {
        number = std::atoi(numberOrGuid.c_str());
    }
    std::optional<ChannelRow> row;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        if (number) {
            row = devicestore::FindChannelByNo(db, deviceGuid, *number);
        } else {
            row = devicestore::FindChannel(db, numberOrGuid);
            // The GUID lookup ignores the owner, so a channel of another device is dropped here;
            // the number lookup has the device in its WHERE.
            if (row && row->deviceGuid != deviceGuid) {
                row.reset();
            }
        }
        return true;
    });
    return row;
}

std::vector<AlarmOutputRow> CDeviceRepository::AlarmOutputs(const std::string& deviceGuid) const
{
    std::vector<AlarmOutputRow> rows;
    m_store.Read([&](Ostrel::CSQLite3Conn& db) {
        rows = devicestore::AlarmOutputsOf(db, deviceGuid);
        return true;
    });
    return rows;
}

} // namespace caddon
