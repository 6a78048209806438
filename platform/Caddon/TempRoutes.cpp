#include "platform/Caddon/TempRoutes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/Protocol/Contract/ExportFolder.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/TempRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace {

namespace c = protocol::contract;
namespace te = temperror;

constexpr const char kCsvSuffix[] = ".csv";
constexpr std::size_t kCsvSuffixLength = sizeof(kCsvSuffix) - 1;
constexpr std::int64_t kMsPerSec = 1000;
// Feature types of a pushed value.
constexpr int kFeatureMax = 0;
constexpr int kFeatureMin = 1;
constexpr int kFeatureAvg = 2;
// The series an export may carry, in the order of "ExportRuler".
constexpr int kExportSeries = 4;
constexpr const char* kSeriesHeaders[kExportSeries] = {"Max", "Min", "Avg", "Point"};

HttpReply BadRequest(const std::string& msg)
{
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, msg);
}

HttpReply Forbidden()
{
    return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
}

HttpReply UnknownTarget()
{
    return EnvelopeReply(te::kModule, te::kUnknownTarget, "unknown history target");
}

HttpReply PathRefused(const std::string& msg = "the export path is refused")
{
    return EnvelopeReply(te::kModule, te::kExportPathRefused, msg);
}

// The stored series a "DataType" reads; false for any other text. Each word
// names the period of a report (a minute, an hour, a day, ...), whose curve
// needs points finer than that period: a minute or an hour reads the
// samples, a day the minute buckets, a week the hour buckets, a month the
// day buckets and a year the month buckets.
bool KindOf(const std::string& dataType, int& kind)
{
    static const int kSeriesOfReport[] = {tempkind::kRaw, tempkind::kRaw, tempkind::kMinute, tempkind::kHour,
        tempkind::kDay, tempkind::kMonth, tempkind::kRaw};
    for (int k = tempkind::kMinute; k <= tempkind::kRaw; ++k)
        if (dataType == protocol::HistoricalTempDataReq::DataTypeOfKind(k)) {
            kind = kSeriesOfReport[k];
            return true;
        }
    return false;
}

// The checked condition of a history, stream or export request.
struct Query {
    protocol::HistoricalTempDataReq req;
    int kind = tempkind::kRaw;
};

bool ParseQuery(const RouteCall& call, Query& query, std::string& error)
{
    if (!protocol::TParseJSONStr(query.req, call.request.body)) {
        error = "the HistoricalTempDataReq body is missing or not valid";
        return false;
    }
    if (!KindOf(query.req.DataType, query.kind)) {
        error = "unknown DataType";
        return false;
    }
    if (query.req.RuleName.empty()) {
        error = "RuleName is empty";
        return false;
    }
    if (query.req.beginTime > query.req.endTime) {
        error = "beginTime is after endTime";
        return false;
    }
    return true;
}

// The camera of a history target: its channel and device.
struct Camera {
    DeviceRow device;
    ChannelRow channel;
    std::string elementGuid;
};

// The target is the camera's element GUID; a camera placed in no group is
// named by its channel GUID.
std::optional<Camera> FindCamera(const CDeviceRepository& devices, const std::string& target)
{
    std::string channelGuid;
    std::string elementGuid;
    devices.store().Read([&](Ostrel::CSQLite3Conn& db) {
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT resource_guid FROM elements WHERE guid = ?", {target}, rs);
        if (!rs.IsEOF()) {
            channelGuid = rs.GetString(0);
            elementGuid = target;
        }
        return true;
    });
    if (channelGuid.empty())
        channelGuid = target;
    std::optional<Camera> camera;
    devices.store().Read([&](Ostrel::CSQLite3Conn& db) {
        std::optional<ChannelRow> channel = devicestore::FindChannel(db, channelGuid);
        if (!channel)
            return true;
        std::optional<DeviceRow> device = devicestore::FindDevice(db, channel->deviceGuid);
        if (device)
            camera = Camera {std::move(*device), std::move(*channel), elementGuid};
        return true;
    });
    if (camera && camera->elementGuid.empty())
        camera->elementGuid = ElementGuidOf(devices.store(), camera->channel.guid);
    return camera;
}

bool MaySee(const CResourceAccess& access, const SessionInfo& session, const Camera& camera)
{
    std::vector<std::string> guids {camera.device.guid, camera.channel.guid};
    if (!camera.elementGuid.empty())
        guids.push_back(camera.elementGuid);
    return access.Sees(session, guids);
}

// What the three history routes share: the checked query, its camera and
// its samples (at most kMaxHistorySamples; with `withAlarmSamples` the raw
// samples include those the alarms kept). `failure` holds the reply when
// false is returned.
struct Loaded {
    Query query;
    Camera camera;
    TempSeries series;
};

bool Load(const RouteCall& call, CTempRepository& temps, const CDeviceRepository& devices,
    const CResourceAccess& access, Loaded& loaded, HttpReply& failure,
    const std::function<std::optional<HttpReply>(const Query&)>& preCheck = nullptr, bool withAlarmSamples = false)
{
    std::string error;
    if (!ParseQuery(call, loaded.query, error)) {
        failure = BadRequest(error);
        return false;
    }
    if (preCheck)
        if (std::optional<HttpReply> refused = preCheck(loaded.query)) {
            failure = std::move(*refused);
            return false;
        }
    std::optional<Camera> camera = FindCamera(devices, call.params.at(0));
    if (!camera) {
        failure = UnknownTarget();
        return false;
    }
    if (!MaySee(access, *call.session, *camera)) {
        failure = Forbidden();
        return false;
    }
    loaded.camera = std::move(*camera);
    const auto read = withAlarmSamples ? &CTempRepository::ReadSeriesWithAlarms : &CTempRepository::ReadSeries;
    if (!(temps.*read)(loaded.camera.channel.guid, loaded.query.req.RuleName, loaded.query.kind,
            loaded.query.req.beginTime, loaded.query.req.endTime, kMaxHistorySamples, loaded.series)) {
        failure = BadRequest("the history could not be read");
        return false;
    }
    if (loaded.series.capped) {
        // The count alone, so that the client can choose a coarser kind.
        failure = BadRequest(std::to_string(loaded.series.count));
        return false;
    }
    return true;
}

int Seconds(std::int64_t tsMs)
{
    std::int64_t s = tsMs / kMsPerSec;
    if (tsMs % kMsPerSec < 0)
        --s;
    return static_cast<int>(s);
}

int Millis(std::int64_t tsMs)
{
    return static_cast<int>(tsMs - static_cast<std::int64_t>(Seconds(tsMs)) * kMsPerSec);
}

protocol::TempFeatureData Feature(int temperature, int type)
{
    protocol::TempFeatureData f;
    f.temperature = temperature;
    f.tempFeatureType = type;
    return f;
}

// --- Export ---------------------------------------------------------------

// "1;0;1;0": which of max, min, avg and point go into the file.
bool ParseExportRuler(const std::string& text, bool (&series)[kExportSeries])
{
    if (text.size() != 2 * kExportSeries - 1)
        return false;
    for (int i = 0; i < kExportSeries; ++i) {
        const char flag = text[static_cast<std::size_t>(2 * i)];
        if (flag != '0' && flag != '1')
            return false;
        if (i + 1 < kExportSeries && text[static_cast<std::size_t>(2 * i + 1)] != ';')
            return false;
        series[i] = flag == '1';
    }
    return true;
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
void AppendField(std::string& out, const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char ch : field) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

// Thousandths of a degree as degrees with three decimals, exactly.
void AppendDegrees(std::string& out, int thousandths)
{
    long long v = thousandths;
    if (v < 0) {
        out += '-';
        v = -v;
    }
    out += std::to_string(v / 1000);
    out += '.';
    const int frac = static_cast<int>(v % 1000);
    out += static_cast<char>('0' + frac / 100);
    out += static_cast<char>('0' + frac / 10 % 10);
    out += static_cast<char>('0' + frac % 10);
}

void AppendLocalTime(std::string& out, std::int64_t utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local {};
    char text[32] = {};
    if (::localtime_r(&t, &local) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0)
        out += text;
}

bool ReadAll(int fd, std::string& bytes)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file's current content (empty when there is none); false when it is
// no regular file or cannot be read.
bool ReadCurrent(const std::string& path, std::string& content)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, content);
    ::close(fd);
    return ok;
}

// Replaces the file by `content` through a temporary file in the same
// folder and a rename: a reader sees the old or the new file, never half.
bool ReplaceFile(const std::string& path, const std::string& content)
{
    const std::size_t slash = path.rfind('/');
    const std::string temp =
        path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "." + Base::GuidUtil::CreateGuid() + ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    CStore::HoldPointForTesting("export");
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// True for the name ReplaceFile gives its temporary file:
// "." NAME "." GUID ".part", the GUID in its 36-character form.
bool IsPartFileName(const std::string& name)
{
    constexpr std::size_t kGuid = 36;
    constexpr char kPart[] = ".part";
    constexpr std::size_t kPartLength = sizeof kPart - 1;
    if (name.size() < 1 + 1 + 1 + kGuid + kPartLength || name[0] != '.' ||
        name.compare(name.size() - kPartLength, kPartLength, kPart) != 0)
        return false;
    const std::size_t guid = name.size() - kPartLength - kGuid;
    if (name[guid - 1] != '.')
        return false;
    for (std::size_t i = 0; i < kGuid; ++i) {
        const char ch = name[guid + i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? ch != '-' : !std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    }
    return true;
}

std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// The canonical form of an existing folder, with its final "/"; empty when
// it does not resolve.
std::string Canonical(const std::string& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string text(resolved);
    std::free(resolved);
    return WithSlash(text);
}

} // namespace

std::string ExportFolderOf(const std::string& componentFolder)
{
    return protocol::contract::ServiceExportFolder(WithSlash(componentFolder));
}

bool ResolveExportPath(const std::string& exportFolder, const std::string& filePath, std::string& target)
{
    if (filePath.empty() || filePath.find('\0') != std::string::npos || filePath.find("..") != std::string::npos)
        return false;
    const std::size_t slash = filePath.rfind('/');
    const std::string name = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    if (name.size() <= kCsvSuffixLength ||
        name.compare(name.size() - kCsvSuffixLength, kCsvSuffixLength, kCsvSuffix) != 0)
        return false;
    const std::string folder = Canonical(exportFolder);
    if (folder.empty())
        return false;
    if (slash != std::string::npos) {
        // The parent, symbolic links resolved, must be the folder itself.
        const std::string parent = slash == 0 ? std::string("/") : filePath.substr(0, slash);
        if (Canonical(parent) != folder)
            return false;
    }
    target = folder + name;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno == ENOENT;
}

int RemoveStaleExportParts(const std::string& exportFolder)
{
    DIR* dir = ::opendir(exportFolder.c_str());
    if (!dir)
        return 0;
    const std::string folder = WithSlash(exportFolder);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (!IsPartFileName(name))
            continue;
        const std::string path = folder + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

CTempRoutes::CTempRoutes(CTempRepository& temps, CDeviceRepository& devices, const CResourceAccess& access,
                         CPushHub& pushes, std::string exportFolder)
    : m_temps(temps), m_devices(devices), m_access(access), m_pushes(pushes),
      m_exportFolder(WithSlash(std::move(exportFolder)))
{
}

HttpReply CTempRoutes::RealTime(const RouteCall& call)
{
    protocol::RealTimeDataReq req;
    if (!protocol::TParseJSONStr(req, call.request.body))
        return BadRequest("the realTimeDataReq body is missing or not valid");
    // The service pushes every thermal camera's temperatures to every
    // session that may see it; the request changes nothing.
    return SuccessReply();
}

HttpReply CTempRoutes::History(const RouteCall& call)
{
    Loaded loaded;
    HttpReply failure;
    // The curves around an alarm show the value it was raised on; streams
    // and exports carry the saved samples alone.
    if (!Load(call, m_temps, m_devices, m_access, loaded, failure, nullptr, true))
        return failure;
    auto data = std::make_shared<protocol::HistoricalTempDataData>();
    protocol::HistoricalTempData& history = data->historicalTempData;
    history.guid = call.params.at(0);
    history.presetNo = loaded.query.req.presetNo;
    history.beginTime = loaded.query.req.beginTime;
    history.endTime = loaded.query.req.endTime;
    history.ruleTempDataList.emplace_back();
    protocol::RuleTempData& rule = history.ruleTempDataList.back();
    rule.ruleName = loaded.query.req.RuleName;
    const std::vector<TempSample>& samples = loaded.series.samples;
    rule.number = static_cast<int>(samples.size());
    rule.timestampsData.resize(samples.size());
    rule.maxTempsData.resize(samples.size());
    rule.minTempsData.resize(samples.size());
    rule.averageTempData.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        rule.timestampsData[i].timestamp = Seconds(samples[i].tsMs);
        rule.timestampsData[i].timestampMs = Millis(samples[i].tsMs);
        rule.maxTempsData[i].maxTemp = samples[i].max;
        rule.minTempsData[i].minTemp = samples[i].min;
        rule.averageTempData[i].avgTemp = samples[i].avg;
    }
    return SuccessReply(data);
}

HttpReply CTempRoutes::Stream(const RouteCall& call)
{
    Loaded loaded;
    HttpReply failure;
    if (!Load(call, m_temps, m_devices, m_access, loaded, failure))
        return failure;
    // Built now, sent once the size reply was written: the client reads the
    // size before the first record arrives.
    auto envelopes = std::make_shared<std::vector<std::string>>();
    const std::vector<TempSample>& samples = loaded.series.samples;
    for (std::size_t first = 0; first < samples.size(); first += kStreamBatch) {
        auto body = std::make_shared<protocol::HistoricalTempMessageNotifyData>();
        body->deviceId = loaded.camera.device.guid;
        body->realTimeData.channelNo = loaded.camera.channel.no;
        body->realTimeData.presetNo = loaded.query.req.presetNo;
        const std::size_t end = std::min(samples.size(), first + kStreamBatch);
        body->realTimeData.ruleDataList.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            protocol::RuleData rule;
            rule.ruleName = loaded.query.req.RuleName;
            rule.absTime = Seconds(samples[i].tsMs);
            rule.absTimeMs = Millis(samples[i].tsMs);
            rule.tempFeatureDataList = {Feature(samples[i].max, kFeatureMax), Feature(samples[i].min, kFeatureMin),
                                        Feature(samples[i].avg, kFeatureAvg)};
            body->realTimeData.ruleDataList.push_back(std::move(rule));
        }
        envelopes->push_back(PushEnvelope(body));
    }
    auto data = std::make_shared<protocol::HistoricalTempDataLongTime>();
    data->DataSize = static_cast<int>(samples.size());
    HttpReply reply = SuccessReply(data);
    if (!envelopes->empty()) {
        CPushHub& pushes = m_pushes;
        const std::string sessionId = call.session->sessionId;
        reply.afterFlush = [&pushes, sessionId, envelopes] {
            for (const std::string& envelope : *envelopes)
                pushes.PushTo(sessionId, envelope, false);
        };
    }
    return reply;
}

HttpReply CTempRoutes::Export(const RouteCall& call)
{
    bool series[kExportSeries] = {};
    std::string path;
    Loaded loaded;
    HttpReply failure;
    const auto checkExport = [&](const Query& query) -> std::optional<HttpReply> {
        if (!ParseExportRuler(query.req.ExportRuler, series))
            return BadRequest("ExportRuler is not four flags joined by \";\"");
        if (!ResolveExportPath(m_exportFolder, query.req.FilePath, path))
            return PathRefused();
        return std::nullopt;
    };
    // The folder is made on the first export; a path is resolved in it.
    if (::mkdir(m_exportFolder.c_str(), 0700) != 0 && errno != EEXIST)
        LOG(WARNING) << "Failed to make the export folder. [errno-" << errno << "]";
    if (!Load(call, m_temps, m_devices, m_access, loaded, failure, checkExport))
        return failure;

    std::string block;
    block += "Camera,Rule,Time";
    for (int i = 0; i < kExportSeries; ++i)
        if (series[i]) {
            block += ',';
            block += kSeriesHeaders[i];
        }
    block += '\n';
    for (const TempSample& sample : loaded.series.samples) {
        AppendField(block, loaded.query.req.CameraName);
        block += ',';
        AppendField(block, loaded.query.req.RuleName);
        block += ',';
        AppendLocalTime(block, Seconds(sample.tsMs));
        const int values[kExportSeries] = {sample.max, sample.min, sample.avg, sample.point};
        for (int i = 0; i < kExportSeries; ++i)
            if (series[i]) {
                block += ',';
                AppendDegrees(block, values[i]);
            }
        block += '\n';
    }

    {
        std::lock_guard<std::mutex> lock(m_exportMutex);
        // Checked again under the lock: the folder may have changed since.
        std::string checked;
        if (!ResolveExportPath(m_exportFolder, loaded.query.req.FilePath, checked) || checked != path)
            return PathRefused();
        // No other export runs now, so any temporary file of the folder was
        // left by one that never finished (the service was killed midway).
        if (const int removed = RemoveStaleExportParts(m_exportFolder))
            LOG(INFO) << "Removed unfinished export files. [count-" << removed << "]";
        std::string content;
        if (!ReadCurrent(path, content))
            return PathRefused("the export file cannot be read");
        content += block;
        if (!ReplaceFile(path, content)) {
            LOG(WARNING) << "Failed to write an export file. [errno-" << errno << "]";
            return PathRefused("the export file cannot be written");
        }
    }
    auto data = std::make_shared<protocol::TempDataIsExport>();
    data->DataSize = static_cast<int>(loaded.series.samples.size());
    return SuccessReply(data);
}

HttpReply CTempRoutes::Rules(const RouteCall& call)
{
    const std::vector<TempRuleKey> keys = m_temps.RulesWithHistory();
    // Rules by channel GUID, in the repository's order (channel, rule name).
    std::map<std::string, std::vector<std::string>> rulesOf;
    for (const TempRuleKey& key : keys)
        rulesOf[key.channelGuid].push_back(key.ruleName);
    auto data = std::make_shared<protocol::HistoricalDataData>();
    std::vector<protocol::DevData>& list = data->historicalData.devDataList;
    std::vector<ChannelRow> channels;
    m_devices.store().Read([&](Ostrel::CSQLite3Conn& db) {
        channels = devicestore::AllChannels(db);
        return true;
    });
    // Devices in order of addition, channels by number.
    for (const DeviceRow& device : m_devices.All()) {
        protocol::DevData entry;
        entry.deviceGuid = device.guid;
        for (const ChannelRow& channel : channels) {
            if (channel.deviceGuid != device.guid)
                continue;
            const auto rules = rulesOf.find(channel.guid);
            if (rules == rulesOf.end())
                continue;
            Camera camera {device, channel, ElementGuidOf(m_devices.store(), channel.guid)};
            if (!MaySee(m_access, *call.session, camera))
                continue;
            protocol::DeviceChan chan;
            chan.chanNo = channel.no;
            for (const std::string& name : rules->second) {
                protocol::Ruler ruler;
                ruler.ruleName = name;
                chan.rulerList.push_back(std::move(ruler));
            }
            entry.deviceChanList.push_back(std::move(chan));
        }
        if (!entry.deviceChanList.empty())
            list.push_back(std::move(entry));
    }
    return SuccessReply(data);
}

} // namespace caddon
