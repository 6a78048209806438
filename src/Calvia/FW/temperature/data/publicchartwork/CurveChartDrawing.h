#pragma once

// The common way the curve charts build their pictures: the main chart with
// its axes and label formats, the visible slice of each series, the hand-over
// to the viewer, the 24-pixel overview of the control bar, and the track line
// with its time label and value box.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ChartDirector/XYChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

namespace clientframework {
class ChartDirectorImplementor;
class ChartDirectorControlImplementor;
} // namespace clientframework

namespace publicchartwork {

// One series to draw.
struct DrawnSeries {
    const std::vector<double>* times = nullptr; // chart times, ascending
    const std::vector<double>* values = nullptr;
    int count = 0;
    int color = 0;
    std::string name;
};

// Which label-format table the x axis takes. Uniform: every label of an
// axis in one plain format (no bold first label, no shortened neighbours).
enum class LabelTable { Full, Short, Uniform };

struct MainChartInput {
    int width = 0;
    int height = 0;
    std::string xTitle;
    std::string yTitle;
    int yLabelSize = 10;
    int lineWidth = 2;
    std::vector<DrawnSeries> series;
    bool slice = true; // the chart's time count is positive
    LabelTable labels = LabelTable::Full;
    bool fixViewPortWidth = false; // a non-positive view-port width becomes 1
    bool mouseOnPlot = false; // the track line is drawn on the new chart
};

// The client's language type (1 Chinese) for month names; set at start.
void setChartLanguageType(int type);
int chartLanguageType();

// Registers the loader that reads kit resources from ":/" + name.
void registerChartResourceLoader();

// [first, last] of the entries of times[0..n) inside [lo, hi]; first
// floored (main chart) or ceiled (overview); empty when n is 0.
std::pair<int, int> visibleSlice(const std::vector<double>& times, int n, double lo, double hi, bool overview);
void applyLabelFormats(Chart::Axis* axis, LabelTable table);
// The month names of the client's language (English is the kit's own).
void applyChartLanguage(Chart::XYChart* chart);

// Builds the main chart for the viewer, hands it over (the viewer's previous
// chart is deleted) and returns it. trackLine draws the track line on it.
Chart::XYChart* buildMainChart(clientframework::ChartDirectorImplementor* viewer, const MainChartInput& input,
    const std::function<void(Chart::XYChart*, int, int)>& trackLine);
// The overview of the control bar for the full range of the viewer; with
// wholeVectors each series is handed over at its count without slicing.
Chart::XYChart* buildOverviewChart(clientframework::ChartDirectorControlImplementor* control,
    clientframework::ChartDirectorImplementor* viewer, int width, const std::vector<DrawnSeries>& series,
    int lineWidth, bool slice, bool wholeVectors = false);

struct TrackLineStyle {
    std::string unit;
    int boxSize = 12;
    bool jumpLeft = false; // the value box goes left of the cursor at the right edge
};
// The track line at the mouse: vertical line, time label, circles and the
// value box grouped by range text and title. Outside texts are escaped.
void drawTrackLine(Chart::XYChart* chart, int mouseX, int mouseY,
    const std::map<std::string, SeriesTimeRange>& ranges, const TrackLineStyle& style);

} // namespace publicchartwork
