#pragma once

// The common body of the two time-sequence charts (the history chart and the
// chart beside a recorded video): their own sample buffers of chart times and
// values per series key, drawn with the chart kit inside the chart viewer,
// with an optional 24-pixel control bar under it and a track line that
// follows the mouse. The two differ in buffer capacity, sample times
// (seconds or milliseconds), which series the main chart and the timer
// follow, and how the full x range is set; the playback flag selects the
// playback behaviour.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

class QTimer;

namespace Chart {
class XYChart;
}

namespace clientframework {

class ChartDirectorImplementor;
class ChartDirectorControlImplementor;

class TimeSequenceChartBase : public QWidget {
    Q_OBJECT
public:
    enum { kModeTimer = 1, kModeWhole = 2 };
    static constexpr int kControlBarHeight = 24;

    ~TimeSequenceChartBase() override;

    // Replaces the time axis by the times (seconds since 1970) in chart time;
    // an empty vector changes nothing; the sample count stays.
    virtual void setTimeAxis(const std::vector<double>& secondsSince1970);
    // Frees the axis and every series; the sample count stays.
    virtual void clearData();
    // A whole series; false and nothing changed for an empty key, times or
    // values, lengths that differ, or a key that already has times.
    virtual bool setSeriesData(
        const std::string& key, int color, const std::vector<double>& times, const std::vector<double>& values);
    virtual void removeSeries(const std::string& key);
    // Empties the series and starts a fresh axis of no-values with the
    // placeholder series.
    virtual void resetData();
    virtual void drawChart(ChartDirectorImplementor* viewer);
    virtual void drawTimedOverview();
    virtual void drawOverview(ChartDirectorControlImplementor* control, ChartDirectorImplementor* viewer);
    virtual void setMouseUsage(int usage);
    virtual void setUpdateMode(int mode);
    virtual void startUpdateTimer(int intervalMs);
    virtual void stopUpdateTimer();
    virtual void updateFullRange();
    virtual void refresh();
    virtual void setChartVisible(bool visible);
    virtual void setControlVisible(bool visible);
    virtual void setAllVisible(bool visible);
    virtual void setSeriesVisible(bool visible, const std::string& key);
    virtual void setSeriesColor(int color, const std::string& key);
    // Begin and end (whole seconds since 1970) are stored in chart time.
    virtual void setSeriesTimeRange(const std::string& key, const publicchartwork::SeriesTimeRange& range);
    virtual void showControlBar();
    // Every time label of the main chart in one plain format.
    void setUniformTimeLabels(bool uniform) { m_bUniformLabels = uniform; }

    int updateMode() const { return m_iUpdateMode; }
    int sampleCount() const { return m_iCount; }
    int capacity() const { return m_iCapacity; }
    int keptOnTrim() const { return m_iCapacity - m_iDrop; }
    const std::vector<double>& timeAxis() const { return m_timeAxis; }
    const std::map<std::string, std::vector<double>>& seriesTimes() const { return m_times; }
    const std::map<std::string, std::vector<double>>& seriesValues() const { return m_values; }
    const std::map<std::string, int>& seriesColors() const { return m_colors; }
    const std::map<std::string, int>& seriesCounts() const { return m_counts; }
    const std::map<std::string, int>& seriesVisibility() const { return m_visible; }
    const std::map<std::string, publicchartwork::SeriesTimeRange>& seriesTimeRanges() const { return m_ranges; }
    const QString& unitText() const { return m_unit; }
    ChartDirectorImplementor* viewer() const { return m_pViewer; }
    ChartDirectorControlImplementor* controlBar() const { return m_pControl; }
    bool controlBarOn() const { return m_bControlBar; }
    bool isUpdateTimerActive() const;
    // The drawn series of the last main chart, in key order.
    const std::vector<std::string>& drawnKeysForTesting() const { return m_drawnKeys; }
    int drawCountForTesting() const { return m_iDraws; }
    // The chart time of a moment in seconds since 1970, with milliseconds.
    static double chartTimeOf(double secondsSince1970);
    static double chartTimeOfMs(std::int64_t msSince1970);

protected:
    TimeSequenceChartBase(QWidget* parent, int capacity, int drop, bool playback);
    // Members, the viewer, the timer, the axis, the placeholder and the
    // first picture; called by the constructors once the form is set.
    void initialise();
    // One sample at chart time t (the axis takes it when later than its last).
    void appendAt(double t, const std::map<std::string, double>& values);
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onViewPortChanged();
    void onMouseMovePlotArea(QMouseEvent* event);
    void onMouseLeavePlotArea(QEvent* event);
    void onChartUpdateTimer();

private:
    ChartDirectorImplementor* ensureViewer();
    ChartDirectorControlImplementor* ensureControl();
    void drawTrackLine(Chart::XYChart* chart, int mouseX, int mouseY);
    // Keeps the newest entries of a full buffer; returns the new count.
    int trimmed(std::vector<double>& buffer, int count) const;
    // Makes room at index count: trims a full buffer, grows a short one.
    int makeRoom(std::vector<double>& buffer, int count, double fill) const;
    bool drawnInMain(const std::string& key) const;
    std::vector<publicchartwork::DrawnSeries> visibleSeries(bool mainChart) const;
    void setRange(double start, double end, double zoomBase, bool forceRefresh);
    void addPlaceholder(int color);
    int chartHeight() const;

    bool m_bUniformLabels = false;
    ChartDirectorImplementor* m_pViewer = nullptr;
    ChartDirectorControlImplementor* m_pControl = nullptr;
    bool m_bControlBar = false;
    bool m_bMouseOnPlot = false;
    QTimer* m_pTimer = nullptr;
    int m_iUpdateMode = kModeWhole;
    int m_iCount = 0;

protected:
    int m_iMinimumRange = 1;
    double m_dZoomInLimit = 0.2;

private:
    std::vector<double> m_timeAxis;
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, std::vector<double>> m_values;
    std::map<std::string, int> m_colors;
    std::map<std::string, int> m_counts;
    std::map<std::string, int> m_visible;
    std::map<std::string, publicchartwork::SeriesTimeRange> m_ranges;
    QString m_unit;
    const int m_iCapacity;
    const int m_iDrop;
    const bool m_bPlayback;
    std::vector<std::string> m_drawnKeys;
    int m_iDraws = 0;
};

} // namespace clientframework
