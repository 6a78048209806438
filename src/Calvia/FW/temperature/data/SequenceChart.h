#pragma once

// The time-sequence chart of the history page, the alarm charts and the
// pyrometer history: curves against time in whole-data mode (the series are
// set at once and refresh shows them) or in timer mode (samples appended,
// a timer follows them). Buffers of 10000 samples, shortened by 501.

#include <map>
#include <string>
#include <vector>

#include "src/Calvia/FW/temperature/data/TimeSequenceChartBase.h"

namespace clientframework {

class SequenceChart : public TimeSequenceChartBase {
    Q_OBJECT
public:
    static constexpr int kCapacity = 10000;
    static constexpr int kDropCount = 501;

    explicit SequenceChart(QWidget* parent = nullptr);
    ~SequenceChart() override = default;

    // One sample at whole seconds since 1970 for each key.
    virtual void appendData(int secondsSince1970, const std::map<std::string, double>& values);

    // The names other pages call these by.
    bool addCurve(const std::string& key, int color, const std::vector<double>& times, const std::vector<double>& values)
    {
        return setSeriesData(key, color, times, values);
    }
    bool addSeries(const std::string& key, int color, const std::vector<double>& times, const std::vector<double>& values)
    {
        return setSeriesData(key, color, times, values);
    }
    void setCurveInfo(const std::string& key, const publicchartwork::SeriesTimeRange& range)
    {
        setSeriesTimeRange(key, range);
    }
    void setSeriesLabel(const std::string& key, const publicchartwork::SeriesTimeRange& range)
    {
        setSeriesTimeRange(key, range);
    }
    void setCurveShown(bool visible, const std::string& key) { setSeriesVisible(visible, key); }
    void showViewPortControl() { showControlBar(); }
    void resetChart() { resetData(); }
    void refreshChart() { refresh(); }
};

} // namespace clientframework
