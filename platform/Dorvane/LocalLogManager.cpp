/*
 * Turns each log call into one protocol::Log record and hands its text to the sink on the calling
 * thread. The public writers choose the main type and blank the fields that do not apply, then all
 * end in send, which stamps the time, asks the sink for the user and builds the text. Device
 * management calls also leave an entry in a bounded queue that takeDeviceManageLogs empties. A
 * record written before init has set a sink is lost, whereas the queue works without one.
 */
#include "platform/Dorvane/LocalLogManager.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "platform/orvo7731/ILogcalLog.h"

namespace Dorvane {

namespace {

constexpr int kMainTypeSystem = 1;
constexpr int kMainTypeOperation = 2;
// A record about no device.
constexpr int kNoDeviceCategory = -1;

} // namespace

void CLocalLogManager::init(orvo7731::ILogcalLog* sink)
{
    // A send already running keeps the pointer it loaded, so the former sink must stay alive until
    // such calls have ended.
    m_sink.store(sink);
}

void CLocalLogManager::writeSystemLog(int type)
{
    // The range test relies on the enum running from 0 to 3 without gaps; a type added at the end
    // needs the upper bound moved too.
    if (type < kSystemLogIn || type > kSystemScreenUnlocked) {
        qWarning().nospace() << "Failed to writeSystemLog. Unknown type: [" << type << "].";
        return;
    }
    send(kMainTypeSystem, type, std::string(), kNoDeviceCategory, std::string(), std::string(), 0, std::string(),
        std::string(), std::string(), std::string());
}

void CLocalLogManager::writeOperationLog(int logType, const std::string& deviceName, int deviceCategory,
    const std::string& groupName, const std::string& elementName, int elementType, const std::string& elementGUID,
    const std::string& detailInfo, const std::string& videoFileGUID, const std::string& pictureFileGUID)
{
    send(kMainTypeOperation, logType, deviceName, deviceCategory, groupName, elementName, elementType, elementGUID,
        detailInfo, videoFileGUID, pictureFileGUID);
}

void CLocalLogManager::writeOperationLogWithTime(std::time_t time, int logType, const std::string& deviceName,
    int deviceCategory, const std::string& groupName, const std::string& elementName, int elementType,
    const std::string& elementGUID, const std::string& detailInfo, const std::string& videoFileGUID,
    const std::string& pictureFileGUID)
{
    // A negative time means "now" to send, so a negative value from the caller is raised to 0: -5
    // is recorded as the start of 1970, not as the current time.
    send(kMainTypeOperation, logType, deviceName, deviceCategory, groupName, elementName, elementType, elementGUID,
        detailInfo, videoFileGUID, pictureFileGUID, time < 0 ? 0 : time);
}

void CLocalLogManager::writeOtherLog(int logType)
{
    send(kMainTypeOperation, logType, std::string(), kNoDeviceCategory, std::string(), std::string(), 0,
        std::string(), std::string(), std::string(), std::string());
}

void CLocalLogManager::writeGroupManageLog(int logType, const std::string& groupName)
{
    send(kMainTypeOperation, logType, std::string(), kNoDeviceCategory, groupName, std::string(), 0, std::string(),
        std::string(), std::string(), std::string());
}

void CLocalLogManager::send(int mainType, int logType, const std::string& deviceName, int deviceCategory,
    const std::string& groupName, const std::string& elementName, int elementType, const std::string& elementGUID,
    const std::string& detailInfo, const std::string& videoFileGUID, const std::string& pictureFileGUID,
    std::time_t time)
{
    // Loaded once, so the null test and both later calls use the same sink even if init runs
    // meanwhile.
    orvo7731::ILogcalLog* sink = m_sink.load();
    if (!sink) {
        qWarning().nospace() << "Failed to write log. No log sink. mainType: [" << mainType << "], logType: ["
                             << logType << "].";
        return;
    }
    protocol::Log log;
    log.mainType = mainType;
    log.logType = logType;
    // Both branches give local time, and the text below carries no zone offset. Zero counts as a
    // given time; just a negative value selects the clock.
    const QDateTime at = time < 0 ? QDateTime::currentDateTime() : QDateTime::fromSecsSinceEpoch(time);
    log.time = at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    sink->getLogUser(log.userGUID, log.userName);
    log.deviceName = deviceName;
    log.deviceCategory = deviceCategory;
    log.groupName = groupName;
    log.elementName = elementName;
    log.elementType = elementType;
    log.elementGUID = elementGUID;
    log.detailInfo = detailInfo;
    log.videoFileGUID = videoFileGUID;
    log.pictureFileGUID = pictureFileGUID;
    const std::string record = protocol::BuildRequestText(log);
    if (record.empty()) {
        qWarning().nospace() << "Failed to write log. Record not built. mainType: [" << mainType << "], logType: ["
                             << logType << "].";
        return;
    }
    sink->sendLog(record);
}

void CLocalLogManager::writeDeviceManageLog(int logType, const QString& deviceName, int deviceCategory)
{
    // The caller's numbers do not follow the order of the recorded types: 1 becomes 1002 and 2
    // becomes 1001, so adding 1000 would swap modified and removed.
    int recorded = logType;
    switch (logType) {
    case 0:
        recorded = kDeviceAdded;
        break;
    case 1:
        recorded = kDeviceModified;
        break;
    case 2:
        recorded = kDeviceRemoved;
        break;
    default:
        break;
    }
    // Sent before the lock is taken, so the sink does not run under m_mutex. The entry below is
    // queued even if send drops the record.
    send(kMainTypeOperation, recorded, deviceName.toStdString(), deviceCategory, std::string(), std::string(), 0,
        std::string(), std::string(), std::string(), std::string());

    DeviceManageLogEntry entry;
    // The entry keeps the caller's number: an added device waits here as 0 while its record says
    // 1000.
    entry.logType = logType;
    entry.deviceName = deviceName;
    entry.deviceCategory = deviceCategory;
    entry.time = std::time(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    // With 4096 entries waiting, the oldest makes room first, so the queue never grows past
    // kMaxPending.
    if (m_pending.size() >= kMaxPending) {
        m_pending.pop_front();
        ++m_dropped;
    }
    m_pending.push_back(std::move(entry));
}

std::vector<DeviceManageLogEntry> CLocalLogManager::takeDeviceManageLogs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied and cleared under one lock, so an entry added concurrently is either in this result
    // or waits for the next call.
    std::vector<DeviceManageLogEntry> out(m_pending.begin(), m_pending.end());
    m_pending.clear();
    return out;
}

std::size_t CLocalLogManager::droppedDeviceManageLogs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running total: taking the entries does not reset it.
    return m_dropped;
}

} // namespace Dorvane
