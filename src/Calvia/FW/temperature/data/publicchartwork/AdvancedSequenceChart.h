#pragma once

// The widget the main view places in its real-time curve panel: it owns one
// chart of the chart family, chosen by a configuration record, and the
// series data model the chart draws.

#include <cstdint>
#include <map>
#include <string>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

namespace publicchartwork {

class AbstractChart;
class BrokenLineChart;
class SequenceChartM;

struct ChartConfig {
    // 0 composite, 1 broken-line chart in this widget with titles, 2 bare
    // broken-line chart, any other a composite with the fallback flag.
    int chartKind = 1;
    std::string text; // not read
    std::string xTitle;
    std::string yTitle;
    std::string unit; // appended to values in the value box
    char flag1 = 0; // not read
    char flag2 = 1;
    char flag3 = 0;
    int updateMode = 1; // 1 timer mode, 2 whole-data mode
    std::int64_t updateInterval = 500; // milliseconds
};

class AdvancedSequenceChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdvancedSequenceChart)

public:
    explicit AdvancedSequenceChart(QWidget* parent = nullptr);
    ~AdvancedSequenceChart() override;

    // Ownership of the model passes to this widget.
    void setDataModel(SourceDataModel* model);
    SourceDataModel* dataModel() const { return m_pModel; }
    void setChartConfig(const ChartConfig& config);
    void clearData();
    void appendData(long long timeMs, const std::map<std::string, double>& values);
    void removeSeries(const std::string& key);
    void setSeriesTimeRange(const std::string& key, const SeriesTimeRange& range);
    void updateChart();
    // The fallback flag, then cleared.
    int takeFallbackFlag();
    // A new chart without parent replaces the current one, which is deleted.
    BrokenLineChart* createBrokenLineChart();
    SequenceChartM* createSequenceChartM();
    AbstractChart* chart() const { return m_pChart; }

private:
    void dropChart();

    AbstractChart* m_pChart = nullptr;
    SourceDataModel* m_pModel = nullptr;
    int m_iFallback = 0;
};

} // namespace publicchartwork
