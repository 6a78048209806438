/*
 * Stores curve samples in fixed-size buffers with a separate count of the valid entries, for the
 * shared time axis and for each series. Incoming times are turned into chart times before they are
 * stored. A full buffer is trimmed to its newest entries, so appending can go on without end.
 * Times, values, counts and ranges sit in parallel maps under the same series key, so code that
 * adds or removes a series must keep them in step. No change here tells the observers; the caller
 * has to call notifyObservers.
 */
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <QtCore/QCoreApplication>

#include "platform/ChartDirector/ChartDirector.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AbstractChart.h"

namespace publicchartwork {

// ---- ChartSubject ------------------------------------------------------------------

ChartSubject::~ChartSubject()
{
    m_observers.clear();
}

void ChartSubject::attachObserver(CharObserver* observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void ChartSubject::detachObserver(CharObserver* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}

void ChartSubject::notifyObservers()
{
    // A copy: an observer may detach itself while it is told.
    const std::list<CharObserver*> observers = m_observers;
    // An observer detached by an earlier one in this round is still called, so it must stay alive
    // until the round ends.
    for (CharObserver* o : observers)
        o->onModelChanged();
}

// ---- SeriesColorPool -------------------------------------------------------------

const std::vector<int>& SeriesColorPool::colors()
{
    static const std::vector<int> kColors
        = { kCurveLightBlue, kCurveRed, kCurveOrange, kCurveDarkBlue, kCurvePink, kCurveYellow };
    return kColors;
}

SeriesColorPool::SeriesColorPool()
{
    resetColors();
}

// The order of colors() plays no part here: after light blue (0x26BDEB) comes dark blue
// (0x4D69F4), although red is second in that list.
int SeriesColorPool::takeColor()
{
    // The map is ordered by colour value; that order decides.
    for (auto it = m_used.begin(); it != m_used.end(); ++it)
        if (!it.value()) {
            it.value() = true;
            return it.key();
        }
    // 0 is not one of the pool's colours, so it can stand for "none left", and releasing it later
    // does no harm.
    return 0;
}

void SeriesColorPool::releaseColor(int color)
{
    const auto it = m_used.find(color);
    if (it != m_used.end())
        it.value() = false;
}

void SeriesColorPool::resetColors()
{
    m_used.clear();
    for (int color : colors())
        m_used.insert(color, false);
}

int SeriesColorPool::freeCount() const
{
    int count = 0;
    for (bool used : m_used)
        count += used ? 0 : 1;
    return count;
}

bool SeriesColorPool::isUsed(int color) const
{
    return m_used.value(color, false);
}

// ---- SourceDataModel -------------------------------------------------------------

const char* const SourceDataModel::kKeySeparator = "#Z#E#T#";

namespace {

// Moves the newest kKeptOnTrim of a full buffer's entries to its front.
void trim(std::vector<double>& buffer)
{
    // This drops 10000 - 9499 = 501 entries: 501 to 9999 move to 0 to 9498. The buffer must hold
    // kCapacity entries. Old values stay behind the new count until they are overwritten, so only
    // the count tells what is valid.
    const std::size_t drop = SourceDataModel::kCapacity - SourceDataModel::kKeptOnTrim;
    std::move(buffer.begin() + static_cast<std::ptrdiff_t>(drop),
        buffer.begin() + SourceDataModel::kCapacity, buffer.begin());
}

bool parseInt(const std::string& s, int& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno only on an error, so an old value must be cleared first.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number: "12a" fails because reading stops before the "a". The
    // limits matter where long is wider than int.
    if (errno != 0 || end != s.c_str() + s.size() || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

SourceDataModel::SourceDataModel()
    : colorPool(new SeriesColorPool)
{
    m_timeAxis.assign(kCapacity, Chart::NoValue);
    enterPlaceholder();
}

SourceDataModel::~SourceDataModel()
{
    delete colorPool;
}

void SourceDataModel::enterPlaceholder()
{
    // The empty key gets full buffers but a count of 0, so the maps of a new model are not empty
    // although it has no samples.
    m_seriesTimes[std::string()].assign(kCapacity, Chart::NoValue);
    m_seriesValues[std::string()].assign(kCapacity, Chart::NoValue);
    m_seriesCounts[std::string()] = 0;
    m_timeRanges[std::string()] = SeriesTimeRange();
}

std::string SourceDataModel::curveKey(
    const std::string& deviceId, int channel, int itemType, const std::string& ruleName)
{
    return deviceId + kKeySeparator + std::to_string(channel) + kKeySeparator + std::to_string(itemType)
        + kKeySeparator + ruleName;
}

bool SourceDataModel::splitCurveKey(
    const std::string& key, std::string& deviceId, int& channel, int& itemType, std::string& ruleName)
{
    const std::string separator = kKeySeparator;
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = key.find(separator, from);
        if (at == std::string::npos) {
            parts.push_back(key.substr(from));
            break;
        }
        parts.push_back(key.substr(from, at - from));
        from = at + separator.size();
    }
    int c = 0;
    int t = 0;
    // Nothing is written to the outputs until every check has passed. A device id or rule name
    // that contains the separator gives more than four parts and fails; an empty rule name still
    // counts as a part.
    if (parts.size() != 4 || !parseInt(parts[1], c) || !parseInt(parts[2], t))
        return false;
    deviceId = parts[0];
    channel = c;
    itemType = t;
    ruleName = parts[3];
    return true;
}

void SourceDataModel::appendData(long long timeMs, const std::map<std::string, double>& values)
{
    const long long seconds = timeMs / 1000;
    // The conversion takes whole seconds, so the milliseconds are added back as a fraction: 12345
    // ms becomes second 12 plus 0.345.
    const double t = CChart_chartTime2(static_cast<int>(seconds)) + static_cast<double>(timeMs % 1000) * 0.001;
    // An axis emptied by clearData holds no samples: it gets its buffer back
    // and starts again from its first slot.
    if (m_timeAxis.empty()) {
        m_timeAxis.assign(kCapacity, Chart::NoValue);
        m_timeCount = 0;
    } else if (static_cast<int>(m_timeAxis.size()) < kCapacity) {
        // setTimeAxis can leave an axis shorter than the capacity, so it is extended before
        // anything is written by index.
        m_timeAxis.resize(kCapacity, Chart::NoValue);
        m_timeCount = std::min(m_timeCount, kCapacity);
    }
    if (m_timeCount >= kCapacity) {
        trim(m_timeAxis);
        m_timeCount = kKeptOnTrim;
    }
    // The axis grows only for a later time. A repeated or older time adds no entry here, yet the
    // series below still take their samples.
    if (m_timeCount == 0 || t > m_timeAxis[static_cast<std::size_t>(m_timeCount - 1)])
        m_timeAxis[static_cast<std::size_t>(m_timeCount++)] = t;
    for (const auto& entry : values) {
        auto times = m_seriesTimes.find(entry.first);
        if (times == m_seriesTimes.end()) {
            // The zeros are only filler; the count, which starts at 0, marks how much is real.
            times = m_seriesTimes.emplace(entry.first, std::vector<double>(kCapacity, 0.0)).first;
            m_seriesValues[entry.first].assign(kCapacity, 0.0);
            m_seriesCounts[entry.first] = 0;
        }
        std::vector<double>& vs = m_seriesValues[entry.first];
        // Series entered by setSeriesData have buffers of just their own length, so both are
        // extended before the write and before trim, which needs the full size.
        if (static_cast<int>(vs.size()) < kCapacity)
            vs.resize(kCapacity, 0.0);
        if (static_cast<int>(times->second.size()) < kCapacity)
            times->second.resize(kCapacity, 0.0);
        int& count = m_seriesCounts[entry.first];
        // Each series is trimmed by its own count, since a key missing from some calls fills more
        // slowly than the axis.
        if (count >= kCapacity) {
            trim(times->second);
            trim(vs);
            count = kKeptOnTrim;
        }
        times->second[static_cast<std::size_t>(count)] = t;
        vs[static_cast<std::size_t>(count)] = entry.second;
        ++count;
    }
}

void SourceDataModel::appendDataList(const std::map<long long, std::map<std::string, double>>& list)
{
    for (const auto& entry : list)
        appendData(entry.first, entry.second);
}

bool SourceDataModel::setSeriesData(
    const std::string& key, int, const std::vector<double>& times, const std::vector<double>& values)
{
    if (key.empty() || times.empty() || values.empty() || times.size() != values.size())
        return false;
    if (m_timeAxis.empty() || times.back() > m_timeAxis.back() || m_seriesTimes.count(key))
        return false;
    std::vector<double> converted;
    converted.reserve(times.size());
    // The cast drops fractions of a second, so these series have whole-second times, unlike those
    // from appendData.
    for (double t : times)
        converted.push_back(CChart_chartTime2(static_cast<int>(t)));
    m_seriesTimes.emplace(key, std::move(converted));
    m_seriesValues.emplace(key, values);
    m_seriesCounts.emplace(key, static_cast<int>(times.size()));
    return true;
}

void SourceDataModel::setTimeAxis(const std::vector<double>& secondsSince1970)
{
    if (secondsSince1970.empty())
        return;
    std::vector<double> axis;
    axis.reserve(secondsSince1970.size());
    for (double t : secondsSince1970)
        axis.push_back(CChart_chartTime2(static_cast<int>(t)));
    // The count of valid entries is not changed here; setTimeCount sets it separately.
    m_timeAxis = std::move(axis);
}

// Colours, rules and drawnCurveCount are not touched, so a caller that drops a drawn curve must
// update them itself.
void SourceDataModel::removeSeries(const std::string& key)
{
    m_seriesTimes.erase(key);
    m_seriesValues.erase(key);
    m_seriesCounts.erase(key);
    m_timeRanges.erase(key);
    // The placeholder's count is an entry too, so the axis restarts only once that has gone as
    // well.
    if (m_seriesCounts.empty())
        m_timeCount = 0;
}

void SourceDataModel::clear()
{
    m_seriesTimes.clear();
    m_seriesValues.clear();
    m_ruleMap.clear();
    m_seriesCounts.clear();
    m_timeRanges.clear();
    m_cameraTexts.clear();
    colorPool->resetColors();
    drawnCurveCount = 0;
    m_timeCount = 0;
    m_timeAxis.assign(kCapacity, Chart::NoValue);
    // This must come after the maps are cleared, or the placeholder would be wiped with them.
    enterPlaceholder();
}

void SourceDataModel::clearData()
{
    // Swapping with a temporary vector frees the memory, which clear() need not do. The empty axis
    // is also the sign by which appendData knows to start again from the first slot.
    std::vector<double>().swap(m_timeAxis);
    m_seriesTimes.clear();
    m_seriesValues.clear();
    m_seriesCounts.clear();
    m_timeRanges.clear();
}

// The range must arrive in seconds; passing a stored one back in would convert it twice.
void SourceDataModel::setSeriesTimeRange(const std::string& key, SeriesTimeRange range)
{
    range.begin = CChart_chartTime2(static_cast<int>(range.begin));
    range.end = CChart_chartTime2(static_cast<int>(range.end));
    m_timeRanges[key] = std::move(range);
}

std::pair<std::string, std::string>& SourceDataModel::getSeriesName(const CameraKey& camera)
{
    // An unknown camera gets an entry with two empty texts, so even a lookup can add to the map.
    return m_cameraTexts[camera];
}

void SourceDataModel::setSeriesName(const CameraKey& camera, const std::pair<std::string, std::string>& names)
{
    m_cameraTexts[camera] = names;
}

QString SourceDataModel::getTempTypeName(const CurveItemState& item)
{
    return getTempTypeName(item.itemType);
}

QString SourceDataModel::getTempTypeName(int itemType)
{
    switch (itemType) {
    case 0:
        return QObject::tr("TheHighTemperatureuIEkCsoA");
    case 1:
        return QObject::tr("TheLowTemperatureDHmGCtpx");
    case 2:
        return QObject::tr("TheAverageTemperatureLrWRIyq");
    default:
        return QObject::tr("TemperatureMeasuringPointsDJzIuymu");
    }
}

TempFeatureRules& SourceDataModel::getTempFeatureRules(const CameraKey& camera)
{
    // An unknown camera gets an empty rule set here. The reference leads into the model, so
    // changes through it take effect at once.
    return m_ruleMap[camera];
}

void SourceDataModel::setTempFeatureRules(const CameraKey& camera, const TempFeatureRules& rules)
{
    TempFeatureRules& own = m_ruleMap[camera];
    // A caller may pass back the reference it got from getTempFeatureRules, in which case there is
    // nothing to copy.
    if (&own != &rules)
        own = rules;
}

void SourceDataModel::setTempFeatureRuleMap(const TempFeatureRuleMap& map)
{
    if (&map != &m_ruleMap)
        m_ruleMap = map;
}

int SourceDataModel::seriesCount(const std::string& key) const
{
    // Uses find because indexing would add an entry for an unknown key, which a const method can't
    // do.
    const auto it = m_seriesCounts.find(key);
    return it == m_seriesCounts.end() ? 0 : it->second;
}

} // namespace publicchartwork
