/*
 * Draws curves of values over time with ChartDirector, with an optional control bar below the plot
 * that shows an overview. Data comes in two ways: setTimeAxis and setSeriesData load finished
 * curves that refresh then shows, while appendAt adds samples one at a time and a timer moves the
 * shown range after them. The maps for times, values, counts, colours, visibility and ranges share
 * one string key per curve, and m_iCount tells how much of the common axis is filled. Range
 * changes go to the viewer, whose viewPortChanged signal leads back to drawing the main chart and
 * the timed overview. initialise has to run before the update mode or the timer is used, because
 * it creates the timer they work on.
 */
#include "src/Calvia/FW/temperature/data/TimeSequenceChartBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>

#include "platform/ChartDirector/ChartDirector.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"
#include "src/Calvia/FW/utilities/TempUnitSign.h"

namespace clientframework {

namespace {

// Seven characters long; the search in isFourPartKey steps over it with that number, so the two
// have to change together.
const char* const kSeparator = "#Z#E#T#";

// A curve key of exactly four parts: camera, channel, item type and rule.
bool isFourPartKey(const std::string& key)
{
    // Counting starts at 1 because n separators divide a key into n + 1 parts: three separators
    // give 4 and pass, while a key without one, the empty key included, stays at 1.
    int parts = 1;
    for (std::size_t at = key.find(kSeparator); at != std::string::npos; at = key.find(kSeparator, at + 7))
        ++parts;
    return parts == 4;
}

} // namespace

namespace {

// The chart time of whole seconds since 1970. A local conversion asks the
// C library, which looks at the zone file on every call; a day of samples
// would make hundreds of thousands of such calls. The offset of local time
// is constant within a quarter of an hour but at a clock change, so it is
// kept for the last quarter seen and taken afresh where the quarter holds
// a change.
double wholeChartTime(std::int64_t s)
{
    // Length in seconds of the stretch for which one offset is kept.
    constexpr std::int64_t kQuarter = 900;
    // The cache is per thread, so it needs no lock. The start value cannot equal a real quarter,
    // since those are seconds divided by 900, so the first call computes the offset.
    thread_local std::int64_t cachedQuarter = std::numeric_limits<std::int64_t>::min();
    thread_local double cachedOffset = 0;
    // Integer division cuts towards zero, so negative times are shifted first to round down: -1
    // becomes -900 / 900 = -1 and falls in the quarter from -900 to -1, not in quarter 0.
    const std::int64_t quarter = (s >= 0 ? s : s - (kQuarter - 1)) / kQuarter;
    if (quarter != cachedQuarter) {
        const std::int64_t first = quarter * kQuarter;
        const std::int64_t last = first + kQuarter - 1;
        // The offset is measured at both ends of the quarter; equal offsets mean that a single one
        // serves the seconds between them.
        const double a = CChart_chartTime2(static_cast<int>(first)) - static_cast<double>(first);
        const double b = CChart_chartTime2(static_cast<int>(last)) - static_cast<double>(last);
        // A quarter with a clock change is not cached: each second in it is converted on its own,
        // and the offset of the earlier quarter stays stored under its own number.
        if (a != b)
            return CChart_chartTime2(static_cast<int>(s));
        cachedQuarter = quarter;
        cachedOffset = a;
    }
    return static_cast<double>(s) + cachedOffset;
}

} // namespace

double TimeSequenceChartBase::chartTimeOf(double s)
{
    const double whole = std::floor(s);
    const long long ms = static_cast<long long>(s * 1000) % 1000;
    return wholeChartTime(static_cast<std::int64_t>(whole)) + static_cast<double>((ms + 1000) % 1000) * 0.001;
}

double TimeSequenceChartBase::chartTimeOfMs(std::int64_t ms)
{
    // Rounds down for negative input too, so the remainder added below lies between 0 and 999:
    // -250 gives -(1249 / 1000) = -1 second and 750 ms, and -1000 gives -1 second and 0 ms.
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return wholeChartTime(seconds) + static_cast<double>(ms - seconds * 1000) * 0.001;
}

TimeSequenceChartBase::TimeSequenceChartBase(QWidget* parent, int capacity, int drop, bool playback)
    : QWidget(parent)
    , m_iCapacity(capacity)
    , m_iDrop(drop)
    , m_bPlayback(playback)
{
}

// Creates the viewer and the timer, fills the axis with NoValue and draws once with the
// placeholder curve. The signals are connected after that first drawing. The timer is created here
// but not started; startUpdateTimer does that.
void TimeSequenceChartBase::initialise()
{
    ensureViewer()->setGeometry(0, 0, width(), height());
    m_pTimer = new QTimer(this);
    m_timeAxis.assign(static_cast<std::size_t>(m_iCapacity), Chart::NoValue);
    addPlaceholder(0xFF0000);
    drawChart(m_pViewer);
    drawTimedOverview();
    connect(m_pViewer, &ChartDirectorImplementor::viewPortChanged, this, &TimeSequenceChartBase::onViewPortChanged);
    connect(m_pViewer, &ChartDirectorImplementor::mouseMovePlotArea, this,
        &TimeSequenceChartBase::onMouseMovePlotArea);
    connect(m_pViewer, &ChartDirectorImplementor::mouseLeavePlotArea, this,
        &TimeSequenceChartBase::onMouseLeavePlotArea);
    connect(m_pTimer, &QTimer::timeout, this, &TimeSequenceChartBase::onChartUpdateTimer);
    // The unit the service's values are converted into: the one last loaded.
    m_unit = clientframework::TempUnitSignInUse(
        CClientConfigMgr::Instance() ? CClientConfigMgr::Instance()->getSystemConfig() : nullptr);
}

TimeSequenceChartBase::~TimeSequenceChartBase()
{
    if (m_pTimer)
        m_pTimer->stop();
    // The charts are ours; the widgets that show them go first.
    Chart::XYChart* main = m_pViewer ? m_pViewer->shownChart() : nullptr;
    // Both chart pointers are fetched before the widgets let go of them, as they could not be
    // asked for afterwards.
    Chart::XYChart* overview = m_pControl ? m_pControl->shownChart() : nullptr;
    // The control is unbound from the viewer before either is deleted, so it keeps no pointer to a
    // viewer that is gone.
    if (m_pControl) {
        m_pControl->showChart(nullptr);
        m_pControl->bindViewer(nullptr);
    }
    if (m_pViewer)
        m_pViewer->showChart(nullptr);
    // Deleting a child widget by hand also takes it off its Qt parent, so the QWidget destructor
    // does not delete it a second time.
    delete m_pControl;
    delete m_pViewer;
    delete main;
    delete overview;
    delete m_pTimer;
}

// Creates the viewer at first use, so geometry, mouse usage and visibility can be set in whatever
// order the callers choose.
ChartDirectorImplementor* TimeSequenceChartBase::ensureViewer()
{
    if (!m_pViewer) {
        m_pViewer = new ChartDirectorImplementor(this);
        m_pViewer->show();
    }
    return m_pViewer;
}

ChartDirectorControlImplementor* TimeSequenceChartBase::ensureControl()
{
    if (!m_pControl)
        m_pControl = new ChartDirectorControlImplementor(this);
    return m_pControl;
}

// Enters a curve without samples under the empty key, so the maps are not empty before real data
// arrives. setSeriesData refuses an empty key and so cannot replace it. In playback the key does
// not have four parts, which keeps it out of the main chart.
void TimeSequenceChartBase::addPlaceholder(int color)
{
    const std::string key;
    m_times[key] = m_timeAxis;
    m_values[key] = m_timeAxis;
    m_counts[key] = 0;
    m_visible[key] = 1;
    m_ranges[key] = publicchartwork::SeriesTimeRange();
    m_colors[key] = color;
}

int TimeSequenceChartBase::chartHeight() const
{
    return m_bControlBar ? height() - kControlBarHeight : height();
}

bool TimeSequenceChartBase::isUpdateTimerActive() const
{
    return m_pTimer && m_pTimer->isActive();
}

void TimeSequenceChartBase::setTimeAxis(const std::vector<double>& seconds)
{
    // An empty list leaves the former axis in place. Otherwise the axis takes exactly the given
    // length, which may be below the capacity; m_iCount is not changed here but by
    // updateFullRange.
    if (seconds.empty())
        return;
    m_timeAxis.resize(seconds.size());
    for (std::size_t i = 0; i < seconds.size(); ++i)
        m_timeAxis[i] = chartTimeOf(seconds[i]);
}

// Moves the samples after the first m_iDrop to the front and returns the count to go on with,
// taken from keptOnTrim. The vector keeps its size, so old values remain behind the moved ones:
// with a drop of 2 and a count of 5, 1 2 3 4 5 becomes 3 4 5 4 5. Readers therefore have to go by
// the count, not by the size.
int TimeSequenceChartBase::trimmed(std::vector<double>& buffer, int count) const
{
    const std::size_t end = std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(count));
    if (end > static_cast<std::size_t>(m_iDrop))
        std::copy(buffer.begin() + m_iDrop, buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.begin());
    return keptOnTrim();
}

// Returns the index at which the next sample may be written, after trimming a full buffer; the
// caller has to store it as its new count.
int TimeSequenceChartBase::makeRoom(std::vector<double>& buffer, int count, double fill) const
{
    if (count >= m_iCapacity)
        count = trimmed(buffer, count);
    // An axis or series given shorter than the capacity grows as samples
    // arrive rather than being written past its end.
    if (static_cast<std::size_t>(count) >= buffer.size())
        buffer.resize(static_cast<std::size_t>(count) + 1, fill);
    return count;
}

// Adds one sample per given key at chart time t, which must already be converted. The common axis
// and the curves are counted separately, so a curve that misses some calls simply has fewer
// samples.
void TimeSequenceChartBase::appendAt(double t, const std::map<std::string, double>& values)
{
    if (m_iCount >= m_iCapacity)
        m_iCount = trimmed(m_timeAxis, m_iCount);
    // The axis grows only for a time later than its last one, which keeps it ascending. Calls with
    // the same time share one axis point, yet their values are still added to the curves below.
    if (m_iCount == 0 || t > m_timeAxis[static_cast<std::size_t>(m_iCount - 1)]) {
        m_iCount = makeRoom(m_timeAxis, m_iCount, Chart::NoValue);
        m_timeAxis[static_cast<std::size_t>(m_iCount)] = t;
        ++m_iCount;
    }
    for (const auto& [key, value] : values) {
        auto times = m_times.find(key);
        if (times == m_times.end()) {
            // A key seen for the first time gets buffers of full capacity but no colour or
            // visibility. It stays undrawn until setSeriesVisible shows it.
            times = m_times.emplace(key, std::vector<double>(static_cast<std::size_t>(m_iCapacity), 0.0)).first;
            m_values[key].assign(static_cast<std::size_t>(m_iCapacity), 0.0);
            m_counts[key] = 0;
        }
        std::vector<double>& vals = m_values[key];
        int& count = m_counts[key];
        if (count >= m_iCapacity) {
            // The values go first because they need the old count; the next line overwrites it
            // through the reference, and trimming the values after that would move too few of
            // them.
            trimmed(vals, count);
            count = trimmed(times->second, count);
        }
        // Curves loaded by setSeriesData have vectors exactly as long as their data, so the first
        // sample appended to one needs a longer vector.
        if (static_cast<std::size_t>(count) >= times->second.size())
            times->second.resize(static_cast<std::size_t>(count) + 1, 0.0);
        if (static_cast<std::size_t>(count) >= vals.size())
            vals.resize(static_cast<std::size_t>(count) + 1, 0.0);
        times->second[static_cast<std::size_t>(count)] = t;
        vals[static_cast<std::size_t>(count)] = value;
        ++count;
    }
}

void TimeSequenceChartBase::clearData()
{
    m_timeAxis.clear();
    m_timeAxis.shrink_to_fit();
    m_times.clear();
    m_values.clear();
    m_colors.clear();
    m_counts.clear();
    m_visible.clear();
    m_ranges.clear();
}

// Loads a finished curve with times in seconds since 1970, converting them to chart times. It
// returns false and changes nothing for an empty key, empty or unequal lists, or a key that
// already has times; to replace a curve, call removeSeries first.
bool TimeSequenceChartBase::setSeriesData(
    const std::string& key, int color, const std::vector<double>& times, const std::vector<double>& values)
{
    if (key.empty() || times.empty() || values.empty() || times.size() != values.size() || m_times.count(key))
        return false;
    // Compares seconds since 1970 with the chart times of the axis, as the
    // callers have always relied on: in practice this never refuses.
    if (!m_timeAxis.empty() && times.back() > m_timeAxis.back())
        return false;
    std::vector<double> converted(times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        converted[i] = chartTimeOf(times[i]);
    m_times[key] = std::move(converted);
    m_values[key] = values;
    m_counts[key] = static_cast<int>(times.size());
    // In playback a newly loaded curve starts hidden in the given colour, whatever was set before,
    // so setSeriesVisible has to follow the load.
    if (m_bPlayback) {
        m_colors[key] = color;
        m_visible[key] = 0;
    } else {
        // A colour or visibility set before the data is kept.
        m_colors.emplace(key, color);
        m_visible.emplace(key, 0);
    }
    return true;
}

void TimeSequenceChartBase::removeSeries(const std::string& key)
{
    m_times.erase(key);
    m_values.erase(key);
    m_colors.erase(key);
    m_counts.erase(key);
    m_visible.erase(key);
    m_ranges.erase(key);
    // The placeholder has a count entry too, so the axis count is reset only once that entry is
    // gone as well.
    if (m_counts.empty())
        m_iCount = 0;
}

// Goes back to the state of an empty chart. clearData leaves m_iCount alone, so it is set to 0
// here along with the new NoValue axis. The placeholder is white this time, not red.
void TimeSequenceChartBase::resetData()
{
    clearData();
    m_iCount = 0;
    m_timeAxis.assign(static_cast<std::size_t>(m_iCapacity), Chart::NoValue);
    addPlaceholder(0xFFFFFF);
}

bool TimeSequenceChartBase::drawnInMain(const std::string& key) const
{
    return !m_bPlayback || isFourPartKey(key);
}

// Collects the curves with a visibility entry other than 0. The result points into m_times and
// m_values instead of copying them, so use it before a curve is removed or the data is cleared.
// With mainChart set, playback leaves out keys that do not have four parts; the overview includes
// them.
std::vector<publicchartwork::DrawnSeries> TimeSequenceChartBase::visibleSeries(bool mainChart) const
{
    std::vector<publicchartwork::DrawnSeries> out;
    for (const auto& [key, values] : m_values) {
        if (mainChart && !drawnInMain(key))
            continue;
        const auto visible = m_visible.find(key);
        if (visible == m_visible.end() || visible->second == 0)
            continue;
        const auto times = m_times.find(key);
        if (times == m_times.end())
            continue;
        publicchartwork::DrawnSeries s;
        s.times = &times->second;
        s.values = &values;
        const auto count = m_counts.find(key);
        s.count = count == m_counts.end() ? 0 : count->second;
        const auto color = m_colors.find(key);
        s.color = color == m_colors.end() ? 0 : color->second;
        s.name = key;
        out.push_back(s);
    }
    return out;
}

// Rebuilds the main chart from the current maps and counts. It does nothing without a viewer, and
// such a call is not counted in m_iDraws.
void TimeSequenceChartBase::drawChart(ChartDirectorImplementor* viewer)
{
    if (!viewer)
        return;
    if (!m_bPlayback) {
        // A key without a visibility entry is entered as hidden.
        for (const auto& entry : m_values)
            m_visible.emplace(entry.first, 0);
    }
    const QString time = m_bPlayback ? QCoreApplication::translate("clientframework::VedioSequenceChart", "Time")
                                     : QCoreApplication::translate("clientframework::SequenceChart", "Time");
    const QString thermometry = m_bPlayback
        ? QCoreApplication::translate("clientframework::VedioSequenceChart", "Thermometry")
        : QCoreApplication::translate("clientframework::SequenceChart", "Thermometry");
    publicchartwork::MainChartInput in;
    in.width = width();
    in.height = chartHeight();
    in.xTitle = time.toStdString();
    in.yTitle = (thermometry + QStringLiteral("(") + m_unit + QStringLiteral(")")).toStdString();
    in.yLabelSize = 10;
    in.lineWidth = 2;
    in.series = visibleSeries(true);
    in.slice = m_iCount > 0;
    in.labels = m_bUniformLabels ? publicchartwork::LabelTable::Uniform : publicchartwork::LabelTable::Full;
    in.fixViewPortWidth = true;
    // Tells the builder whether the mouse is over the plot, so that a redraw under a resting
    // cursor can take the track line into account.
    in.mouseOnPlot = m_bMouseOnPlot;
    // Keeps the keys in the order in which their curves were handed to the chart.
    m_drawnKeys.clear();
    for (const auto& s : in.series)
        m_drawnKeys.push_back(s.name);
    publicchartwork::buildMainChart(
        viewer, in, [this](Chart::XYChart* c, int x, int y) { drawTrackLine(c, x, y); });
    ++m_iDraws;
}

void TimeSequenceChartBase::drawTrackLine(Chart::XYChart* chart, int mouseX, int mouseY)
{
    if (!chart)
        return;
    publicchartwork::TrackLineStyle style;
    style.unit = m_unit.toStdString();
    style.boxSize = 12;
    style.jumpLeft = false;
    publicchartwork::drawTrackLine(chart, mouseX, mouseY, m_ranges, style);
}

// Overview for playback, drawn over the counted samples, not the whole buffers, whose tails may be
// zeros. It does nothing until showControlBar or setControlVisible has created the control.
void TimeSequenceChartBase::drawTimedOverview()
{
    if (!m_bPlayback || !m_pControl || !m_pViewer)
        return;
    // A view port width of 1 means the full range; it is set where no usable width exists yet.
    if (m_pViewer->getViewPortWidth() <= 0)
        m_pViewer->setViewPortWidth(1);
    publicchartwork::buildOverviewChart(m_pControl, m_pViewer, width(), visibleSeries(false), 2, m_iCount > 0);
}

void TimeSequenceChartBase::drawOverview(ChartDirectorControlImplementor* control, ChartDirectorImplementor* viewer)
{
    if (!control || !viewer)
        return;
    // Every shown series over its whole vectors; the control bar's previous
    // overview is deleted by the hand-over.
    std::vector<publicchartwork::DrawnSeries> series = visibleSeries(false);
    for (auto& s : series)
        s.count = static_cast<int>(s.times->size());
    publicchartwork::buildOverviewChart(control, viewer, width(), series, 1, true, true);
}

void TimeSequenceChartBase::setMouseUsage(int usage)
{
    ensureViewer()->setMouseUsage(usage);
}

// Switching to kModeWhole stops a running timer, so it cannot move the range of finished curves.
void TimeSequenceChartBase::setUpdateMode(int mode)
{
    if (mode == m_iUpdateMode)
        return;
    if (mode == kModeWhole)
        m_pTimer->stop();
    m_iUpdateMode = mode;
}

// Has no effect outside kModeTimer, so setUpdateMode has to come first.
void TimeSequenceChartBase::startUpdateTimer(int ms)
{
    if (m_iUpdateMode == kModeTimer)
        m_pTimer->start(ms);
}

void TimeSequenceChartBase::stopUpdateTimer()
{
    m_pTimer->stop();
}

// Gives the viewer a new full range and redraws if the viewer reports a change or the caller
// forces it. zoomBase is the smallest span to zoom to, in axis seconds.
void TimeSequenceChartBase::setRange(double start, double end, double zoomBase, bool forceRefresh)
{
    ChartDirectorImplementor* viewer = ensureViewer();
    // Tells whether the view reached the end of the range before the update: left 0.2 and width
    // 0.5 make 0.7 and give 1, while 0 and 1 give 2. The limit 0.999 leaves room for rounding.
    const int type = viewer->getViewPortLeft() + viewer->getViewPortWidth() < 0.999 ? 1 : 2;
    const bool changed = viewer->updateFullRangeHV("x", start, end, type);
    const double span = viewer->getValueAtViewPort("x", 1) - viewer->getValueAtViewPort("x", 0);
    // The limit is a share of the span: a base of 1 second over 200 seconds gives 0.005. The test
    // avoids dividing by zero.
    if (span > 0)
        viewer->setZoomInWidthLimit(zoomBase / span);
    if (changed || forceRefresh)
        viewer->refreshViewPort(true, false);
}

// Fits the range to the whole time axis, for curves loaded complete. The axis counts as filled to
// its end from here on.
void TimeSequenceChartBase::updateFullRange()
{
    // An empty axis holds no data: nothing is drawn and the range stays.
    if (m_timeAxis.empty())
        return;
    m_iCount = static_cast<int>(m_timeAxis.size());
    const double start = m_timeAxis.front();
    const double last = m_timeAxis.back();
    const double minimum = m_bPlayback ? m_iMinimumRange : 1.0;
    // A span below the minimum is widened to the right, so a single sample still gets a usable
    // axis: from 100 to 100.4 with a minimum of 1 the range becomes 100 to 101.
    const bool shortRange = last - start < minimum;
    const double end = shortRange ? start + minimum : last;
    const double base = (m_bPlayback ? m_dZoomInLimit : 1.0) / 100.0;
    ChartDirectorImplementor* viewer = ensureViewer();
    const int type = viewer->getViewPortLeft() + viewer->getViewPortWidth() < 0.999 ? 1 : 2;
    const bool changed = viewer->updateFullRangeHV("x", start, end, type);
    // With the control bar the view returns to the full range. That can alter the view although
    // the range did not change, which is why the bar alone also forces the refresh below.
    if (m_bControlBar) {
        viewer->setViewPortLeft(0);
        viewer->setViewPortWidth(1);
    }
    const double span = viewer->getValueAtViewPort("x", 1) - viewer->getValueAtViewPort("x", 0);
    if (span > 0)
        viewer->setZoomInWidthLimit(base / span);
    if (m_bControlBar || changed || shortRange)
        viewer->refreshViewPort(true, false);
}

// Moves the range after the newest samples at each timer tick. Outside playback the range runs
// from the first axis time to the last; in playback it is a window of fixed length.
void TimeSequenceChartBase::onChartUpdateTimer()
{
    double first = 0;
    double last = 0;
    double minimum = 1.0;
    if (!m_bPlayback) {
        if (m_timeAxis.empty())
            return;
        first = m_timeAxis.front();
        // Only the first m_iCount entries are samples, as the rest of the axis may still be
        // NoValue. The last entry serves where the count does not fit the axis.
        last = m_iCount >= 1 && static_cast<std::size_t>(m_iCount) <= m_timeAxis.size()
            ? m_timeAxis[static_cast<std::size_t>(m_iCount - 1)]
            : m_timeAxis.back();
        const bool shortRange = last - first < minimum;
        setRange(first, shortRange ? first + minimum : last, 1.0, shortRange);
        return;
    }
    // The window follows the shown four-part series; a series without
    // samples has no first time yet (its buffer is zeros) and is passed over.
    minimum = m_iMinimumRange;
    // The limits start at the opposite extremes so that the first curve found sets both.
    bool any = false;
    first = std::numeric_limits<double>::max();
    last = std::numeric_limits<double>::lowest();
    for (const auto& [key, times] : m_times) {
        if (!isFourPartKey(key) || times.empty())
            continue;
        const auto visible = m_visible.find(key);
        if (visible == m_visible.end() || visible->second == 0)
            continue;
        const auto count = m_counts.find(key);
        const int n = count == m_counts.end() ? 0 : count->second;
        if (n <= 0)
            continue;
        any = true;
        first = std::min(first, times.front());
        // The index is held within the vector even if the count is larger than it.
        last = std::max(last, times[static_cast<std::size_t>(std::min<std::size_t>(n, times.size()) - 1)]);
    }
    // Without samples the window starts at the first axis time. With last at 0 and a positive
    // first time the difference is negative, so the short case below applies.
    if (!any) {
        if (m_timeAxis.empty())
            return;
        first = m_timeAxis.front();
        last = 0;
    }
    // With a minimum of 60, samples from 0 to 40 give the range 0 to 60 and a forced redraw, while
    // samples from 0 to 100 give 40 to 100, so the window slides with the newest sample.
    const bool shortRange = minimum > last - first;
    if (shortRange)
        setRange(first, first + minimum, m_dZoomInLimit, true);
    else
        setRange(last - minimum, last, m_dZoomInLimit, false);
}

// In kModeWhole this shows the loaded curves and rebuilds the overview. In other modes it discards
// the data, so that appending starts again from an empty chart.
void TimeSequenceChartBase::refresh()
{
    if (m_iUpdateMode != kModeWhole) {
        resetData();
        return;
    }
    updateFullRange();
    if (m_bControlBar) {
        drawOverview(m_pControl, m_pViewer);
        m_pControl->bindViewer(m_pViewer);
    }
}

void TimeSequenceChartBase::setChartVisible(bool visible)
{
    ensureViewer()->setVisible(visible);
}

void TimeSequenceChartBase::setControlVisible(bool visible)
{
    ensureControl()->setVisible(visible);
}

void TimeSequenceChartBase::setAllVisible(bool visible)
{
    setChartVisible(visible);
    setControlVisible(visible);
}

// Stores the flag without redrawing. The key need not have data yet: outside playback a flag set
// early survives setSeriesData.
void TimeSequenceChartBase::setSeriesVisible(bool visible, const std::string& key)
{
    m_visible[key] = visible ? 1 : 0;
}

void TimeSequenceChartBase::setSeriesColor(int color, const std::string& key)
{
    m_colors[key] = color;
}

void TimeSequenceChartBase::setSeriesTimeRange(const std::string& key, const publicchartwork::SeriesTimeRange& range)
{
    publicchartwork::SeriesTimeRange kept = range;
    kept.begin = CChart_chartTime2(static_cast<int>(std::floor(range.begin)));
    kept.end = CChart_chartTime2(static_cast<int>(std::floor(range.end)));
    m_ranges[key] = kept;
}

// Splits the widget between plot and bar. The flag is set first because chartHeight reads it, and
// ensureControl has to come before the drawing, since both overview methods do nothing without a
// control.
void TimeSequenceChartBase::showControlBar()
{
    m_bControlBar = true;
    ensureViewer()->setGeometry(0, 0, width(), height() - kControlBarHeight);
    ensureControl()->setGeometry(0, height() - kControlBarHeight, width(), kControlBarHeight);
    if (m_bPlayback && m_iUpdateMode == kModeTimer)
        drawTimedOverview();
    else
        drawOverview(m_pControl, m_pViewer);
    m_pControl->bindViewer(m_pViewer);
    m_pControl->show();
}

// Qt can send a resize before initialise has run, hence the test for the viewer and the axis. The
// base class gets the event in either case.
void TimeSequenceChartBase::resizeEvent(QResizeEvent* event)
{
    if (!m_timeAxis.empty() && m_pViewer) {
        if (!m_bControlBar || !m_pControl) {
            m_pViewer->setGeometry(0, 0, width(), height());
            drawChart(m_pViewer);
        } else {
            m_pViewer->setGeometry(0, 0, width(), height() - kControlBarHeight);
            drawChart(m_pViewer);
            m_pControl->setGeometry(0, height() - kControlBarHeight, width(), kControlBarHeight);
            if (m_bPlayback && m_iUpdateMode == kModeTimer)
                drawTimedOverview();
            else
                drawOverview(m_pControl, m_pViewer);
        }
    }
    QWidget::resizeEvent(event);
}

// Answers the viewer's signal for scrolling, zooming and new ranges. Changes that do not ask for a
// redrawn chart are passed over.
void TimeSequenceChartBase::onViewPortChanged()
{
    if (!m_pViewer || !m_pViewer->chartRedrawRequested())
        return;
    drawChart(m_pViewer);
    drawTimedOverview();
}

void TimeSequenceChartBase::onMouseMovePlotArea(QMouseEvent*)
{
    m_bMouseOnPlot = true;
    drawTrackLine(m_pViewer->shownChart(), m_pViewer->plotMouseX(), m_pViewer->plotMouseY());
    m_pViewer->refreshPicture();
}

// Clears the dynamic layer, which holds the track line, and shows the picture again; the chart
// itself need not be rebuilt.
void TimeSequenceChartBase::onMouseLeavePlotArea(QEvent*)
{
    m_bMouseOnPlot = false;
    if (Chart::XYChart* c = m_pViewer->shownChart())
        c->initDynamicLayer();
    m_pViewer->refreshPicture();
}

} // namespace clientframework
