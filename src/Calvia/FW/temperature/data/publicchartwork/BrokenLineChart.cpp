/*
 * Draws the model's shown series twice, as the main chart in the viewer and as the overview in the
 * bar below it. The timer and updateFullRange only choose a time range; setRange gives it to the
 * viewer and asks for a refresh, and the redraw follows from the viewer's viewPortChanged signal.
 * A model notification redraws both pictures directly. Mouse moves leave the charts as they are
 * and redraw just the track line on top.
 */
#include "src/Calvia/FW/temperature/data/publicchartwork/BrokenLineChart.h"

#include <limits>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>

#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"

namespace publicchartwork {

// The timer is created but not started, and the mode begins as 2, so live updating needs
// setUpdateMode(1) and then startUpdateTimer.
BrokenLineChart::BrokenLineChart(QWidget* parent)
    : AbstractChart(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BrokenLineChart"));
    resize(987, 158);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(100, 20);
    setWindowTitle(QCoreApplication::translate("BrokenLineChart", "BrokenLineChart"));
    m_pTimer = new QTimer(this);
    m_pViewer = new clientframework::ChartDirectorImplementor(this);
    // At the initial 987 by 158 the viewer gets a height of 134 and the bar starts at y = 134.
    m_pViewer->setGeometry(0, 0, width(), height() - 24);
    m_pControl = new clientframework::ChartDirectorControlImplementor(this);
    m_pControl->setGeometry(0, height() - 24, width(), 24);
    m_pControl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pControl->bindViewer(m_pViewer);
    m_pControl->show();
    connect(m_pViewer, &clientframework::ChartDirectorImplementor::viewPortChanged, this,
        &BrokenLineChart::onViewPortChanged);
    connect(m_pViewer, &clientframework::ChartDirectorImplementor::mouseMovePlotArea, this,
        &BrokenLineChart::onMouseMovePlotArea);
    connect(m_pViewer, &clientframework::ChartDirectorImplementor::mouseLeavePlotArea, this,
        &BrokenLineChart::onMouseLeavePlotArea);
    connect(m_pTimer, &QTimer::timeout, this, &BrokenLineChart::onChartUpdateTimer);
}

// The model is left alone here, as this class only borrows it.
BrokenLineChart::~BrokenLineChart()
{
    m_pTimer->stop();
    // The charts are ours; the widgets showing them go first.
    Chart::XYChart* main = m_pViewer->shownChart();
    // Both chart pointers are fetched before showChart(nullptr), after which the widgets no longer
    // lead to them.
    Chart::XYChart* overview = m_pControl->shownChart();
    m_pControl->showChart(nullptr);
    // The bar lets go of the viewer while the viewer still exists.
    m_pControl->bindViewer(nullptr);
    m_pViewer->showChart(nullptr);
    // Deleting a child takes it off its Qt parent's list, so the base destructor does not delete
    // it again.
    delete m_pControl;
    delete m_pViewer;
    delete main;
    delete overview;
    delete m_pTimer;
}

namespace {

// The entry of the curve KEY in the model's rule map, found by its item type:
// a point rule holds one entry (type 3), and a rule's items need not stand
// in type order.
const CurveItemState* curveItemOf(SourceDataModel* model, const std::string& key)
{
    if (!model)
        return nullptr;
    std::string device;
    std::string rule;
    int channel = 0;
    int type = 0;
    if (!SourceDataModel::splitCurveKey(key, device, channel, type, rule))
        return nullptr;
    const TempFeatureRuleMap& map = model->getTempFeatureRuleMap();
    const auto camera = map.find({ device, channel });
    if (camera == map.end())
        return nullptr;
    const auto items = camera->second.find(rule);
    if (items == camera->second.end())
        return nullptr;
    for (const CurveItemState& item : items->second)
        if (item.itemType == type)
            return &item;
    return nullptr;
}

} // namespace

// A key that cannot be split, or whose camera, rule or item type is not in the rule map, counts as
// not shown.
bool BrokenLineChart::isShown(SourceDataModel* model, const std::string& key)
{
    const CurveItemState* item = curveItemOf(model, key);
    return item && item->drawn;
}

// The entries point at the model's own vectors instead of copying them, so the result must be used
// before the model changes.
std::vector<DrawnSeries> BrokenLineChart::shownSeries() const
{
    std::vector<DrawnSeries> out;
    if (!m_pModel)
        return out;
    for (const auto& entry : m_pModel->seriesValues()) {
        if (!isShown(m_pModel, entry.first))
            continue;
        const auto times = m_pModel->seriesTimes().find(entry.first);
        if (times == m_pModel->seriesTimes().end())
            continue;
        DrawnSeries s;
        s.times = &times->second;
        s.values = &entry.second;
        s.count = m_pModel->seriesCount(entry.first);
        // Not null here, because isShown has just found the same item.
        s.color = curveItemOf(m_pModel, entry.first)->color;
        s.name = entry.first;
        out.push_back(s);
    }
    return out;
}

void BrokenLineChart::drawChart()
{
    if (!m_pModel)
        return;
    MainChartInput in;
    in.width = width();
    in.height = height() - 24;
    in.xTitle = m_xTitle.toStdString();
    in.yTitle = m_yTitle.toStdString();
    in.yLabelSize = 8;
    in.lineWidth = m_iLineWidth;
    in.series = shownSeries();
    in.slice = m_pModel->timeCount() > 0;
    in.labels = LabelTable::Short;
    in.mouseOnPlot = m_bMouseOnPlot && m_pModel->trackLineEnabled();
    // The callback lets the builder put the track line on the chart it has just made, so a redraw
    // under a resting mouse does not lose it.
    buildMainChart(m_pViewer, in, [this](Chart::XYChart* c, int x, int y) { drawTrackLine(c, x, y); });
}

void BrokenLineChart::drawTrackLine(Chart::XYChart* chart, int mouseX, int mouseY)
{
    if (!m_pModel)
        return;
    TrackLineStyle style;
    style.unit = m_unit.toStdString();
    style.boxSize = 11;
    style.jumpLeft = true;
    publicchartwork::drawTrackLine(chart, mouseX, mouseY, m_pModel->seriesTimeRanges(), style);
}

void BrokenLineChart::drawOverview()
{
    if (!m_pControl || !m_pViewer || !m_pModel)
        return;
    // The view port width is a fraction of the full range, so a width that is not positive is
    // replaced by 1, the whole range.
    if (m_pViewer->getViewPortWidth() <= 0)
        m_pViewer->setViewPortWidth(1);
    buildOverviewChart(m_pControl, m_pViewer, width(), shownSeries(), 1, m_pModel->timeCount() > 0);
}

// Changing to mode 2 stops the timer, but changing back to 1 does not restart it; startUpdateTimer
// must be called again.
void BrokenLineChart::setUpdateMode(int mode)
{
    if (mode == m_iUpdateMode)
        return;
    if (mode == 2)
        m_pTimer->stop();
    m_iUpdateMode = mode;
}

void BrokenLineChart::startUpdateTimer(int ms)
{
    if (m_iUpdateMode == 1)
        m_pTimer->start(ms);
}

void BrokenLineChart::onModelChanged()
{
    drawChart();
    drawOverview();
    m_pControl->bindViewer(m_pViewer);
}

void BrokenLineChart::setRange(double lo, double hi, bool shortData)
{
    // Left plus width is the right edge of the view as a fraction of the full range. A view with
    // left 0.3 and width 0.5 ends at 0.8 and gets type 1; one that reaches the newest data gets
    // type 2. Comparing with 0.999 instead of 1 allows for rounding.
    const int type = m_pViewer->getViewPortLeft() + m_pViewer->getViewPortWidth() < 0.999 ? 1 : 2;
    const bool changed = m_pViewer->updateFullRangeHV("x", lo, hi, type);
    // Positions 0 and 1 are the ends of the full range. If they lie 600 seconds apart the limit
    // becomes 1/600, so zooming in stops at a view of one second. A zero span is skipped to avoid
    // dividing by it.
    const double span = m_pViewer->getValueAtViewPort("x", 1) - m_pViewer->getValueAtViewPort("x", 0);
    if (span > 0)
        m_pViewer->setZoomInWidthLimit(1 / span);
    // While the data are shorter than the window, the range stays the same from tick to tick and
    // changed is false; without shortData new samples would not appear.
    if (changed || shortData)
        m_pViewer->refreshViewPort(true, false);
}

void BrokenLineChart::onChartUpdateTimer()
{
    if (!m_pModel)
        return;
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    bool any = false;
    for (const auto& entry : m_pModel->seriesTimes()) {
        if (!isShown(m_pModel, entry.first) || entry.second.empty())
            continue;
        const int count = m_pModel->seriesCount(entry.first);
        if (count <= 0)
            continue; // a series without samples has no first time yet
        any = true;
        // Times must ascend within a series, so its first and last counted entries are enough to
        // find the extent.
        first = std::min(first, entry.second.front());
        last = std::max(last, entry.second[static_cast<std::size_t>(count - 1)]);
    }
    if (!any) {
        // No shown samples: an empty axis means no data, and the range stays.
        if (m_pModel->timeAxis().empty() || m_pModel->timeCount() <= 0)
            return;
        // The axis has samples but no shown series does, so an empty window is placed at the start
        // of the axis.
        first = m_pModel->timeAxis().front();
        last = first;
    }
    // With samples from 1000 to 1250 the range is 1000 to 1600 and the curve grows into it; once
    // they reach 1900 the range is 1300 to 1900 and moves with the newest sample.
    if (last - first < kWindowSeconds)
        setRange(first, first + kWindowSeconds, true);
    else
        setRange(last - kWindowSeconds, last, false);
}

// Covers the model's whole time axis, whichever series are shown, where the timer keeps just the
// last 600 seconds. An axis of 900 seconds is shown in full; one of 250 is widened to 600.
void BrokenLineChart::updateFullRange()
{
    if (!m_pModel || m_pModel->timeAxis().empty() || m_pModel->timeCount() <= 0)
        return;
    const double start = m_pModel->timeAxis().front();
    const double last = m_pModel->timeAxis()[static_cast<std::size_t>(m_pModel->timeCount() - 1)];
    const bool shortData = last - start < kWindowSeconds;
    setRange(start, shortData ? start + kWindowSeconds : last, shortData);
}

void BrokenLineChart::onViewPortChanged()
{
    // The signal also comes for changes that need no new chart, and these stop here.
    if (!m_pViewer->chartRedrawRequested())
        return;
    drawChart();
    drawOverview();
    m_pControl->bindViewer(m_pViewer);
}

void BrokenLineChart::onMouseMovePlotArea(QMouseEvent*)
{
    m_bMouseOnPlot = true;
    drawTrackLine(m_pViewer->shownChart(), m_pViewer->plotMouseX(), m_pViewer->plotMouseY());
    m_pViewer->refreshPicture();
}

void BrokenLineChart::onMouseLeavePlotArea(QEvent*)
{
    // Cleared so that the next drawChart does not bring the track line back.
    m_bMouseOnPlot = false;
    // The track line lies on the dynamic layer, so resetting that layer removes it without
    // rebuilding the chart; before the first drawing there may be no chart.
    if (Chart::XYChart* c = m_pViewer->shownChart())
        c->initDynamicLayer();
    m_pViewer->refreshPicture();
}

void BrokenLineChart::resizeEvent(QResizeEvent* event)
{
    if (m_pModel && !m_pModel->timeAxis().empty()) {
        m_pViewer->setGeometry(0, 0, width(), height() - 24);
        // Charts are built for a fixed size in pixels, so a resize rebuilds both pictures; at a
        // height of 300 the main chart gets 276.
        drawChart();
        m_pControl->setGeometry(0, height() - 24, width(), 24);
        drawOverview();
        m_pControl->bindViewer(m_pViewer);
    }
    AbstractChart::resizeEvent(event);
}

} // namespace publicchartwork
