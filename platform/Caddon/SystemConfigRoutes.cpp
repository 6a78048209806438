/*
 * Serves the system settings held in the one system_config row (id 1): reads them with the live
 * size of each storage root, replaces them, and sets or returns the service language. A change is
 * parsed, checked against fixed ranges and the stored disk names, and written in one transaction.
 * What follows from it, such as the new serial line, the push of a changed network grade or the
 * language callback, happens after the commit, so a refused or failed write has no effect outside
 * the store. A step that fails ends the request with a bad-request reply carrying its text.
 */
#include <climits>
#include <set>

#include <sys/statvfs.h>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRoutes.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

// Declared ahead because Set uses it before its definition further down. All five parameters are
// int, so the compiler does not catch two swapped arguments: parity comes before byteSize here,
// unlike in the table's column order.
simsite::SerialLine LineOf(int baudRate, int parity, int byteSize, int stopBits, int decoderType);

namespace {

namespace c = protocol::contract;

using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

// ReadConfig fetches these columns by position, so a column added or moved here must be matched by
// the indexes there.
constexpr const char kConfigColumns[] =
    "SELECT log_retention, temp_save, temp_save_interval, pyrometer_save_interval, network_perfor, alarm_pic_save, "
    "disk_name, temp_unit, com_port, baud_rate, byte_size, stop_bits, parity, decoder_type, crc_reply_mode "
    "FROM system_config WHERE id = 1";

// A GB is counted as 2^30 bytes; the LL suffix makes the whole product 64-bit.
constexpr long long kBytesPerGb = 1024LL * 1024 * 1024;
constexpr int kComPorts = 32;
// Counted in bytes of the whole name, the leading "/dev/" included.
constexpr std::size_t kMaxPortName = 256;
const std::string kDeviceFolder = "/dev/";

HttpReply BadRequest(const std::string& text)
{
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, text);
}

// Rounds down and caps at INT_MAX, so the narrowing to int cannot overflow. For example
// 500107862016 bytes give 465, and anything below 1073741824 bytes gives 0.
int WholeGb(unsigned long long bytes)
{
    const unsigned long long gb = bytes / kBytesPerGb;
    return gb > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(gb);
}

// The disk's size and used space in whole GB; 0 and 0 when it cannot be read.
protocol::ServerDisks DiskOf(const std::string& name, const std::string& path)
{
    protocol::ServerDisks disk;
    disk.diskName = name;
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) == 0) {
        // statvfs counts f_blocks and f_bfree in units of f_frsize; f_bsize stands in only where
        // the file system reports f_frsize as 0.
        const unsigned long long unit = st.f_frsize ? st.f_frsize : st.f_bsize;
        disk.diskSize = WholeGb(static_cast<unsigned long long>(st.f_blocks) * unit);
        // f_bfree also counts the free blocks reserved for privileged users, so those blocks are
        // not shown as used.
        disk.diskUsedSize = WholeGb(static_cast<unsigned long long>(st.f_blocks - st.f_bfree) * unit);
    } else {
        // A root that cannot be read is logged and still listed by name, so one unmounted disk
        // does not fail the whole configuration reply.
        LOG(WARNING) << "Failed to read the size of a storage root. [disk-" << name << "] [path-" << path << "]";
    }
    return disk;
}

// Fills `out` from the settings row and the storage roots. Returns false when the row is missing
// or the read fails, and `out` must not be used then. Each call also runs statvfs on every storage
// root, so the disk sizes are current but the call costs more than a plain query.
bool ReadConfig(const CStore& store, protocol::SystemResponse& out)
{
    return store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(kConfigColumns, {}, rs);
        if (rs.IsEOF()) {
            return false;
        }
        // Everything needed from the row is copied out before the next Execute, which reuses the
        // same recordset for the storage roots.
        out.uLogRetentionTime = rs.GetInt(0);
        out.isEnableTempSave = rs.GetInt(1) != 0;
        out.uTempDataSaveInterval = rs.GetInt(2);
        out.uPyrometerTempSaveInterval = rs.GetInt(3);
        out.uNetworkPerfor = rs.GetInt(4);
        out.isEnableAlarmPicSave = rs.GetInt(5) != 0;
        out.diskName = rs.GetString(6);
        out.uTempUnit = rs.GetInt(7);
        out.comPort = rs.GetString(8);
        out.baudRate = rs.GetInt(9);
        out.byteSize = rs.GetInt(10);
        out.stopBits = rs.GetInt(11);
        out.parity = rs.GetInt(12);
        out.decoderType = rs.GetInt(13);
        out.crcRepalyMode = rs.GetInt(14);
        // Ordering by rowid gives clients a stable disk order from one read to the next.
        db.Execute("SELECT disk_name, path FROM storage_roots ORDER BY rowid", {}, rs);
        out.serverDisksInfo.clear();
        for (; !rs.IsEOF(); rs.Next()) {
            out.serverDisksInfo.push_back(DiskOf(rs.GetString(0), rs.GetString(1)));
        }
        return true;
    });
}

// The serial port of the RS-485 buses: "COM1" to "COM32", as older clients
// name it, or a device node as the site's buses, serial adds and hot-plug
// notices name it ("/dev/ttyUSB0"): at most 256 bytes, no ".." part (the
// node is opened by name), no control character.
bool IsComPort(const std::string& name)
{
    // Compares whole names built without leading zeros: "COM7" matches, while "COM07" and "COM33"
    // fall through and then fail the "/dev/" test.
    for (int i = 1; i <= kComPorts; ++i) {
        if (name == "COM" + std::to_string(i)) {
            return true;
        }
    }
    // The last condition refuses a bare "/dev/", which names the folder and no node. A name
    // shorter than the prefix simply compares unequal, since compare from position 0 does not
    // throw.
    if (name.size() > kMaxPortName || name.compare(0, kDeviceFolder.size(), kDeviceFolder) != 0 ||
        name.size() == kDeviceFolder.size()) {
        return false;
    }
    for (const char c : name) {
        // The cast matters where char is signed: without it, bytes from 0x80 up, as in UTF-8
        // names, would be negative and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    // Walks the parts between slashes and refuses only a part that is exactly "..". "/dev/../sda"
    // splits into "", "dev", ".." and "sda" and is refused, while "/dev/a..b" passes.
    std::size_t begin = 0;
    // The bound includes name.size() so that the empty part after a trailing slash is visited too;
    // comparing at that position is still valid. After the last part, begin becomes size + 1 and
    // the loop ends.
    while (begin <= name.size()) {
        std::size_t end = name.find('/', begin);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(begin, end - begin, "..") == 0) {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

// The ranges of the settings; the first failure's text in `error`.
bool ValidateConfig(std::string& error, const protocol::SystemConfigAdd& v, const std::set<std::string>& disks)
{
    using protocol::CheckRange;
    using protocol::CheckValueAllowed;
    // The || chain stops at the first failing check, so `error` keeps that check's text and is not
    // overwritten by a later one.
    if (!CheckRange(error, "uLogRetentionTime", v.uLogRetentionTime, 0, 4) ||
        !CheckRange(error, "uTempDataSaveInterval", v.uTempDataSaveInterval, 1, 3600) ||
        !CheckRange(error, "uPyrometerTempSaveInterval", v.uPyrometerTempSaveInterval, 1, 3600000) ||
        !CheckRange(error, "uNetworkPerfor", v.uNetworkPerfor, 0, 2) || !CheckRange(error, "uTempUnit", v.uTempUnit, 0, 2) ||
        !CheckValueAllowed(error, "baudRate", v.baudRate, {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) ||
        !CheckRange(error, "byteSize", v.byteSize, 5, 8) || !CheckValueAllowed(error, "stopBits", v.stopBits, {0, 1, 2}) ||
        !CheckRange(error, "parity", v.parity, 0, 2) || !CheckValueAllowed(error, "decoderType", v.decoderType, {0}) ||
        !CheckRange(error, "crcRepalyMode", v.crcRepalyMode, 0, 1)) {
        return false;
    }
    if (!IsComPort(v.comPort)) {
        error = "Unknown comPort value.";
        return false;
    }
    // No disk chosen is kept as it is (pictures then have no valid disk).
    if (!v.diskName.empty() && !disks.count(v.diskName)) {
        error = "Unknown diskName value.";
        return false;
    }
    return true;
}

} // namespace

CSystemConfigRoutes::CSystemConfigRoutes(CStore& store, CPushHub& pushes, CSessionTable& sessions,
                                         LanguageChanged languageChanged)
    : m_store(store), m_pushes(pushes), m_sessions(sessions), m_languageChanged(std::move(languageChanged))
{
}

HttpReply CSystemConfigRoutes::Get(const RouteCall& /*call*/)
{
    auto data = std::make_shared<protocol::SystemResponseData>();
    // A missing row and a failed read give the same reply, since ReadConfig returns false for
    // both.
    if (!ReadConfig(m_store, data->systemResponse)) {
        return BadRequest("the system configuration could not be read");
    }
    return SuccessReply(data);
}

// Replaces the whole configuration, not single fields: every setting column is written from the
// body. The reply is the configuration read back from the store, so it may already show a later
// write by another request.
HttpReply CSystemConfigRoutes::Set(const RouteCall& call)
{
    protocol::SystemConfigAdd body;
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        return BadRequest("the systemConfigAdd body is missing or not valid");
    }
    // Read first because the disk names a client may choose are those of the stored roots.
    protocol::SystemResponse before;
    if (!ReadConfig(m_store, before)) {
        return BadRequest("the system configuration could not be read");
    }
    std::set<std::string> disks;
    for (const auto& disk : before.serverDisksInfo) {
        disks.insert(disk.diskName);
    }
    std::string error;
    if (!ValidateConfig(error, body, disks)) {
        return BadRequest(error);
    }
    // Whether the network grade changed is decided inside the write, so two
    // writes racing each other push exactly the changes they made.
    bool gradeChanged = false;
    // Write waits for the writer thread, so the lambda may capture locals of this call by
    // reference, and gradeChanged is settled when it returns.
    const bool ok = m_store.Write("SetSystemConfig", [&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT network_perfor FROM system_config WHERE id = 1", {}, rs);
        // If the stored grade is 1 and two requests both set 2, the first to run sees 1 and
        // pushes; the second sees 2 and does not.
        gradeChanged = !rs.IsEOF() && rs.GetInt(0) != body.uNetworkPerfor;
        // The values bind by position, so their order must follow the SET list exactly. The
        // language column is left out: Language owns it.
        return db.Execute("UPDATE system_config SET log_retention = ?, temp_save = ?, temp_save_interval = ?, "
                          "pyrometer_save_interval = ?, network_perfor = ?, alarm_pic_save = ?, disk_name = ?, "
                          "temp_unit = ?, com_port = ?, baud_rate = ?, byte_size = ?, stop_bits = ?, parity = ?, "
                          "decoder_type = ?, crc_reply_mode = ? WHERE id = 1",
                          {body.uLogRetentionTime, body.isEnableTempSave, body.uTempDataSaveInterval,
                           body.uPyrometerTempSaveInterval, body.uNetworkPerfor, body.isEnableAlarmPicSave,
                           body.diskName, body.uTempUnit, body.comPort, body.baudRate, body.byteSize, body.stopBits,
                           body.parity, body.decoderType, body.crcRepalyMode});
    });
    if (!ok) {
        return BadRequest("the system configuration could not be stored");
    }
    // Done only after the commit, so the line in use does not get ahead of what
    // LoadStoredSerialLine would read back.
    SetStoredSerialLine(LineOf(body.baudRate, body.parity, body.byteSize, body.stopBits, body.decoderType));
    if (gradeChanged) {
        auto push = std::make_shared<protocol::NetworkPerformanceNotifyData>();
        push->NetPerformance = body.uNetworkPerfor;
        protocol::WebSocketNotifyData envelope(push);
        envelope.guid = Base::GuidUtil::CreateGuid();
        envelope.type = push->GetTypeName();
        // No audience is passed, so the new grade goes to every connected session.
        m_pushes.Push(envelope.Serialise(), false);
    }
    // A call may come without a session; the log then shows an empty user.
    LOG(INFO) << "System configuration changed. [by-" << (call.session ? call.session->userGuid : std::string())
              << "]";
    return Get(call);
}

HttpReply CSystemConfigRoutes::Language(const RouteCall& call)
{
    protocol::Setserverlang body;
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        return BadRequest("the setserverlang body is missing or not valid");
    }
    std::string error;
    if (!protocol::CheckValueAllowed(error, "langType", body.langType, {c::kLanguageEnglish, c::kLanguageChinese})) {
        return BadRequest(error);
    }
    // Touches only the language column, so it does not undo settings that a Set running at the
    // same time has written.
    const bool ok = m_store.Write("SetServiceLanguage", [&](CSQLite3Conn& db) {
        return db.Execute("UPDATE system_config SET language = ? WHERE id = 1", {body.langType});
    });
    if (!ok) {
        return BadRequest("the service language could not be stored");
    }
    // The callback is optional. It runs on the requesting thread after the commit, and also when
    // the language sent equals the stored one.
    if (m_languageChanged) {
        m_languageChanged(body.langType);
    }
    return SuccessReply();
}

// Falls back to English when the row is missing or the read fails. The result of Read is ignored
// on purpose, because `language` then still holds the default.
int CSystemConfigRoutes::ServiceLanguage() const
{
    int language = c::kLanguageEnglish;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT language FROM system_config WHERE id = 1", {}, rs);
        if (!rs.IsEOF()) {
            language = rs.GetInt(0);
        }
        return true;
    });
    return language;
}

simsite::SerialLine LineOf(int baudRate, int parity, int byteSize, int stopBits, int decoderType)
{
    simsite::SerialLine line;
    line.baudRate = baudRate;
    line.parity = parity;
    line.byteSize = byteSize;
    line.stopBits = stopBits;
    line.decoderType = decoderType;
    return line;
}

// Applies the stored serial settings without a configuration request. When the configuration
// cannot be read, the line set before stays in force.
void LoadStoredSerialLine(const CStore& store)
{
    protocol::SystemResponse config;
    if (ReadConfig(store, config))
        SetStoredSerialLine(LineOf(config.baudRate, config.parity, config.byteSize, config.stopBits, config.decoderType));
}

} // namespace caddon
