/*
 * Takes temperature notifications from the notify centre to the GUI thread, turns them into
 * records in the unit in use and hands them to the registered listeners. onNotify only filters and
 * emits; counting, conversion and dispatch happen in onSignalNotify on this object's thread.
 * Real-time data goes to the latest listener, historical data to a single listener for one device
 * and channel. The request methods are separate, direct calls to the service that share one
 * request builder, and most of them give up when there is no system configuration.
 */
#include "src/Calvia/FW/temperature/data/TempDataManager.h"

#include "Common/Protocol/JSONStruct/HTTP/TemperatureJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Vextor/TempComm.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/utilities/TempUnitConverter.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

namespace clientframework {

const char* const CTempDataManager::kRealTempMessage = "RealTempMessage";
const char* const CTempDataManager::kHistoricalTempMessage = "HistoricalTempMessage";

CTempDataManager::CTempDataManager(QObject* parent, CNotifyCenterManager* centre)
    : QObject(parent)
    , m_pCentre(centre ? centre : CNotifyCenterManager::Instance())
{
    // A queued connection copies its argument through Qt's type system, so the type must be
    // registered before a notification crosses threads.
    qRegisterMetaType<INotifyCenterManagerObserver::Param>("clientframework::INotifyCenterManagerObserver::Param");
    // Emitted on the Notify loop, handled on this object's (the GUI) thread.
    connect(this, &CTempDataManager::signalNotify, this, &CTempDataManager::onSignalNotify, Qt::AutoConnection);
    // Registered last: a notification may arrive at once, and without the connection above its
    // signal would be lost.
    if (m_pCentre)
        m_pCentre->RegisterObserver(this);
}

CTempDataManager::~CTempDataManager()
{
    // Synchronous: no notification runs on this object once it is gone.
    if (m_pCentre)
        m_pCentre->SyncUnregisterObserver(this);
}

void CTempDataManager::onNotify(const Param& param)
{
    // Runs on the notifying thread, so it touches no counters or listener pointers; those belong
    // to the slot.
    if (param.type == kRealTempMessage || param.type == kHistoricalTempMessage)
        emit signalNotify(param);
}

void CTempDataManager::onSignalNotify(const INotifyCenterManagerObserver::Param& param)
{
    if (param.type == kRealTempMessage) {
        // Counts arrivals, including those that dispatchRealTime drops for want of a listener or
        // configuration.
        ++m_iRealTime;
        dispatchRealTime(param);
        emit signalRealTimeTemp(param);
    } else if (param.type == kHistoricalTempMessage) {
        ++m_iHistorical;
        dispatchHistorical(param);
        emit signalHistoricalTemp(param);
    }
}

std::string CTempDataManager::listenerKey(const std::string& deviceId, int channel)
{
    // removeRealTimeTempListener expects its key in this form: device "cam" and channel 3 give
    // "cam3".
    return deviceId + std::to_string(channel);
}

void CTempDataManager::addRealTimeTempListener(
    const std::string& deviceId, int channel, IRealtimeTempListener* listener)
{
    m_strCurrentDevice = deviceId;
    m_iCurrentChannel = channel;
    // The newest listener replaces the previous one as the receiver of all real-time data, while
    // the map records which channels are subscribed for curves. Listeners are plain pointers that
    // nothing here deletes, so one must be cleared before it is destroyed.
    m_pRealTimeListener = listener;
    m_realTimeListeners[listenerKey(deviceId, channel)] = listener;
}

void CTempDataManager::removeRealTimeTempListener(const std::string& key)
{
    // Ends the curves of one channel. m_pRealTimeListener stays set, so the play window
    // temperatures keep coming until clearRealTimeTempListeners.
    m_realTimeListeners.erase(key);
}

void CTempDataManager::clearRealTimeTempListeners()
{
    m_strCurrentDevice.clear();
    m_iCurrentChannel = 0;
    m_pRealTimeListener = nullptr;
    m_realTimeListeners.clear();
}

int CTempDataManager::tempUnit() const
{
    // A value of 0 or more overrides the settings; a negative one means none is set.
    if (m_iTempUnit >= 0)
        return m_iTempUnit;
    // The unit the service settings held when last loaded: an edited unit
    // takes effect only after the restart its change asks for, as the unit
    // signs of the tiles and charts do.
    return TempUnitInUse(systemConfig());
}

CSystemConfig* CTempDataManager::systemConfig()
{
    // Null when there is no holder or it has no configuration. Callers test for it before they
    // request or convert.
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

std::vector<RealtimeRuleTemp> CTempDataManager::recordsOf(
    const std::string& deviceId, const protocol::RealTimeData& data) const
{
    // Read once, so that all values of one notification are in the same unit.
    const int unit = tempUnit();
    std::vector<RealtimeRuleTemp> records;
    records.reserve(data.ruleDataList.size());
    for (const protocol::RuleData& rule : data.ruleDataList) {
        RealtimeRuleTemp record;
        record.deviceId = deviceId;
        record.channelNo = data.channelNo;
        record.presetNo = data.presetNo;
        record.ruleName = rule.ruleName;
        // Widened before the multiplication, since milliseconds do not fit in 32 bits: 1700000000
        // s and 250 ms give 1700000000250.
        record.timeMs = static_cast<std::int64_t>(rule.absTime) * 1000 + rule.absTimeMs;
        record.items.reserve(rule.tempFeatureDataList.size());
        for (const protocol::TempFeatureData& feature : rule.tempFeatureDataList) {
            RealtimeTempItem item;
            // Thousandths of a degree Celsius from the service.
            item.value = convertTemperature(feature.temperature, unit);
            item.itemType = feature.tempFeatureType;
            item.capability = feature.capability;
            record.items.push_back(item);
        }
        records.push_back(std::move(record));
    }
    return records;
}

void CTempDataManager::dispatchRealTime(const INotifyCenterManagerObserver::Param& param)
{
    // Kept in a local so that the checks below can tell whether a callback cleared or replaced the
    // listener.
    IRealtimeTempListener* listener = m_pRealTimeListener;
    // Gives null both for missing data and for a body of another type; either way the notification
    // is dropped.
    const auto* body = dynamic_cast<const protocol::RealTempMessageNotifyData*>(param.data.get());
    // Without a system configuration there is no unit to convert into.
    if (!listener || !body || !systemConfig())
        return;
    const protocol::RealTimeData& data = body->realTimeData;
    std::vector<RealtimeRuleTemp> records = recordsOf(body->deviceId, data);
    RealtimeChannelTemp channel;
    channel.deviceId = body->deviceId;
    channel.channelNo = data.channelNo;
    for (const RealtimeRuleTemp& record : records)
        channel.rules.emplace_back(record.ruleName, record.items);
    // Called for data of any device and channel, subscribed or not, and also with an empty list;
    // only the curves further down depend on a subscription.
    listener->UpdatePlayWindowTemperature(records);
    // The listener may have let go of everything meanwhile.
    if (m_pRealTimeListener != listener || records.empty())
        return;

    // Looked up after the callback, so a subscription removed during it already counts. The
    // records are local copies and outlive such changes.
    const bool subscribed = hasRealTimeTempListener(listenerKey(body->deviceId, data.channelNo));
    if (!subscribed)
        return;
    const std::int64_t timeMs = records.front().timeMs;
    // The series come before the points that belong to them. This call may also drop the listener,
    // hence the second comparison before the points are sent.
    listener->AddRealtimeCurveSeries(channel);
    if (m_pRealTimeListener == listener)
        listener->AppendRealtimeCurvePoints(timeMs, records);
}

void CTempDataManager::setHistoricalTempListener(
    const std::string& deviceGuid, int channel, IHistoricalTempListener* listener)
{
    m_strHistoricalDevice = deviceGuid;
    m_iHistoricalChannel = channel;
    m_pHistoricalListener = listener;
}

void CTempDataManager::clearHistoricalTempListener()
{
    m_strHistoricalDevice.clear();
    m_iHistoricalChannel = 0;
    m_pHistoricalListener = nullptr;
}

void CTempDataManager::dispatchHistorical(const INotifyCenterManagerObserver::Param& param)
{
    IHistoricalTempListener* listener = m_pHistoricalListener;
    const auto* body = dynamic_cast<const protocol::HistoricalTempMessageNotifyData*>(param.data.get());
    // Unlike real-time data, historical data must match the device and channel set with the
    // listener.
    if (!listener || !body || body->deviceId != m_strHistoricalDevice
        || body->realTimeData.channelNo != m_iHistoricalChannel || !systemConfig())
        return;
    const std::vector<RealtimeRuleTemp> records = recordsOf(body->deviceId, body->realTimeData);
    // An empty notification is still passed on, with 0 as its time.
    listener->AddHistoryTempData(records.empty() ? 0 : records.front().timeMs, records);
}

// Shared by the size query, the data query and the export, so the same condition asks for the same
// rule, period and granularity in all three.
protocol::HistoricalTempDataReq CTempDataManager::buildHistoricalTempDataReq(const SearchRuleCondition& condition)
{
    protocol::HistoricalTempDataReq req;
    req.DataType = protocol::HistoricalTempDataReq::DataTypeOfKind(condition.intervalType);
    req.presetNo = 0;
    req.beginTime = static_cast<int>(condition.beginTime);
    req.endTime = static_cast<int>(condition.endTime);
    req.RuleName = condition.ruleName;
    return req;
}

bool CTempDataManager::getHistoricalTempDataSize(int& size, const SearchRuleCondition& condition) const
{
    if (!systemConfig())
        return false;
    protocol::HistoricalTempDataLongTime reply;
    // On failure the caller's size is left as it was.
    if (!tirel::CHistoricalTempLongTimeComm::request(
            reply, condition.cameraGuid, buildHistoricalTempDataReq(condition), ""))
        return false;
    size = reply.DataSize;
    return true;
}

float CTempDataManager::convertTemperature(int raw, int unit)
{
    // Thousandths of a degree Celsius from the service.
    return static_cast<float>(CTempUnitConverter::Instance().convert(0, unit, raw / 1000.0));
}

std::string CTempDataManager::exportRulerText(const SearchRuleCondition& c)
{
    return protocol::HistoricalTempDataReq::MakeExportRuler(c.isMax, c.isMin, c.isAvg, c.isPoint);
}

bool CTempDataManager::getHistoricalTempData(SearchHistoricalTempData& out, const SearchRuleCondition& condition) const
{
    if (!systemConfig())
        return false;
    protocol::HistoricalTempDataData reply;
    if (!tirel::CHistoricalTempComm::request(reply, condition.cameraGuid, buildHistoricalTempDataReq(condition), ""))
        return false;
    // Both names are compared as QString, because the service's bytes go through their own
    // conversion to Unicode.
    const QString wanted = QString::fromUtf8(condition.ruleName.c_str());
    for (const protocol::RuleTempData& rule : reply.historicalTempData.ruleTempDataList) {
        if (Glimmet::ConvertToUnicode(QByteArray::fromStdString(rule.ruleName)) != wanted)
            continue;
        const int unit = tempUnit();
        // Stops at the shortest list as well as at the reported number, so no index runs past an
        // end and the four output sequences grow together. With number 5 but only 4 averages, 4
        // samples are added. Samples are appended to whatever out already holds.
        for (int i = 0; i < rule.number && i < static_cast<int>(rule.timestampsData.size())
             && i < static_cast<int>(rule.maxTempsData.size()) && i < static_cast<int>(rule.minTempsData.size())
             && i < static_cast<int>(rule.averageTempData.size());
             ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Seconds with the milliseconds as fraction: 250 ms adds 0.25.
            out.times.push_back(rule.timestampsData[at].timestamp + rule.timestampsData[at].timestampMs * 0.001);
            out.maxTemps.push_back(convertTemperature(rule.maxTempsData[at].maxTemp, unit));
            out.minTemps.push_back(convertTemperature(rule.minTempsData[at].minTemp, unit));
            out.avgTemps.push_back(convertTemperature(rule.averageTempData[at].avgTemp, unit));
        }
        // Later rules of the same name are not read.
        return true;
    }
    // The request succeeded but no rule has the wanted name. A matching rule without samples
    // returns true instead.
    return false;
}

int CTempDataManager::exportHistoricalTempData(const SearchRuleCondition& condition, const std::string& localFilePath) const
{
    // A result of 0 covers a missing configuration, a failed request and a reply that reports size
    // 0; callers cannot tell them apart.
    if (!systemConfig())
        return 0;
    protocol::HistoricalTempDataReq req = buildHistoricalTempDataReq(condition);
    req.FilePath = localFilePath;
    req.CameraName = condition.cameraName;
    req.RuleName = condition.ruleName;
    req.ExportRuler = exportRulerText(condition);
    protocol::TempDataIsExport reply;
    if (!tirel::CHistoricalTempExportComm::request(reply, condition.cameraGuid, req)) {
        qDebug("CHistoricalTempExportComm request failed ");
        return 0;
    }
    return reply.DataSize;
}

bool CTempDataManager::getHistoricalRulerTree(protocol::HistoricalDataData& out) const
{
    // Involves no unit conversion and, unlike the other requests, does not ask for a system
    // configuration first.
    return tirel::CHistoricalRulerComm::request(out);
}

} // namespace clientframework
