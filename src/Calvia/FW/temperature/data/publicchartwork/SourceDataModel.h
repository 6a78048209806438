#pragma once

// The data of the real-time temperature curves: one shared time axis, the
// samples of every series (named by an opaque key; the main view joins
// device GUID, channel, item type and rule name with "#Z#E#T#"), the texts
// of each camera, the time range and labels of each series, the rules and
// items chosen as curves, and the pool of the six curve colours. Times on
// the axis and in the series are chart times. GUI thread only.

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace publicchartwork {

class CharObserver;

// The subject the chart widgets observe.
class ChartSubject {
public:
    virtual ~ChartSubject();
    // Appends the observer unless it is already in the list.
    virtual void attachObserver(CharObserver* observer);
    virtual void detachObserver(CharObserver* observer);
    virtual void notifyObservers();
    const std::list<CharObserver*>& observers() const { return m_observers; }

private:
    std::list<CharObserver*> m_observers;
};

// The six curve colours (0xRRGGBB). The pages that draw curves have a
// swatch and a legend label for each, named after its colour.
constexpr int kCurveLightBlue = 0x26BDEB;
constexpr int kCurveRed = 0xFC2626;
constexpr int kCurveOrange = 0xFF802B;
constexpr int kCurveDarkBlue = 0x4D69F4;
constexpr int kCurvePink = 0xA6006F;
constexpr int kCurveYellow = 0xFFC933;

// The six curve colours and which are in use.
class SeriesColorPool {
public:
    static const std::vector<int>& colors();

    SeriesColorPool();
    // The first free colour in ascending value order, marked in use; 0 when
    // all six are in use.
    int takeColor();
    // A colour not in the pool (0 included) changes nothing.
    void releaseColor(int color);
    void resetColors();
    int freeCount() const;
    bool isUsed(int color) const;
    bool operator==(const SeriesColorPool& other) const { return m_used == other.m_used; }

private:
    QMap<int, bool> m_used;
};

// The range and labels of one series. Seconds since 1970 when handed to
// setSeriesTimeRange, chart times once stored.
struct SeriesTimeRange {
    double begin = 0;
    double end = 0;
    std::string title; // the group title of the series in a value box
    std::string label; // written in front of the series' value
};

using CameraKey = std::pair<std::string, int>; // (camera GUID, channel)

// One measured item of a chosen rule.
struct CurveItemState {
    int itemType = 0; // 0 highest, 1 lowest, 2 average, any other a point
    int color = 0; // 0xRRGGBB; 0 without a pool colour
    bool drawn = false; // holds a pool colour and is drawn
    bool available = false; // the rule supplies this item
};
using CurveRuleItem = CurveItemState;

using TempFeatureRules = std::map<std::string, QVector<CurveItemState>>; // rule name -> items
using TempFeatureRuleMap = std::map<CameraKey, TempFeatureRules>;
using CurveRules = TempFeatureRules;
using CurveRuleMap = TempFeatureRuleMap;

class SourceDataModel : public ChartSubject {
public:
    static const char* const kKeySeparator; // "#Z#E#T#"
    static constexpr int kCapacity = 10000;
    // Trimming a full buffer keeps this many of the newest entries.
    static constexpr int kKeptOnTrim = 9499;

    SourceDataModel();
    ~SourceDataModel() override;
    SourceDataModel(const SourceDataModel&) = delete;
    SourceDataModel& operator=(const SourceDataModel&) = delete;

    static std::string curveKey(const std::string& deviceId, int channel, int itemType, const std::string& ruleName);
    // The four parts of a key; false unless it splits into exactly four.
    static bool splitCurveKey(const std::string& key, std::string& deviceId, int& channel, int& itemType,
        std::string& ruleName);

    // One sample per key at that time; a new key gets its buffers.
    void appendData(long long timeMs, const std::map<std::string, double>& values);
    void appendDataList(const std::map<long long, std::map<std::string, double>>& list);
    // Enters a whole series once; false (nothing changed) for an empty key,
    // empty or unequal vectors, a last time after the axis' last entry, or a
    // key that already has times.
    bool setSeriesData(const std::string& key, int ignored, const std::vector<double>& times,
        const std::vector<double>& values);
    // Seconds since 1970; an empty vector changes nothing.
    void setTimeAxis(const std::vector<double>& secondsSince1970);
    void removeSeries(const std::string& key);
    // Everything back to a new model's state but the observers and the
    // track-line flag.
    void clear();
    // The samples only: the axis becomes empty.
    void clearData();
    void setSeriesTimeRange(const std::string& key, SeriesTimeRange range);

    std::pair<std::string, std::string>& getSeriesName(const CameraKey& camera);
    void setSeriesName(const CameraKey& camera, const std::pair<std::string, std::string>& names);
    static QString getTempTypeName(const CurveItemState& item);
    static QString getTempTypeName(int itemType);
    TempFeatureRuleMap& getTempFeatureRuleMap() { return m_ruleMap; }
    TempFeatureRules& getTempFeatureRules(const CameraKey& camera);
    void setTempFeatureRules(const CameraKey& camera, const TempFeatureRules& rules);
    void setTempFeatureRuleMap(const TempFeatureRuleMap& map);

    std::vector<double>& timeAxis() { return m_timeAxis; }
    const std::vector<double>& timeAxis() const { return m_timeAxis; }
    int timeCount() const { return m_timeCount; }
    void setTimeCount(int count) { m_timeCount = count; }
    std::map<std::string, std::vector<double>>& seriesTimes() { return m_seriesTimes; }
    std::map<std::string, std::vector<double>>& seriesValues() { return m_seriesValues; }
    std::map<std::string, int>& seriesCounts() { return m_seriesCounts; }
    std::map<std::string, SeriesTimeRange>& seriesTimeRanges() { return m_timeRanges; }
    const std::map<std::string, SeriesTimeRange>& seriesTimeRanges() const { return m_timeRanges; }
    bool trackLineEnabled() const { return m_trackLine; }
    // A series exists for the key (it has samples or a time range).
    bool hasSeries(const std::string& key) const
    {
        return m_seriesTimes.count(key) != 0 || m_timeRanges.count(key) != 0;
    }
    int seriesCount(const std::string& key) const;

    SeriesColorPool* colorPool = nullptr; // owned
    int drawnCurveCount = 0;

private:
    void enterPlaceholder();

    std::vector<double> m_timeAxis;
    std::map<std::string, std::vector<double>> m_seriesTimes;
    std::map<std::string, std::vector<double>> m_seriesValues;
    std::map<std::string, int> m_seriesCounts;
    std::map<std::string, SeriesTimeRange> m_timeRanges;
    TempFeatureRuleMap m_ruleMap;
    std::map<CameraKey, std::pair<std::string, std::string>> m_cameraTexts;
    bool m_trackLine = true;
    int m_timeCount = 0;
};

} // namespace publicchartwork
