/*
 * Keeps the client's settings in memory in two groups: m_local, stored in the local database, and
 * m_service, fetched from and posted to the service over HTTP. Getters and setters touch only
 * these copies; save compares them with m_storedLocal and m_sentService, the last known stored and
 * accepted states, and writes or sends just the group that differs. reload and
 * refreshServiceConfig go the other way and bring copy and baseline level again. m_mutex guards
 * all of them and is released around database and HTTP work, so a slow service does not block the
 * getters.
 */
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/NetworkComm/RequestBody.h"

#include <memory>

#include <cjson/cJSON.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "platform/Base/CodePage.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Brantix/Brantix.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/logical/HttpRequest.h"

namespace routes = protocol::routes;

namespace clientframework {

namespace {

constexpr int kDefaultPlayPerformance = 6;
// An unset device-history folder was stored as one blank.
const char kUnsetFolder[] = " ";
const char kAlarmSound[] = "Alarm.wav";

// Common start of both service calls: the session data goes in first, then the route's method and
// path on top. The empty list means that neither route gets path arguments.
HttpRequestParam makeRequest(const routes::Route& route)
{
    HttpRequestParam request;
    request.initFromSession(true);
    request.method = route.method;
    routes::ComposePath(request.path, route, {});
    return request;
}

std::string alarmSoundDefault()
{
    return Glimmet::GetTargetPathFile(QString::fromLatin1(kAlarmSound)).toUtf8().toStdString();
}

// The path comes in the local code page and is converted, because the path texts in
// LocalSystemRecord are kept as UTF-8.
std::string pyrometerTempDefault()
{
    return Base::LocalToUTF8(Base::CSingleton<harrowin::CUserDataPath>::Instance().pyrometerTempPath());
}

} // namespace

// Tells save whether anything must be sent. The disk list is left out on purpose: it is reported
// by the service and not set by the client, so a difference there must not cause a post. A new
// service setting has to be added here as well as in refreshServiceConfig and postOptions; if it
// were missing here, changing it alone would never reach the service.
bool ServiceSystemOptions::sameSettings(const ServiceSystemOptions& o) const
{
    return logRetentionTime == o.logRetentionTime && networkPerformance == o.networkPerformance &&
           enableTempSave == o.enableTempSave && tempDataSaveInterval == o.tempDataSaveInterval &&
           pyrometerTempSaveInterval == o.pyrometerTempSaveInterval && enableAlarmPicSave == o.enableAlarmPicSave &&
           diskName == o.diskName && tempUnit == o.tempUnit && comPort == o.comPort && baudRate == o.baudRate &&
           parity == o.parity && byteSize == o.byteSize && stopBits == o.stopBits && decoderType == o.decoderType &&
           crcReplayMode == o.crcReplayMode;
}

// restoreDefaults calls this while it holds m_mutex, so nothing in here may call a getter or
// otherwise take that lock: a std::mutex locked twice by one thread is undefined behaviour.
LocalSystemRecord CSystemConfig::localDefaults()
{
    const harrowin::CUserDataPath& paths = Base::CSingleton<harrowin::CUserDataPath>::Instance();
    LocalSystemRecord record;
    record.ApplicationMaximizationType = 0;
    record.EnableAutoLogin = false;
    record.VideoSavedPath = Base::LocalToUTF8(paths.videoPath());
    record.PictureSavedPath = Base::LocalToUTF8(paths.capturePath());
    record.DisplayScale = 0;
    record.PlayPerformance = kDefaultPlayPerformance;
    record.SnapshotPicType = 0;
    record.EnableHardDecode = false;
    record.AlarmSoundSavedPath = alarmSoundDefault();
    record.QuitServerWhenQuitClient = false;
    record.DeviceHistoryTempSavedPath = pyrometerTempDefault();
    return record;
}

// The baseline is copied from m_local, which must therefore be declared before m_storedLocal in
// the class, as members are initialised in declaration order. Starting out equal, they give save
// nothing to write until a setter changes something.
CSystemConfig::CSystemConfig()
    : m_local(localDefaults())
    , m_storedLocal(m_local)
{
}

CSystemConfig::~CSystemConfig()
{
    // A notification still queued on the Notify loop must not call into the destroyed object.
    m_taskFactory.RevokeAll();
}

// --- getters ---

int CSystemConfig::getLogRetentionTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.logRetentionTime;
}

int CSystemConfig::getTempDataSaveInterval()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.tempDataSaveInterval;
}

int CSystemConfig::getApplicationMaximizationType()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.ApplicationMaximizationType;
}

int CSystemConfig::getNetworkPerformance()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.networkPerformance;
}

bool CSystemConfig::isEnableAutoLogin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.EnableAutoLogin;
}

int CSystemConfig::getServiceTempUnit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The unit as last received from the service. setTempUnit and a successful post leave it
    // alone, so it can differ from getTempUnit until the next refresh: after receiving 1 and
    // setting 2, this still gives 1 while getTempUnit gives 2.
    return m_receivedTempUnit;
}

int CSystemConfig::getSnapshotPicType()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.SnapshotPicType;
}

int CSystemConfig::getDisplayScale()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.DisplayScale;
}

int CSystemConfig::getPlayPerformance()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.PlayPerformance;
}

bool CSystemConfig::isEnableHardDecode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.EnableHardDecode;
}

std::string CSystemConfig::getVideoSavedPath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The returned string is built before the guard unlocks, so a setter running at the same time
    // cannot change it halfway through the copy. The other text getters rely on the same order.
    return m_local.VideoSavedPath;
}

std::string CSystemConfig::getPictureSavedPath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.PictureSavedPath;
}

bool CSystemConfig::isEnableAlarmPicSave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.enableAlarmPicSave;
}

std::string CSystemConfig::getDiskName()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.diskName;
}

std::string CSystemConfig::getAlarmSoundSavedPath()
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_local.AlarmSoundSavedPath;
    }
    // The default is worked out after the lock is released and is not written back to m_local, so
    // the setting itself stays empty and save sees no change.
    return path.empty() ? alarmSoundDefault() : path;
}

bool CSystemConfig::isEnableTempSave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.enableTempSave;
}

int CSystemConfig::getPyrometerTempSaveInterval()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.pyrometerTempSaveInterval;
}

std::string CSystemConfig::getDeviceHistoryTempSavedPath()
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_local.DeviceHistoryTempSavedPath;
    }
    // Just the single blank stands for unset here; any other text, an empty one included, is
    // returned as it is.
    return path == kUnsetFolder ? pyrometerTempDefault() : path;
}

int CSystemConfig::getTempUnit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.tempUnit;
}

std::string CSystemConfig::getComPort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.comPort;
}

int CSystemConfig::getBaudRate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.baudRate;
}

int CSystemConfig::getParity()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.parity;
}

int CSystemConfig::getByteSize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.byteSize;
}

int CSystemConfig::getStopBits()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.stopBits;
}

int CSystemConfig::getDecoderType()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.decoderType;
}

int CSystemConfig::getCrcReplayMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_service.crcReplayMode;
}

bool CSystemConfig::isQuitServerWhenQuitClient()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local.QuitServerWhenQuitClient;
}

// Reports true even when the service cannot be reached; the map then holds the disks of the last
// successful refresh. A caller that must know whether the figures are fresh uses readServerDisks.
bool CSystemConfig::getServerDisks(std::map<std::string, std::pair<float, float>>& disks)
{
    readServerDisks(disks);
    return true;
}

bool CSystemConfig::readServerDisks(std::map<std::string, std::pair<float, float>>& disks)
{
    // Refreshes the whole service group and not just the disks, so service settings changed but
    // not yet saved are replaced by the received ones. Call save first if they are to be kept.
    const bool read = refreshServiceConfig();
    std::vector<ServerDiskRecord> records;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        records = m_service.disks;
    }
    // In each pair the total size comes first and the used size second. Entries already in the
    // caller's map stay unless a disk of the same name overwrites them.
    for (const ServerDiskRecord& disk : records)
        disks[disk.diskName] = {static_cast<float>(disk.diskSize), static_cast<float>(disk.usedSize)};
    return read;
}

// --- setters ---

#define SYSTEM_CONFIG_SETTER(name, type, field)                                                                      \
    bool CSystemConfig::name(type value)                                                                             \
    {                                                                                                                \
        std::lock_guard<std::mutex> lock(m_mutex);                                                                   \
        field = value;                                                                                               \
        return true;                                                                                                 \
    }

// These setters change the copy in memory without checking the value, and return true. Nothing is
// stored, sent or announced until save; the field's prefix, m_local or m_service, decides which of
// its two halves takes the change.
SYSTEM_CONFIG_SETTER(setApplicationMaximizationType, int, m_local.ApplicationMaximizationType)
SYSTEM_CONFIG_SETTER(setEnableAutoLogin, bool, m_local.EnableAutoLogin)
SYSTEM_CONFIG_SETTER(setVideoSavedPath, const std::string&, m_local.VideoSavedPath)
SYSTEM_CONFIG_SETTER(setPictureSavedPath, const std::string&, m_local.PictureSavedPath)
SYSTEM_CONFIG_SETTER(setDisplayScale, int, m_local.DisplayScale)
SYSTEM_CONFIG_SETTER(setPlayPerformance, int, m_local.PlayPerformance)
SYSTEM_CONFIG_SETTER(setSnapshotPicType, int, m_local.SnapshotPicType)
SYSTEM_CONFIG_SETTER(setAlarmSoundSavedPath, const std::string&, m_local.AlarmSoundSavedPath)
SYSTEM_CONFIG_SETTER(setQuitServerWhenQuitClient, bool, m_local.QuitServerWhenQuitClient)
SYSTEM_CONFIG_SETTER(setDeviceHistoryTempSavedPath, const std::string&, m_local.DeviceHistoryTempSavedPath)
SYSTEM_CONFIG_SETTER(setLogRetentionTime, int, m_service.logRetentionTime)
SYSTEM_CONFIG_SETTER(setNetworkPerformance, int, m_service.networkPerformance)
SYSTEM_CONFIG_SETTER(setEnableTempSave, bool, m_service.enableTempSave)
SYSTEM_CONFIG_SETTER(setTempDataSaveInterval, int, m_service.tempDataSaveInterval)
SYSTEM_CONFIG_SETTER(setPyrometerTempSaveInterval, int, m_service.pyrometerTempSaveInterval)
SYSTEM_CONFIG_SETTER(setEnableAlarmPicSave, bool, m_service.enableAlarmPicSave)
SYSTEM_CONFIG_SETTER(setDiskName, const std::string&, m_service.diskName)
SYSTEM_CONFIG_SETTER(setTempUnit, int, m_service.tempUnit)
SYSTEM_CONFIG_SETTER(setComPort, std::string, m_service.comPort)
SYSTEM_CONFIG_SETTER(setBaudRate, int, m_service.baudRate)
SYSTEM_CONFIG_SETTER(setParity, int, m_service.parity)
SYSTEM_CONFIG_SETTER(setByteSize, int, m_service.byteSize)
SYSTEM_CONFIG_SETTER(setStopBits, int, m_service.stopBits)
SYSTEM_CONFIG_SETTER(setDecoderType, int, m_service.decoderType)
SYSTEM_CONFIG_SETTER(setCrcReplayMode, int, m_service.crcReplayMode)

#undef SYSTEM_CONFIG_SETTER

bool CSystemConfig::setEnableHardDecode(int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only 1 switches it on: 0, 2 and -1 all give false.
    m_local.EnableHardDecode = value == 1;
    return true;
}

// --- observers ---

bool CSystemConfig::RegisterObserver(orvo7731::ISystemConfigObserver* observer)
{
    return m_observers.RegisterObserver(observer);
}

bool CSystemConfig::AsyncUnregisterObserver(orvo7731::ISystemConfigObserver* observer)
{
    return m_observers.AsyncUnregisterObserver(observer);
}

bool CSystemConfig::SyncUnregisterObserver(orvo7731::ISystemConfigObserver* observer)
{
    return m_observers.SyncUnregisterObserver(observer);
}

// Runs as the task that postNotification queued, so observers are called on the Notify loop and
// not inside save.
void CSystemConfig::notifyConfigChanged(const orvo7731::ISystemConfigObserver::Param& param)
{
    m_observers.NotifyObservers(&orvo7731::ISystemConfigObserver::onSystemConfigChanged, param);
}

void CSystemConfig::postNotification(std::int32_t kind)
{
    orvo7731::ISystemConfigObserver::Param param;
    param.kind = kind;
    // The Notify loop takes the task over and deletes it after it ran.
    auto* task = m_taskFactory.NewRunnableMethod(&CSystemConfig::notifyConfigChanged, param);
    if (task)
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
}

// --- loading and saving ---

void CSystemConfig::loadLocalConfig()
{
    LocalSystemRecord record;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // load starts from the current values, so a field it does not fill keeps what it had.
        record = m_local;
    }
    LocalSystemRecord::load(record);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_local = record;
    // Copy and baseline become equal, so a save straight after loading writes no local settings.
    m_storedLocal = record;
}

void CSystemConfig::reload()
{
    loadLocalConfig();
    // The result is dropped: if the service does not answer, the local settings are loaded all the
    // same and the service settings stay as they were.
    refreshServiceConfig();
}

// Takes one snapshot and works out all three decisions under a single lock, so they describe the
// same moment. With a stored DisplayScale of 0 and a new value of 1, the local record is written
// and the scale change announced; with only VideoSavedPath changed, it is written without a
// notification. If no service setting differs, no request is made and the result is true.
bool CSystemConfig::save()
{
    LocalSystemRecord local;
    bool localChanged = false;
    bool scaleChanged = false;
    bool serviceChanged = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        local = m_local;
        localChanged = m_local != m_storedLocal;
        scaleChanged = m_local.DisplayScale != m_storedLocal.DisplayScale;
        serviceChanged = !m_service.sameSettings(m_sentService);
    }
    if (localChanged) {
        LocalSystemRecord::beginTransaction();
        LocalSystemRecord::save(local);
        LocalSystemRecord::commitTransaction();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Takes the snapshot that was written and not the present m_local: a setter called
            // during the write still shows up as a difference, and the next save stores it.
            m_storedLocal = local;
        }
        // Posted after the commit and outside the lock, so an observer can call the getters and
        // finds the new scale already stored.
        if (scaleChanged)
            postNotification(orvo7731::ISystemConfigObserver::CHANGE_DISPLAY_SCALE);
    }
    if (serviceChanged)
        return sendServiceConfig();
    return true;
}

bool CSystemConfig::restoreDefaults()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_local = localDefaults();
        // Levelled with the defaults because the stored record is cleared next; a following save
        // then has no local change to write.
        m_storedLocal = m_local;
    }
    LocalSystemRecord::clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // This empties the disk list too; the next successful refresh fills it again.
        m_service = ServiceSystemOptions();
    }
    // Posted without comparing against m_sentService, unlike in save, so the defaults go out even
    // if they match what was last sent.
    return sendServiceConfig();
}

bool CSystemConfig::refreshServiceConfig()
{
    protocol::SystemResponseData body;
    // The request runs before the lock is taken, and a failure returns with every member
    // untouched.
    if (!requestServiceConfig(body))
        return false;
    const protocol::SystemResponse& r = body.systemResponse;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_service.logRetentionTime = r.uLogRetentionTime;
    m_service.networkPerformance = r.uNetworkPerfor;
    m_service.enableTempSave = r.isEnableTempSave;
    m_service.tempDataSaveInterval = r.uTempDataSaveInterval;
    m_service.pyrometerTempSaveInterval = r.uPyrometerTempSaveInterval;
    m_service.enableAlarmPicSave = r.isEnableAlarmPicSave;
    m_service.diskName = r.diskName;
    m_service.tempUnit = r.uTempUnit;
    m_service.comPort = r.comPort;
    m_service.baudRate = r.baudRate;
    m_service.byteSize = r.byteSize;
    m_service.parity = r.parity;
    m_service.stopBits = r.stopBits;
    m_service.decoderType = r.decoderType;
    m_service.crcReplayMode = r.crcRepalyMode;
    // The loop below appends, so without this a second refresh of two disks would list four.
    m_service.disks.clear();
    for (const protocol::ServerDisks& disk : r.serverDisksInfo)
        m_service.disks.push_back({disk.diskName, disk.diskSize, disk.diskUsedSize});
    // What was just received counts as already sent; otherwise the next save would post the
    // service's own values back to it.
    m_sentService = m_service;
    m_receivedTempUnit = m_service.tempUnit;
    return true;
}

// Fails when the request fails or the reply does not parse, and writes out only after both
// succeeded, so the caller's object is never half filled. The envelope is given the body by shared
// pointer, and Parse fills it with the reply's data.
bool CSystemConfig::requestServiceConfig(protocol::SystemResponseData& out)
{
    const HttpRequestParam request = makeRequest(routes::kSystemConfigGet);
    HttpResponseParam response;
    brantix::CBrantix library;
    if (!CHTTPBreaker::filterWithDefaultTimeout(library, response, request))
        return false;
    auto body = std::make_shared<protocol::SystemResponseData>();
    protocol::ReturnData envelope(body);
    if (!envelope.Parse(response.body))
        return false;
    out = *body;
    return true;
}

bool CSystemConfig::sendServiceConfig()
{
    ServiceSystemOptions options;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        options = m_service;
    }
    if (!postOptions(options)) {
        // A unit the service refused is not the current one: the converters
        // of this client would otherwise use a unit the service never took.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the unit goes back, for example from a refused 2 to the last accepted 1. Other
        // changed settings stay in m_service, still differ from m_sentService and are sent again
        // by the next save.
        m_service.tempUnit = m_sentService.tempUnit;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The disk list is the service's; the sent copy keeps the settings.
    const std::vector<ServerDiskRecord> disks = m_sentService.disks;
    // The posted snapshot becomes the baseline, so a setting changed while the request was under
    // way still counts as unsent.
    m_sentService = options;
    m_sentService.disks = disks;
    return true;
}

bool CSystemConfig::postOptions(const ServiceSystemOptions& options)
{
    protocol::SystemConfigAdd body;
    body.uLogRetentionTime = options.logRetentionTime;
    body.uTempDataSaveInterval = options.tempDataSaveInterval;
    body.uPyrometerTempSaveInterval = options.pyrometerTempSaveInterval;
    body.isEnableTempSave = options.enableTempSave;
    body.uNetworkPerfor = options.networkPerformance;
    body.isEnableAlarmPicSave = options.enableAlarmPicSave;
    body.diskName = options.diskName;
    body.uTempUnit = options.tempUnit;
    body.comPort = options.comPort;
    body.baudRate = options.baudRate;
    body.byteSize = options.byteSize;
    body.stopBits = options.stopBits;
    body.parity = options.parity;
    body.decoderType = options.decoderType;
    body.crcRepalyMode = options.crcReplayMode;

    HttpRequestParam request = makeRequest(routes::kSystemConfigSet);
    request.body = makeRequestBody(body);
    HttpResponseParam response;
    brantix::CBrantix library;
    if (!CHTTPBreaker::filterWithDefaultTimeout(library, response, request))
        return false;
    auto reply = std::make_shared<protocol::SystemResponseData>();
    protocol::ReturnData envelope(reply);
    envelope.Parse(response.body);
    return true;
}

} // namespace clientframework
