/*
 * Reads the temperature history around an alarm on a pool thread and draws it as one or two chart
 * curves. run() goes from the linked camera to the rule names, then to the stored samples, and
 * leaves the result in members that drawAlarmTempChart reads after signalFinished. No lock guards
 * these members, so they may be read only once that signal has arrived. The query and the drawing
 * each derive the time window from the same system options, which is what makes samples and axis
 * fit together.
 */
#include "src/Calvia/FW/alarms/ThreadReadTempDates.h"

#include <algorithm>

#include <QtCore/QModelIndex>
#include <QtCore/QThreadPool>

#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/alarms/PublicLiveViewPlugin.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/SearchConditions.h"
#include "src/Calvia/FW/temperature/data/SequenceChart.h"
#include "src/Calvia/FW/temperature/data/TempDataManager.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"

namespace clientframework {

namespace {

// Roles of the alarm model's column-1 item.
constexpr int kRoleAlarmTime = 262;
constexpr int kRoleLinkedCameras = 264;
constexpr int kRolePresetNo = 273;
constexpr int kRoleRuleId = 274;
constexpr int kRoleRuleId2 = 275;
constexpr int kRoleTempAlarmType = 276;

constexpr int kPyrometerCategory = 1;
// The history query always runs this far past the alarm; the axis may end
// earlier (a pyrometer's tail is 30 s).
constexpr int kQueryTail = 60;
// Above this window the service is asked for aggregated samples.
constexpr int kRawWindowLimit = 600;

const char* const kFirstSeries = "FIRST";
const char* const kSecondSeries = "SECOND";
constexpr int kFirstColour = 0xFF0000;
constexpr int kSecondColour = 0x0000FF;

// The samples up to the axis's last time.
void dropBeyond(double last, std::vector<double>& times, std::vector<double>& values)
{
    // Taking the shorter length keeps the pairs intact if the two lists differ. With last = 100,
    // the times 90, 100, 110 are cut to 90, 100.
    const std::size_t n = std::min(times.size(), values.size());
    std::size_t kept = 0;
    while (kept < n && times[kept] <= last)
        ++kept;
    // Samples come in time order; one out of order past the end ends the
    // series there as well, so nothing after the axis slips through.
    times.resize(kept);
    values.resize(kept);
}

} // namespace

// A role without data reads as 0 or as empty text, so an invalid index gives a request without a
// camera, and run() then ends with an empty result.
AlarmTempRequest AlarmTempRequest::fromIndex(const QModelIndex& index)
{
    AlarmTempRequest r;
    r.iPresetNo = index.data(kRolePresetNo).toInt();
    r.iRuleID = index.data(kRoleRuleId).toInt();
    r.iRuleID2 = index.data(kRoleRuleId2).toInt();
    r.iTempAlarmType = index.data(kRoleTempAlarmType).toInt();
    r.tmAlarm = static_cast<std::int64_t>(index.data(kRoleAlarmTime).toUInt());
    r.strCameraGuid = index.data(kRoleLinkedCameras).toString();
    return r;
}

// The limits for a pyrometer are a thousand times larger than the others, so the two save
// intervals must not be mixed up. An interval of 60000 gives 300 s in steps of 1 for category 1,
// and 60001 gives 1800 s in steps of 2; for another category 60 gives 600 s in steps of 1. Window
// divided by step stays between 300 and 900, which bounds the number of axis points.
AlarmChartWindow alarmChartWindowOf(int deviceCategory, std::int64_t interval)
{
    if (deviceCategory == kPyrometerCategory) {
        if (interval <= 60000)
            return { 300, 1 };
        if (interval <= 600000)
            return { 1800, 2 };
        return { 7200, 12 };
    }
    if (interval <= 60)
        return { 600, 1 };
    if (interval <= 600)
        return { 7200, 12 };
    return { 86400, 144 };
}

AlarmChartWindow getAlarmChartWindow(int deviceCategory)
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CSystemConfig* config = holder ? holder->getSystemConfig() : nullptr;
    // The zero step returned here is what alarmChartAxis takes as "no axis".
    if (!config)
        return {};
    const std::int64_t interval = deviceCategory == kPyrometerCategory ? config->getPyrometerTempSaveInterval()
                                                                       : config->getTempDataSaveInterval();
    return alarmChartWindowOf(deviceCategory, interval);
}

int alarmChartTail(int deviceCategory)
{
    return deviceCategory == kPyrometerCategory ? 30 : 60;
}

std::vector<double> alarmChartAxis(std::int64_t tmAlarm, const AlarmChartWindow& window, int tail)
{
    std::vector<double> axis;
    // A step of 0 would keep the loop below from ever ending.
    if (window.step <= 0)
        return axis;
    const std::int64_t begin = tmAlarm - window.window;
    // The end is exclusive and only whole steps count. For an alarm at 1000 with window 600, step
    // 1 and tail 60 the axis runs from 400 to 1059. With window 7200 and step 12 it ends 48 s
    // after the alarm, and with 86400 and 144 at the alarm itself, since the next step would pass
    // the tail.
    for (std::int64_t offset = 0; offset < window.window + tail; offset += window.step)
        axis.push_back(static_cast<double>(begin + offset));
    return axis;
}

std::string firstCameraGuid(const QString& joined)
{
    // Splitting at a single '#' and skipping empty pieces also handles the double separator:
    // "a##b" gives "a". The loop returns in its first round and is left only when there is no
    // piece.
    for (const QString& piece : joined.split(QLatin1Char('#'), Qt::SkipEmptyParts))
        return piece.toStdString();
    return {};
}

// The types are grouped as in valuesOfType, and the two must stay in step, or a curve gets the
// label of another quantity.
const char* alarmTempItemKey(int type)
{
    switch (type) {
    case 0:
    case 4:
        return "TheHighTemperatureuIEkCsoA";
    case 1:
        return "TheLowTemperatureDHmGCtpx";
    case 2:
        return "TheAverageTemperatureLrWRIyq";
    case 3:
        return "TemperatureDifference00JE80UA";
    default:
        return nullptr;
    }
}

ThreadReadTempDates::ThreadReadTempDates()
    : m_pLiveViewPlugin(new CPublicLiveViewPlugin)
{
}

ThreadReadTempDates::~ThreadReadTempDates()
{
    delete m_pLiveViewPlugin;
}

void ThreadReadTempDates::startOnPool()
{
    // The caller's finish slot or the deferred deletion frees the worker,
    // never the pool: the result is read after the run has ended.
    setAutoDelete(false);
    // The run may start, and even end, before this call returns, so the request and the
    // connections must be in place beforehand.
    QThreadPool::globalInstance()->start(this);
}

void ThreadReadTempDates::setResultForTesting(const Series& series, const std::vector<std::string>& names)
{
    m_vecTimes1 = series.times1;
    m_vecValues1 = series.values1;
    m_vecTimes2 = series.times2;
    m_vecValues2 = series.values2;
    m_vecRuleNames = names;
}

std::vector<double> ThreadReadTempDates::valuesOfType(
    int type, const std::vector<double>& max, const std::vector<double>& min, const std::vector<double>& avg)
{
    switch (type) {
    case 0:
    case 4:
        return max;
    case 1:
        return min;
    case 2:
        return avg;
    case 3: {
        // Cut to the shorter list so that each maximum has its minimum: maxima 30, 31, 32 and
        // minima 20, 22 give 10, 9.
        std::vector<double> diff(std::min(max.size(), min.size()));
        for (std::size_t i = 0; i < diff.size(); ++i)
            diff[i] = max[i] - min[i];
        return diff;
    }
    default:
        return {};
    }
}

// Each way out calls finish() once. A return without it would leave the receiver without a signal
// and leak the worker, whose deferred deletion hangs on the same signal.
void ThreadReadTempDates::run()
{
    // Only the first of several linked cameras has a chart: the whole
    // "##"-joined text names no camera.
    orvo7731::ICamera* camera = m_pLiveViewPlugin->getCamera(firstCameraGuid(m_request.strCameraGuid));
    if (!camera) {
        finish();
        return;
    }

    std::vector<std::string> names;
    if (m_request.iRuleID == 0) {
        names.push_back("G");
    } else {
        std::vector<int> ids { m_request.iRuleID };
        if (m_request.iRuleID2 > 0)
            ids.push_back(m_request.iRuleID2);
        const int login = camera->GetDeviceUserID();
        const int channel = camera->GetDeviceInfo().iThermometryChannel;
        CHighTempConfigDevCotrl& device = CHighTempConfigDevCotrl::Instance();
        // The expert rules are asked only when the ordinary lookup fails; the read ends without
        // curves when both fail.
        if (!device.getRuleNames(login, channel, m_request.iPresetNo, ids, names)
            && !device.getExpertRuleNames(login, channel, m_request.iPresetNo, ids, names)) {
            finish();
            return;
        }
    }
    m_vecRuleNames = names;
    if (names.empty()) {
        finish();
        return;
    }

    const AlarmChartWindow window = getAlarmChartWindow(camera->GetCameraInfo().iDeviceCategory);
    CTempDataManager* manager = CTempDataManager::Instance();
    // The output vectors are written only after a successful query, so after a failure they stay
    // empty and the drawing skips that curve.
    const auto query = [&](const std::string& ruleName, std::vector<double>& times, std::vector<double>& values) {
        if (!manager)
            return false;
        SearchRuleCondition condition;
        condition.cameraGuid = camera->GetID();
        condition.ruleName = ruleName;
        // For an alarm at 1000 and a window of 600 this asks for 400 to 1060. A window of 600 is
        // not above the limit and still gets raw samples; 1800 gets kIntervalDay.
        condition.beginTime = m_request.tmAlarm - window.window;
        condition.endTime = m_request.tmAlarm + kQueryTail;
        condition.intervalType = window.window > kRawWindowLimit ? kIntervalDay : kIntervalRaw;
        SearchHistoricalTempData result;
        if (!manager->getHistoricalTempData(result, condition))
            return false;
        times = result.times;
        values = valuesOfType(m_request.iTempAlarmType, result.maxTemps, result.minTemps, result.avgTemps);
        return true;
    };

    const bool first = query(names.front(), m_vecTimes1, m_vecValues1);
    // The second curve needs a first query that succeeded, two rule ids and two names; the size
    // test guards names[1]. Its own failure is ignored, and the first curve is still drawn.
    if (first && m_request.iRuleID != 0 && m_request.iRuleID2 > 0 && names.size() > 1)
        query(names[1], m_vecTimes2, m_vecValues2);
    finish();
}

void ThreadReadTempDates::finish()
{
    // The finish slot deletes the worker; were the signal emitted here, on
    // the pool thread, the slot could delete it while the emission still
    // runs. Only the posting happens here, the emission on the worker's own
    // (the caller's) thread; nothing of the worker is touched afterwards.
    QMetaObject::invokeMethod(
        this, [this] { emit signalFinished(); }, Qt::QueuedConnection);
}

bool drawAlarmTempChart(SequenceChart* chart, const ThreadReadTempDates& worker, orvo7731::ICamera* camera,
    const std::function<QString(const char*)>& translate)
{
    if (!chart || !camera)
        return false;
    const AlarmTempRequest request = worker.getRequest();
    const int category = camera->GetCameraInfo().iDeviceCategory;
    // Without system options the window and step are 0: the chart is still
    // emptied of the previous alarm's curves, and its axis stays empty.
    const AlarmChartWindow window = getAlarmChartWindow(category);

    chart->resetChart();
    chart->refreshChart();
    const std::vector<double> axis = alarmChartAxis(request.tmAlarm, window, alarmChartTail(category));
    // A copy, because the series are trimmed below while the worker stays unchanged.
    ThreadReadTempDates::Series series = worker.getSeries();
    // The axis has to be in place before the series are added, as the chart checks them against
    // it.
    if (!series.times1.empty() || !series.times2.empty())
        chart->setTimeAxis(axis);
    // back() must not be called on an empty vector, so without an axis nothing is trimmed.
    if (!axis.empty()) {
        dropBeyond(axis.back(), series.times1, series.values1);
        dropBeyond(axis.back(), series.times2, series.values2);
    }

    const std::vector<std::string>& names = worker.getRuleNames();
    const char* itemKey = alarmTempItemKey(request.iTempAlarmType);
    // The test of translate matters because calling an empty std::function throws.
    const std::string item = itemKey && translate ? translate(itemKey).toStdString() : std::string();
    publicchartwork::SeriesTimeRange label;
    label.title = camera->GetCameraInfo().strCameraName;
    const auto add = [&](const char* key, int colour, std::size_t nameAt, const std::vector<double>& times,
                         const std::vector<double>& values) {
        // The label joins rule name and item, so rule "G" gives "G" followed by the translated
        // text. A missing name leaves the item alone, and an unknown alarm type leaves the label
        // empty.
        label.label = itemKey ? (nameAt < names.size() ? names[nameAt] : std::string()) + item : std::string();
        chart->setSeriesLabel(key, label);
        chart->addSeries(key, colour, times, values);
        chart->setSeriesVisible(true, key);
    };
    // Tested again after the trimming, which can remove every sample of a series that starts
    // beyond the axis.
    if (!series.times1.empty())
        add(kFirstSeries, kFirstColour, 0, series.times1, series.values1);
    // The request decides as well as the data: without a second rule id, samples in the second
    // series are not drawn.
    if (request.iRuleID2 > 0 && !series.times2.empty())
        add(kSecondSeries, kSecondColour, 1, series.times2, series.values2);
    chart->refreshChart();
    return true;
}

} // namespace clientframework
