#pragma once

// The temperature curve beside a recorded video: the service pushes a rule's
// history as samples with millisecond times, appended in timer mode while a
// timer keeps the window of the minimum range on the newest samples.
// Buffers of 360000 samples, shortened by 18001; only series with curve keys
// of four parts are drawn in the main chart.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/Calvia/FW/temperature/data/TimeSequenceChartBase.h"

namespace clientframework {

class VedioSequenceChart : public TimeSequenceChartBase {
    Q_OBJECT
public:
    static constexpr int kCapacity = 360000;
    static constexpr int kDropCount = 18001;

    // A series as callers read it back: its counted samples, times in
    // seconds since 1970 with the milliseconds as fraction.
    struct Series {
        std::vector<double> times;
        std::vector<double> values;
        int color = 0;
        bool visible = false;
    };

    explicit VedioSequenceChart(QWidget* parent = nullptr);
    ~VedioSequenceChart() override = default;

    virtual void appendData(std::int64_t timeMs, const std::map<std::string, double>& values);
    virtual void setMinimumRange(int seconds) { m_iMinimumRange = seconds; }
    // Every entry in ascending time order, each as appendData.
    virtual void appendDataList(const std::map<std::int64_t, std::map<std::string, double>>& data);

    // The names the recorded-video dialog calls them by.
    void appendData(const std::map<std::int64_t, std::map<std::string, double>>& data) { appendDataList(data); }
    void clear() { resetData(); }
    void setTimeSpan(int seconds) { setMinimumRange(seconds); }
    void relayout() { showControlBar(); }

    int minimumRange() const { return m_iMinimumRange; }
    double zoomInLimit() const { return m_dZoomInLimit; }
    // The series with samples or a key, the placeholder left out.
    const std::map<std::string, Series>& series() const;

private:
    mutable std::map<std::string, Series> m_seriesView;
};

} // namespace clientframework
