/*
 * Turns series data into finished charts and hands them to a viewer or its control bar. The main
 * builder reads the visible range from the viewer, cuts each series to it, sets the axes and
 * labels, may draw a track line, and then replaces the chart shown before. The overview builder
 * does the same over the full range. The track line lives on the chart's dynamic layer, so it can
 * be redrawn without a rebuild. The language type is shared state that is read whenever a chart is
 * built, so a change shows only on charts built afterwards.
 */
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"

#include <atomic>
#include <cmath>

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>

#include "platform/ChartDirector/ChartDirector.h"
#include "src/Calvia/FW/temperature/data/ChartDirectorImplementor.h"

namespace publicchartwork {

namespace {

// Atomic, so it may be set and read on different threads. The code tests only for 1; the initial 0
// and any other value give the English texts.
std::atomic<int> g_languageType { 0 };

constexpr int kGrey = 0x999999;

// The chart's texts in the client's own face (the application font), as
// every other text of the client: a font asked by a file name that is not
// installed falls back to a serif face.
std::string chartFont()
{
    return QGuiApplication::font().family().toStdString();
}

// A day as the rest of the client writes it in the language: "Dec 18" in
// English, "12月18日" in Chinese (whose month names are "1月" to "12月").
std::string monthDay()
{
    // The Chinese form adds no month sign because the names from applyChartLanguage already end in
    // one: "12月" followed by "18日".
    return chartLanguageType() == 1 ? "mmmdd日" : "mmm dd";
}

int filter(int type, int step, double margin)
{
    return CChart_encodeFilter(type, step, margin);
}

} // namespace

void setChartLanguageType(int type)
{
    g_languageType = type;
}

int chartLanguageType()
{
    return g_languageType;
}

void registerChartResourceLoader()
{
    CChart_setResourceLoader([](const char* name, QByteArray& bytes) {
        QFile file(QStringLiteral(":/") + QString::fromUtf8(name));
        // An empty resource counts as not found, just like one that can't be opened.
        if (!file.open(QIODevice::ReadOnly) || file.size() < 1)
            return false;
        bytes = file.readAll();
        // A short read is reported as a failure, so the kit doesn't work on half a resource.
        return bytes.size() == file.size();
    });
}

// CChart_bSearch gives a fractional index, which is then rounded outwards or inwards. With times
// 10, 20, 30, 40 and the range 15 to 32 it finds 0.5 and 2.2. The main chart gets entries 0 to 3,
// so its line enters from beyond the left edge; the overview gets 1 to 3 and starts inside the
// range.
std::pair<int, int> visibleSlice(const std::vector<double>& times, int n, double lo, double hi, bool overview)
{
    // A count larger than the vector is cut down, so the search can't run past the end.
    n = std::min<int>(n, static_cast<int>(times.size()));
    // The pair 0, -1 has its last index before its first, which is how callers recognise an empty
    // slice.
    if (n <= 0)
        return { 0, -1 };
    const double a = CChart_bSearch(times.data(), n, lo);
    const int first = static_cast<int>(overview ? std::ceil(a) : std::floor(a));
    const int last = static_cast<int>(std::ceil(CChart_bSearch(times.data(), n, hi)));
    return { first, last };
}

void applyChartLanguage(Chart::XYChart* c)
{
    if (chartLanguageType() == 1)
        c->setMonthNames({ "1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月" });
}

// Each format call belongs to the condition set just before it, so the two must stay together. The
// conditions run from coarse to fine because a tick on a whole day also lies on a whole minute and
// second; a finer unit placed first would hide the coarser ones.
void applyLabelFormats(Chart::Axis* a, LabelTable table)
{
    if (table == LabelTable::Uniform) {
        a->setFormatCondition("align", 86400);
        a->setLabelFormat("{value|mm-dd}");
        a->setFormatCondition("align", 60);
        a->setLabelFormat("{value|hh:nn}");
        a->setFormatCondition("align", 1);
        a->setLabelFormat("{value|hh:nn:ss}");
        a->setFormatCondition("else");
        a->setLabelFormat("{value|hh:nn:ss.fff}");
        return;
    }
    const std::string md = monthDay();
    if (table == LabelTable::Short) {
        a->setFormatCondition("align", 86400);
        a->setMultiFormat(filter(5, 1, 0.05), "<*block,halign=left*><*font=bold*>{value|" + md + "<*br*>yyyy}",
            filter(4, 1, 0.05), "<*font=bold*>{value|" + md + "}", 1, true);
        // setMultiFormat2 adds a further choice under the same condition, for the labels that
        // neither filter above has picked.
        a->setMultiFormat2(filter(7, 0, 0), "{value|dd}", 1, true);
        a->setFormatCondition("else");
        a->setMultiFormat(filter(1, 1, 0.05), "<*font=bold*>{value|hh:nn:ss}", filter(10, 1, 0.05),
            "<*font=bold*>{value|hh:nn:ss}", 1, true);
        a->setMultiFormat(filter(10, 1, 0.05), "<*font=bold*>{value|hh:nn:ss.fff}", filter(11, 1, 0.05),
            "{value|ss.fff}", 1, true);
        a->setMultiFormat2(filter(7, 0, 0), "{value|ss.fff}", 1, true);
        return;
    }
    // The units are in seconds: 31104000 is 360 days of 86400 seconds, and 2592000 below is 30
    // days.
    a->setFormatCondition("align", 31104000);
    a->setLabelFormat("{value|yyyy}");
    a->setFormatCondition("align", 2592000);
    a->setMultiFormat(filter(5, 1, 0.05), "<*font=bold*>{value|mmm<*br*>yyyy}", filter(7, 0, 0), "{value|mmm}", 1, true);
    a->setFormatCondition("align", 86400);
    a->setMultiFormat(filter(5, 1, 0.05), "<*block,halign=left*><*font=bold*>{value|" + md + "<*br*>yyyy}",
        filter(4, 1, 0.05), "<*font=bold*>{value|" + md + "}", 1, true);
    a->setMultiFormat2(filter(7, 0, 0), "{value|dd}", 1, true);
    a->setFormatCondition("align", 3600);
    a->setMultiFormat(filter(2, 1, 0.05), "<*font=bold*>{value|hh:nn:ss<*br*>" + md + "}", filter(7, 0, 0),
        "{value|hh:nn:ss}", 1, true);
    a->setFormatCondition("align", 60);
    a->setMultiFormat(filter(1, 1, 0.05), "<*font=bold*>{value|hh:nn}", filter(7, 0, 0), "{value|nn}", 1, true);
    a->setFormatCondition("align", 1);
    a->setMultiFormat(filter(1, 1, 0.05), "<*font=bold*>{value|hh:nn:ss}", filter(10, 1, 0.05),
        "<*font=bold*>{value|nn:ss}", 1, true);
    a->setMultiFormat2(filter(7, 0, 0), "{value|ss}", 1, true);
    a->setFormatCondition("else");
    a->setMultiFormat(filter(1, 1, 0.05), "<*font=bold*>{value|hh:nn:ss.fff}", filter(10, 1, 0.05),
        "<*font=bold*>{value|hh:nn:ss.fff}", 1, true);
    a->setMultiFormat(filter(10, 1, 0.05), "<*font=bold*>{value|hh:nn:ss.fff}", filter(11, 1, 0.05),
        "<*font=bold*>{value|ss.fff}", 1, true);
    a->setMultiFormat2(filter(7, 0, 0), "<*font=bold*>{value|ss.fff}", 1, true);
}

Chart::XYChart* buildMainChart(clientframework::ChartDirectorImplementor* viewer, const MainChartInput& in,
    const std::function<void(Chart::XYChart*, int, int)>& trackLine)
{
    // This must come before the two range values are read, since the right edge is worked out from
    // the view-port width.
    if (in.fixViewPortWidth && viewer->getViewPortWidth() <= 0)
        viewer->setViewPortWidth(1);
    // View-port positions are fractions of the full range. On a linear range from 0 to 1000, a
    // left of 0.75 and a width of 0.25 give 750 and 1000.
    const double viewLeft = viewer->getValueAtViewPort("x", viewer->getViewPortLeft());
    const double viewRight = viewer->getValueAtViewPort("x", viewer->getViewPortLeft() + viewer->getViewPortWidth());

    auto* c = new Chart::XYChart(in.width, in.height, Chart::Transparent, Chart::Transparent, 0);
    const std::string font = chartFont();
    c->setDefaultFonts(font, font, font, font);
    applyChartLanguage(c);
    // The fixed margins leave room for labels and titles. A 600 by 300 chart gets a plot 505 wide
    // and 230 high, which leaves 45 pixels at the right and 40 at the bottom.
    c->setPlotArea(50, 30, in.width - 95, in.height - 70, Chart::Transparent, -1, Chart::Transparent,
        c->dashLineColor(0x3A423D, 0x0505), Chart::Transparent);
    c->setClipping(0);
    c->setLegendSize(0, 0);
    for (Chart::Axis* axis : { c->xAxis(), c->yAxis() })
        axis->setColors(kGrey, kGrey, kGrey, kGrey);
    c->xAxis()->setLabelStyle(font, 10, kGrey, 0);
    c->yAxis()->setLabelStyle(font, in.yLabelSize, kGrey, 0);
    c->yAxis()->setLabelFormat("{value|1}");
    c->xAxis()->setTitle(in.xTitle, font, 10, kGrey);
    c->xAxis()->setTitlePos(Chart::Right, 3);
    c->yAxis()->setTitle(in.yTitle, font, 10, kGrey);
    c->yAxis()->setTitlePos(Chart::TopCenter, 3);
    for (const DrawnSeries& s : in.series) {
        // The layer is added before the checks, so a series without data still has its own empty
        // layer.
        Chart::LineLayer* layer = c->addLineLayer();
        layer->setLineWidth(in.lineWidth);
        layer->setFastLineMode(true);
        if (!in.slice || s.count <= 0 || !s.times || !s.values)
            continue;
        const auto [first, last] = visibleSlice(*s.times, s.count, viewLeft, viewRight, false);
        if (last < first)
            continue;
        // Both ends of the slice count, hence the 1. Only the times were checked for length, so
        // the values must reach at least as far as index last.
        const int n = last - first + 1;
        layer->setXData(s.times->data() + first, n);
        layer->addDataSet(s.values->data() + first, n, s.color, s.name);
    }
    // The axis takes its range from the viewer and not from the data, so it stays right even when
    // no series has samples.
    viewer->syncDateAxisWithViewPort("x", c->xAxis());
    c->yAxis()->setTickDensity(30, -1);
    applyLabelFormats(c->xAxis(), in.labels);

    if (!viewer->inMouseMoveHandling()) {
        if (in.mouseOnPlot && trackLine) {
            // Plot edges and coordinates are known only after layout, and plotRight is read on the
            // next line.
            c->layout();
            // Before the first chart is shown there is no mouse position in a plot to use, so the
            // line starts at the right edge.
            const int x = viewer->shownChart() ? viewer->plotMouseX() : c->plotRight();
            trackLine(c, x, viewer->plotMouseY());
        } else {
            c->initDynamicLayer();
        }
    }
    // The old chart is fetched before showChart replaces it and deleted only afterwards, so the
    // viewer doesn't hold a deleted chart. The returned chart stays in use by the viewer and is
    // deleted by the next build, so callers must not delete it.
    Chart::XYChart* previous = viewer->shownChart();
    viewer->showChart(c);
    delete previous;
    return c;
}

Chart::XYChart* buildOverviewChart(clientframework::ChartDirectorControlImplementor* control,
    clientframework::ChartDirectorImplementor* viewer, int width, const std::vector<DrawnSeries>& series,
    int lineWidth, bool slice, bool wholeVectors)
{
    // 0 and 1 are the two ends of the full range, whatever part the main chart is showing.
    const double lo = viewer->getValueAtViewPort("x", 0);
    const double hi = viewer->getValueAtViewPort("x", 1);
    auto* c = new Chart::XYChart(width, 24, Chart::Transparent, Chart::Transparent, 0);
    // The left edge of 50 and the width less 95 match the main chart, so at equal widths the same
    // time range lines up in both.
    c->setPlotArea(50, 0, width - 95, 22, 0x2E3136, -1, Chart::Transparent, Chart::Transparent, Chart::Transparent);
    for (Chart::Axis* axis : { c->xAxis(), c->yAxis() })
        axis->setColors(Chart::Transparent, Chart::Transparent, -1, -1);
    for (const DrawnSeries& s : series) {
        Chart::LineLayer* layer = c->addLineLayer();
        layer->setFastLineMode(true);
        layer->setLineWidth(lineWidth);
        if (!slice || s.count <= 0 || !s.times || !s.values)
            continue;
        if (wholeVectors) {
            // The count is limited by both vectors here, because this path doesn't go through
            // visibleSlice.
            const int n = std::min<int>(s.count, static_cast<int>(std::min(s.times->size(), s.values->size())));
            layer->setXData(s.times->data(), n);
            layer->addDataSet(s.values->data(), n, s.color, s.name);
            continue;
        }
        const auto [first, last] = visibleSlice(*s.times, s.count, lo, hi, true);
        if (last < first)
            continue;
        layer->setXData(s.times->data() + first, last - first + 1);
        layer->addDataSet(s.values->data() + first, last - first + 1, s.color, s.name);
    }
    // The scale is fixed to the full range, so the bar covers all of it even where the series are
    // shorter or missing.
    c->xAxis()->setDateScale(lo, hi, 0, 0);
    c->xAxis()->setTickDensity(75, -1);
    // Without rounding the value axis ends at the data's own limits, which uses the full height of
    // the small plot.
    c->yAxis()->setRounding(false, false);
    // The same hand-over as in buildMainChart: fetch the old chart, show the new one, then delete
    // the old.
    Chart::XYChart* previous = control->shownChart();
    control->showChart(c);
    delete previous;
    return c;
}

void drawTrackLine(Chart::XYChart* c, int mouseX, int mouseY, const std::map<std::string, SeriesTimeRange>& ranges,
    const TrackLineStyle& style)
{
    if (!c)
        return;
    c->layout();
    if (!c->hasPlotArea())
        return;
    // Starting the dynamic layer anew removes the previous track line, even if the function
    // returns just below without drawing.
    Chart::DrawArea* d = c->initDynamicLayer();
    // The line snaps to the nearest x value in the data, so it may stand some pixels away from the
    // mouse.
    const double x = c->getNearestXValue(mouseX);
    const int px = static_cast<int>(std::lround(c->getXCoor(x)));
    // The main chart's slice can begin one sample before the visible range, so the nearest value
    // may lie left of the plot.
    if (px < c->plotLeft())
        return;
    d->vline(c->plotTop(), c->plotBottom(), px, 0x888888);

    const Chart::TTFText label(
        "<*font,bgColor=000000*> " + c->xAxis()->getFormattedLabel(x, "hh:nn:ss") + " <*/font*>", "arialbd.ttf", 10);
    // The time label is centred on the line but kept inside the chart. With a chart 600 wide and a
    // label 60 wide, a line at 580 would put it at 550, so it goes to 540; a line at 20 would give
    // -10, so it goes to 0.
    int left = px - label.getWidth() / 2 < c->getWidth() - label.getWidth() ? px - label.getWidth() / 2
                                                                             : c->getWidth() - label.getWidth();
    if (left < 1)
        left = 0;
    d->text(label, left, c->plotBottom() - 15, 0xFFFFFF, Chart::TopLeft);

    // setSeriesTimeRange stores a begin or end of 0 seconds as exactly this value, so comparing
    // for equality finds a range that was never filled.
    const double emptyRange = CChart_chartTime2(0);
    // range text -> title -> value lines
    std::map<std::string, std::map<std::string, std::vector<std::string>>> lines;
    for (int i = 0; i < c->getLayerCount(); ++i) {
        Chart::LineLayer* layer = c->getLayerByZ(i);
        const int xi = layer->getXIndexOf(x);
        for (int j = 0; j < layer->getDataSetCount(); ++j) {
            Chart::DataSet* set = layer->getDataSetByZ(j);
            const double v = set->getPosition(xi);
            if (v == Chart::NoValue)
                continue;
            const double y = c->getYCoor(v);
            // Points above or below the plot, transparent sets and unnamed sets get neither a
            // circle nor a line in the box.
            if (y < c->plotTop() || y > c->plotBottom() || set->getDataColor() == Chart::Transparent
                || set->getDataName().empty())
                continue;
            d->circle(px, static_cast<int>(std::lround(y)), 4, 4, set->getDataColor(), set->getDataColor());
            // A series without a stored range is listed under the empty range.
            SeriesTimeRange range { emptyRange, emptyRange, std::string(), set->getDataName() };
            // The data set's name is the series key that finds its range; the box shows the
            // range's label instead.
            const auto found = ranges.find(set->getDataName());
            if (found != ranges.end())
                range = found->second;
            std::string rangeText;
            if (!(range.begin == emptyRange && range.end == emptyRange))
                rangeText = c->xAxis()->getFormattedLabel(range.begin, "yyyy/mm/dd hh:nn:ss") + " - "
                    + c->xAxis()->getFormattedLabel(range.end, "yyyy/mm/dd hh:nn:ss");
            // Label and unit are escaped because they could contain markup. The legend icon is
            // markup itself and must stay as it is.
            const std::string line = set->getLegendIcon() + " " + Chart::escapeMarkup(range.label) + ": "
                + c->formatValue(v, "{value|1}") + " " + Chart::escapeMarkup(style.unit);
            // The maps sort the groups by range text and then by title, with the empty range text
            // first. Lines under one title keep the order of the layers.
            lines[rangeText][range.title].push_back(line);
        }
    }
    // With no values to list, the vertical line and its time label remain and only the box is left
    // out.
    if (lines.empty())
        return;
    std::string box = "<*block,bgColor=000000,edgeColor=000000,linespacing=1.25,margin=10*>";
    bool first = true;
    for (const auto& byRange : lines) {
        if (!first)
            box += "\n";
        first = false;
        box += "<*font,color=FFFFFF,underline=1*>" + byRange.first + "<*/font*>";
        for (const auto& byTitle : byRange.second) {
            box += "<*br*><*font,color=FFFFFF*>" + Chart::escapeMarkup(byTitle.first) + "<*/font*>";
            for (const std::string& line : byTitle.second)
                box += "<*br*><*font,color=A6A6A6*>" + line + "<*/font*>";
        }
    }
    box += "<*/*>";
    const Chart::TTFText text(box, chartFont(), style.boxSize);
    // The box goes below the mouse unless it would leave the chart. At a height of 300 with a box
    // of 120, a mouse at 200 gives 218, which is cut to 180.
    int by = mouseY + 18;
    if (by >= c->getHeight() - text.getHeight())
        by = c->getHeight() - text.getHeight();
    // With a chart 600 wide and a box of 200, a mouse at 450 gives 474, past the limit of 400.
    // With jumpLeft the box moves to 226, left of the cursor; otherwise it stops at 400 and may
    // cover the cursor.
    int bx = mouseX + 24;
    if (bx >= c->getWidth() - text.getWidth())
        bx = style.jumpLeft ? mouseX - text.getWidth() - 24 : c->getWidth() - text.getWidth();
    d->text(text, bx, by, 0, Chart::TopLeft);
}

} // namespace publicchartwork
