/*
 * Lays out and draws an x/y chart of line layers, together with its axes, marked-up texts, dynamic
 * shapes and hot spots. Setters only store values; layout() then derives axis ranges, steps and
 * labels from them and the data, once until another layer is added, and both metrics() and image()
 * run it first. Conversions between values and pixels read the ranges that layout leaves in the
 * axes, so they need it done beforehand. image() paints from back to front: background, grid,
 * lines, axes and texts, and last the dynamic layer. Text is parsed to blocks and goes through one
 * measuring routine, which placing and drawing share.
 */
#include "platform/ChartDirector/XYChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

namespace Chart {

namespace {

// Marks a colour as a handle from dashLineColor; the low bits are then an index into the chart's
// dash list.
constexpr int kDashBase = static_cast<int>(0x80000000u);

// Kit colours carry transparency in their top byte (0 opaque, FF none).
bool isDrawn(int c)
{
    return c != -1 && ((static_cast<unsigned>(c) >> 24) & 0xFF) != 0xFF;
}

QColor toQColor(int c)
{
    const unsigned u = static_cast<unsigned>(c);
    // QColor counts alpha the other way round: a top byte of 0 becomes alpha 255, and 0x80 becomes
    // 127.
    return QColor((u >> 16) & 0xFF, (u >> 8) & 0xFF, u & 0xFF, 255 - ((u >> 24) & 0xFF));
}

QFont fontFor(const std::string& name, double size, bool bold)
{
    const FontChoice choice = resolveFont(name.empty() ? std::string("arial.ttf") : name);
    QFont f(QString::fromStdString(choice.family));
    // Sizes come in points and are set in pixels at 96 per inch, so 9 points give 12 pixels. The
    // floor of 1 is there because Qt accepts only pixel sizes above zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * 4.0 / 3.0))));
    f.setBold(bold || choice.bold);
    return f;
}

// One output line; it points into the runs of the block it was split from, so that block has to
// outlive it.
struct Line {
    std::vector<const TextRun*> runs;
};

// Yields at least one line, so an empty block still takes up the height of one. A break before the
// very first run does not open a second line.
std::vector<Line> splitLines(const TextBlock& block)
{
    std::vector<Line> lines(1);
    for (const TextRun& r : block.runs) {
        if (r.lineBreakBefore && !(lines.size() == 1 && lines[0].runs.empty()))
            lines.emplace_back();
        lines.back().runs.push_back(&r);
    }
    return lines;
}

// An attribute that is absent or does not parse as a number gives the fallback.
double blockNumber(const TextBlock& b, const char* key, double fallback)
{
    const auto it = b.attributes.find(key);
    if (it == b.attributes.end())
        return fallback;
    bool ok = false;
    const double v = QString::fromStdString(it->second).toDouble(&ok);
    return ok ? v : fallback;
}

// Reads the attribute as hexadecimal and drops the top byte, so a block colour is drawn opaque.
// Absent or unreadable text gives -1, which callers take as no colour.
int blockColor(const TextBlock& b, const char* key)
{
    const auto it = b.attributes.find(key);
    if (it == b.attributes.end())
        return -1;
    bool ok = false;
    const int c = QString::fromStdString(it->second).toInt(&ok, 16);
    return ok ? (c & 0xFFFFFF) : -1;
}

struct Measured {
    int width = 0;
    int height = 0;
};

// Blocks are stacked: the width is that of the widest, the height is the sum. A line is as high as
// its tallest run times the spacing. Two lines of 15 pixels with spacing 1.2 and margin 4 take 18
// + 18 + 8 = 44 pixels. drawText repeats the same rounding line by line, so the two must change
// together.
Measured measureBlocks(const std::vector<TextBlock>& blocks, const std::string& font, double size)
{
    Measured m;
    for (const TextBlock& b : blocks) {
        const double margin = blockNumber(b, "margin", 0);
        const double spacing = blockNumber(b, "linespacing", 1);
        int w = 0;
        int h = 0;
        for (const Line& line : splitLines(b)) {
            int lw = 0;
            int lh = 0;
            for (const TextRun* r : line.runs) {
                const QFontMetrics fm(fontFor(r->fontName.empty() ? font : r->fontName, size, r->bold));
                lw += fm.horizontalAdvance(QString::fromStdString(r->text));
                lh = std::max(lh, fm.height());
            }
            // A line without runs has nothing to measure and takes the height of the base font.
            if (line.runs.empty())
                lh = QFontMetrics(fontFor(font, size, false)).height();
            w = std::max(w, lw);
            h += static_cast<int>(std::lround(lh * spacing));
        }
        m.width = std::max(m.width, w + static_cast<int>(2 * margin));
        m.height += h + static_cast<int>(2 * margin);
    }
    return m;
}

// Label steps in seconds an axis chooses from, finest first. Steps from a
// month on are counted in months (30 days each) and years (360 days each).
const std::vector<double>& dateSteps()
{
    // The ascending order matters: layoutDate takes the first step that fits and falls back to the
    // last entry.
    static const std::vector<double> steps = { 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15,
        30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400, 172800, 604800, 2592000.0,
        2 * 2592000.0, 3 * 2592000.0, 6 * 2592000.0, 31104000.0, 2 * 31104000.0, 5 * 31104000.0, 10 * 31104000.0 };
    return steps;
}

double chartTimeOfDate(const QDate& d)
{
    // 1721426 is the Julian day of 0001-01-01, so that date gives chart time 0.
    return static_cast<double>(d.toJulianDay() - 1721426) * 86400.0;
}

QDate dateOfChartTime(double t)
{
    // Rounding down makes any moment of a day give that day.
    return QDate::fromJulianDay(static_cast<qint64>(std::floor(t / 86400.0)) + 1721426);
}

} // namespace

// ---- Axis -----------------------------------------------------------------

void Axis::setColors(int axisColor, int labelColor, int titleColor, int tickColor)
{
    m_axisColor = axisColor;
    m_labelColor = labelColor;
    // For the title and tick colours -1 means keep the present one; the axis and label colours are
    // always replaced.
    if (titleColor != -1)
        m_titleColor = titleColor;
    if (tickColor != -1)
        m_tickColor = tickColor;
}

void Axis::setLabelStyle(const std::string& font, double size, int color, double /*angle*/)
{
    m_labelFont = font;
    m_labelSize = size;
    m_labelColor = color;
}

void Axis::setLabelFormat(const std::string& format)
{
    // Once a condition has been opened, the format belongs to the latest one, so the order of
    // setFormatCondition and setLabelFormat calls decides where it lands.
    if (m_conditions.empty())
        m_labelFormat = format;
    else
        m_conditions.back().plain = format;
}

void Axis::setTitle(const std::string& text, const std::string& font, double size, int color)
{
    m_title = text;
    m_titleFont = font;
    m_titleSize = size;
    if (color != -1)
        m_titleColor = color;
}

void Axis::setTitlePos(int alignment, int gap)
{
    m_titleAlign = alignment;
    m_titleGap = gap;
}

void Axis::setTickDensity(int majorPixels, int /*minorPixels*/)
{
    m_tickDensity = majorPixels;
}

// Opens a new condition that the following format calls fill. Any word other than "else" is
// treated as an alignment test with the operand in seconds.
void Axis::setFormatCondition(const std::string& condition, double operand)
{
    Condition c;
    c.isElse = condition == "else";
    c.align = operand;
    m_conditions.push_back(c);
}

void Axis::setMultiFormat(int filter1, const std::string& format1, int filter2, const std::string& format2,
    int /*labelSpan*/, bool promoteFirst)
{
    // Without an open condition the formats go into an "else" one, which chooseCondition accepts
    // for any step.
    if (m_conditions.empty())
        m_conditions.push_back(Condition { true, 0, {}, {} });
    // The order of the formats is their priority, since layoutDate takes the first one that lets a
    // label through.
    m_conditions.back().formats.push_back(Format { filter1, format1, promoteFirst });
    m_conditions.back().formats.push_back(Format { filter2, format2, false });
}

void Axis::setMultiFormat2(int filter, const std::string& format, int /*labelSpan*/, bool /*promoteFirst*/)
{
    if (m_conditions.empty())
        m_conditions.push_back(Condition { true, 0, {}, {} });
    m_conditions.back().formats.push_back(Format { filter, format, false });
}

void Axis::setDateScale(double lo, double hi, double /*majorStep*/, double /*minorStep*/)
{
    m_date = true;
    // Stops XYChart::layout from replacing these limits with the range of the data.
    m_scaleSet = true;
    m_min = lo;
    m_max = hi;
}

void Axis::setLinearScale(double lo, double hi)
{
    m_date = false;
    m_scaleSet = true;
    m_min = lo;
    m_max = hi;
}

void Axis::setRounding(bool roundMin, bool roundMax)
{
    m_roundMin = roundMin;
    m_roundMax = roundMax;
}

std::string Axis::getFormattedLabel(double v, const std::string& pattern) const
{
    // Static, because the reference below may be bound to it; it stands for no names given.
    static const std::vector<std::string> none;
    const std::vector<std::string>& months = m_monthNames ? *m_monthNames : none;
    // A pattern with a brace is a complete template; a bare one such as "hh:nn" is wrapped into a
    // single field first.
    if (pattern.find('{') != std::string::npos)
        return formatValueTemplate(pattern, v, months);
    return formatValueTemplate("{value|" + pattern + "}", v, months);
}

// The first match in the order of adding wins, so conditions after an "else" are not reached. An
// alignment matches when the step is a whole multiple of it: with 3600, a step of 7200 matches and
// 1800 does not. It reads m_step, which layoutDate must have chosen already.
const Axis::Condition* Axis::chooseCondition() const
{
    for (const Condition& c : m_conditions) {
        if (c.isElse)
            return &c;
        if (c.align > 0 && m_step + 1e-9 >= c.align) {
            const double ratio = m_step / c.align;
            if (std::fabs(ratio - std::round(ratio)) < 1e-6)
                return &c;
        }
    }
    return nullptr;
}

void Axis::layout(int lengthPixels, double dataMin, double dataMax, bool haveData)
{
    m_labels.clear();
    if (m_date)
        layoutDate(lengthPixels);
    else
        layoutLinear(lengthPixels, dataMin, dataMax, haveData);
}

void Axis::layoutDate(int lengthPixels)
{
    const double span = m_max - m_min;
    // An empty or reversed range leaves the axis without labels.
    if (!(span > 0) || lengthPixels <= 0)
        return;
    const int density = m_tickDensity > 0 ? m_tickDensity : 50;
    // Picks the finest step that leaves each label its pixels. With 600 pixels at 50 each there is
    // room for 12 labels, so a span of 3600 seconds gets a step of 300.
    const double maxLabels = std::max(1.0, static_cast<double>(lengthPixels) / density);
    m_step = dateSteps().back();
    for (double s : dateSteps()) {
        if (span / s <= maxLabels) {
            m_step = s;
            break;
        }
    }
    std::vector<double> ticks;
    // From a month on, the ticks follow the calendar, as real months and years differ in length
    // from the nominal 30 and 360 days.
    if (m_step >= 2592000.0 - 1) {
        const bool years = m_step >= 31104000.0 - 1;
        const int months = years ? static_cast<int>(std::lround(m_step / 31104000.0)) * 12
                                 : static_cast<int>(std::lround(m_step / 2592000.0));
        QDate d = dateOfChartTime(m_min);
        // Goes to the first of the month, then one month on if that lies before the start of the
        // axis.
        d = QDate(d.year(), d.month(), 1);
        if (chartTimeOfDate(d) < m_min)
            d = d.addMonths(1);
        // Aligns to the year: with a step of three months the ticks fall on January, April, July
        // and October.
        while ((d.month() - 1) % months != 0 && !years)
            d = d.addMonths(1);
        if (years) {
            // Year ticks fall on 1 January of years divisible by the step. A five-year axis
            // starting in March 2021 goes to 2022 and then on to 2025.
            if (d.month() != 1)
                d = QDate(d.year() + 1, 1, 1);
            const int y = months / 12;
            while (d.year() % y != 0)
                d = d.addYears(1);
        }
        // The count limit bounds the work when the range is huge compared with the step.
        for (; chartTimeOfDate(d) <= m_max && ticks.size() < 10000; d = d.addMonths(months))
            ticks.push_back(chartTimeOfDate(d));
    } else {
        // Whole-millisecond arithmetic, so that steps below a second stay exact.
        const double stepMs = std::round(m_step * 1000.0);
        // The first multiple of the step at or after the start: from 10.3 seconds with step 5,
        // 10300 / 5000 = 2.06 rounds up to 3, giving 15 seconds. The small subtraction keeps a
        // start that is itself a multiple from being skipped by rounding noise. Multiples count
        // from 0001-01-01, a Monday, so weekly ticks fall on Mondays.
        const double firstMs = std::ceil(std::round(m_min * 1000.0 * 1000.0) / 1000.0 / stepMs - 1e-9) * stepMs;
        for (double t = firstMs; t <= m_max * 1000.0 + 1e-6 && ticks.size() < 10000; t += stepMs)
            ticks.push_back(t / 1000.0);
    }
    const Condition* cond = chooseCondition();
    // Per format, how many labels have got through its filter so far; the label step counts on
    // this.
    std::vector<int> passCounts(cond ? cond->formats.size() : 0, 0);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double v = ticks[i];
        AxisLabel label;
        label.value = v;
        // Pixels from the start of the axis, not from the edge of the image.
        label.pixel = static_cast<int>(std::lround(lengthPixels * (v - m_min) / span));
        static const std::vector<std::string> none;
        const std::vector<std::string>& months = m_monthNames ? *m_monthNames : none;
        if (!cond) {
            label.text = formatValueTemplate(m_labelFormat.empty() ? "{value|hh:nn:ss}" : m_labelFormat, v, months);
        } else if (!cond->plain.empty() || cond->formats.empty()) {
            // A plain format of the condition takes precedence over its filtered ones.
            label.text = formatValueTemplate(cond->plain, v, months);
        } else {
            bool done = false;
            // The first label of the axis takes the first format.
            if (i == 0 && cond->formats.front().promoteFirst) {
                label.text = formatValueTemplate(cond->formats.front().text, v, months);
                done = true;
            }
            for (std::size_t f = 0; !done && f < cond->formats.size(); ++f) {
                const DecodedFilter d = decodeFilter(cond->formats[f].filter);
                if (!filterPasses(d.type, v))
                    continue;
                // The margin is a share of the span: 0.1 on an axis of 3600 seconds refuses this
                // format to labels in the first 360 seconds.
                if (d.initialMargin > 0 && v - m_min < d.initialMargin * span)
                    continue;
                const int step = std::max(1, d.labelStep);
                // Counted before the step test, so a refused label still advances the count: step
                // 3 takes the first, fourth and seventh label that gets this far. Labels already
                // given a text by an earlier format are not counted here.
                const int n = passCounts[f]++;
                if (n % step != 0)
                    continue;
                label.text = formatValueTemplate(cond->formats[f].text, v, months);
                done = true;
            }
        }
        // A label that no format accepted is kept with an empty text: it still places a vertical
        // grid line, and only its text is left out.
        m_labels.push_back(label);
    }
}

void Axis::layoutLinear(int lengthPixels, double dataMin, double dataMax, bool haveData)
{
    // A scale set by the caller comes first, then the range of the data, then 0 to 10 when there
    // is none.
    double lo = m_scaleSet ? m_min : (haveData ? dataMin : 0);
    double hi = m_scaleSet ? m_max : (haveData ? dataMax : 10);
    // A flat line needs some height: a constant 50 is shown on 45 to 55, a constant 0 on -1 to 1.
    if (!(hi > lo)) {
        const double pad = std::max(1.0, std::fabs(lo) * 0.1);
        lo -= pad;
        hi += pad;
    }
    const int density = m_tickDensity > 0 ? m_tickDensity : 30;
    const double maxLabels = std::max(1.0, static_cast<double>(lengthPixels) / density);
    // The step is the smallest of 1, 2, 5 or 10 times a power of ten that keeps to the label
    // spacing. A range of 0 to 87 over 200 pixels at 30 each gives a raw step of 13.05, a power of
    // 10 and a step of 20.
    const double raw = (hi - lo) / maxLabels;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = mag * 10;
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (mag * m >= raw) {
            step = mag * m;
            break;
        }
    }
    // Only a range taken from the data is widened to whole steps; with the step of 20 above, a top
    // of 87 becomes 100. Limits set by the caller stay exact.
    if (!m_scaleSet) {
        if (m_roundMin)
            lo = std::floor(lo / step) * step;
        if (m_roundMax)
            hi = std::ceil(hi / step) * step;
    }
    // Written back so that getXCoor and getYCoor map values with the same range as the labels.
    m_min = lo;
    m_max = hi;
    m_step = step;
    const std::string format = m_labelFormat.empty() ? "{value}" : m_labelFormat;
    // The tolerances at both ends keep a label that lies on the limit from being lost to rounding.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9 && m_labels.size() < 1000; v += step) {
        AxisLabel label;
        // Repeated addition can leave a tiny remainder where zero is meant; without this the label
        // would show it.
        label.value = std::fabs(v) < step * 1e-9 ? 0 : v;
        label.pixel = static_cast<int>(std::lround(lengthPixels * (v - lo) / (hi - lo)));
        label.text = formatValueTemplate(format, label.value);
        m_labels.push_back(label);
    }
}

// ---- Data sets and layers ---------------------------------------------------

double DataSet::getValue(int i) const
{
    return i >= 0 && i < static_cast<int>(m_values.size()) ? m_values[static_cast<std::size_t>(i)] : NoValue;
}

std::string DataSet::getLegendIcon() const
{
    char buf[48];
    // The colour is cut to six hex digits, so the result is always 33 characters and fits the
    // buffer with its terminator.
    std::snprintf(buf, sizeof buf, "<*font,color=%06X*>\xE2\x96\xA0<*/font*>", m_color & 0xFFFFFF);
    return buf;
}

void LineLayer::setXData(const double* x, int n)
{
    // The values are copied, and a negative count is taken as none.
    m_x.assign(x, x + std::max(0, n));
}

DataSet* LineLayer::addDataSet(const double* v, int n, int color, const std::string& name)
{
    return addDataSet(std::vector<double>(v, v + std::max(0, n)), color, name);
}

DataSet* LineLayer::addDataSet(const std::vector<double>& v, int color, const std::string& name)
{
    // Held by pointer, so the address returned stays valid when later sets make the list grow. The
    // layer remains the owner.
    auto set = std::make_unique<DataSet>();
    set->m_values = v;
    set->m_color = color;
    set->m_name = name;
    m_sets.push_back(std::move(set));
    return m_sets.back().get();
}

// Index of the nearest x, or -1 without data; the values must be ascending for the search. For 10,
// 20, 40 and x 32 the search gives 1.6, and of 20 and 40 the latter is closer, so the result is 2.
// A tie goes to the lower index.
int LineLayer::getXIndexOf(double x) const
{
    if (m_x.empty())
        return -1;
    const double f = CChart_bSearch(m_x.data(), static_cast<int>(m_x.size()), x);
    const int lo = static_cast<int>(std::floor(f));
    const int hi = std::min(lo + 1, static_cast<int>(m_x.size()) - 1);
    return std::fabs(m_x[static_cast<std::size_t>(hi)] - x) < std::fabs(m_x[static_cast<std::size_t>(lo)] - x) ? hi
                                                                                                              : lo;
}

DataSet* LineLayer::getDataSetByZ(int i) const
{
    return i >= 0 && i < getDataSetCount() ? m_sets[static_cast<std::size_t>(i)].get() : nullptr;
}

// ---- Text and the dynamic layer -----------------------------------------------

TTFText::TTFText(const std::string& markup, const std::string& font, double size)
    : m_markup(markup)
    , m_font(font)
    , m_size(size)
    , m_blocks(parseMarkup(markup))
{
    // Measured once here with the routine that drawText uses, so callers can position the text by
    // this size before it is drawn.
    const Measured m = measureBlocks(m_blocks, font, size);
    m_width = m.width;
    m_height = m.height;
}

// Like the other shapes this is only recorded; it appears when XYChart::image() next runs.
void DrawArea::vline(int y1, int y2, int x, int color)
{
    Shape s;
    s.kind = Shape::VLine;
    s.x = x;
    s.y = y1;
    s.y2 = y2;
    s.color = color;
    m_shapes.push_back(s);
}

void DrawArea::circle(int cx, int cy, int rx, int /*ry*/, int edgeColor, int fillColor)
{
    Shape s;
    s.kind = Shape::Circle;
    s.x = cx;
    s.y = cy;
    s.radius = rx;
    s.color = edgeColor;
    s.fillColor = fillColor;
    m_shapes.push_back(s);
}

void DrawArea::text(const TTFText& text, int x, int y, int color, int alignment)
{
    Shape s;
    s.kind = Shape::Text;
    s.x = x;
    s.y = y;
    s.color = color;
    // The markup is stored rather than the object, so the TTFText may be destroyed before the
    // image is made.
    s.text = text.markup();
    s.font = text.font();
    s.fontSize = text.size();
    s.alignment = alignment;
    m_shapes.push_back(s);
}

// ---- The chart ------------------------------------------------------------------

XYChart::XYChart(int width, int height, int bgColor, int edgeColor, int /*raisedEffect*/)
    : m_width(std::max(1, width))
    , m_height(std::max(1, height))
    , m_bg(bgColor)
    , m_edge(edgeColor)
{
    // The x axis is a date axis until setLinearScale says otherwise.
    m_x.m_date = true;
    // The axes point at the chart's own list, so names set later still reach labels that have not
    // been laid out.
    m_x.m_monthNames = &m_monthNames;
    m_y.m_monthNames = &m_monthNames;
}

XYChart::~XYChart() = default;

void XYChart::setDefaultFonts(
    const std::string& normal, const std::string& bold, const std::string& italic, const std::string& boldItalic)
{
    m_fonts = { normal, bold, italic, boldItalic };
}

void XYChart::setMonthNames(const std::vector<std::string>& names)
{
    // A list that does not have twelve names is ignored and the present one stays.
    if (names.size() == 12)
        m_monthNames = names;
}

// Stores colour and pattern as a pair and returns a handle to it: 0x80000000 for the first pair,
// 0x80000001 for the second. The handle is an index into this chart's own list and has no meaning
// in another chart.
int XYChart::dashLineColor(int color, int pattern)
{
    m_dashColors.push_back(color & 0xFFFFFF);
    m_dashColors.push_back(pattern);
    return kDashBase | static_cast<int>(m_dashColors.size() / 2 - 1);
}

void XYChart::setPlotArea(int x, int y, int w, int h, int bgColor, int altBgColor, int edgeColor, int hGridColor,
    int vGridColor)
{
    m_plotX = x;
    m_plotY = y;
    m_plotW = std::max(0, w);
    m_plotH = std::max(0, h);
    m_plotBg = bgColor;
    m_plotAltBg = altBgColor;
    m_plotEdge = edgeColor;
    m_hGrid = hGridColor;
    m_vGrid = vGridColor;
}

LineLayer* XYChart::addLineLayer()
{
    m_layers.push_back(std::make_unique<LineLayer>());
    // New data may change the ranges, so the next metrics() or image() has to lay out again.
    m_laidOut = false;
    return m_layers.back().get();
}

LineLayer* XYChart::getLayerByZ(int i) const
{
    return i >= 0 && i < getLayerCount() ? m_layers[static_cast<std::size_t>(i)].get() : nullptr;
}

void XYChart::layout()
{
    if (m_laidOut)
        return;
    m_laidOut = true;
    // The limits start crossed over, so max >= min afterwards means that at least one value was
    // found.
    double xmin = std::numeric_limits<double>::max(), xmax = std::numeric_limits<double>::lowest();
    double ymin = xmin, ymax = xmax;
    for (const auto& layer : m_layers) {
        for (double x : layer->xData()) {
            xmin = std::min(xmin, x);
            xmax = std::max(xmax, x);
        }
        for (int s = 0; s < layer->getDataSetCount(); ++s) {
            for (double v : layer->getDataSetByZ(s)->values()) {
                // The marker is a huge number and would stretch the axis beyond use.
                if (v == NoValue)
                    continue;
                ymin = std::min(ymin, v);
                ymax = std::max(ymax, v);
            }
        }
    }
    // The x range is set here because layoutDate does not look at the data. A single x value gets
    // a span of 1, as a span of zero would give no labels.
    if (!m_x.m_scaleSet && xmax >= xmin) {
        m_x.m_min = xmin;
        m_x.m_max = xmax > xmin ? xmax : xmin + 1;
    }
    m_x.layout(m_plotW, xmin, xmax, xmax >= xmin);
    m_y.layout(m_plotH, ymin, ymax, ymax >= ymin);
}

double XYChart::getXCoor(double v) const
{
    const double span = m_x.m_max - m_x.m_min;
    // With the plot at 60, 600 wide, and an axis of 0 to 3600, the value 900 lands at 60 + 0.25 *
    // 600 = 210. An axis without a span puts everything on the left edge.
    return span > 0 ? m_plotX + (v - m_x.m_min) / span * m_plotW : m_plotX;
}

double XYChart::getYCoor(double v) const
{
    const double span = m_y.m_max - m_y.m_min;
    // Image rows count downwards, so the lowest value lies at the bottom of the plot and larger
    // ones are subtracted from there.
    return span > 0 ? m_plotY + m_plotH - (v - m_y.m_min) / span * m_plotH : m_plotY + m_plotH;
}

// Turns the pixel into an axis value, asks each layer for its nearest x, and keeps the one closest
// on screen. Without any data the unsnapped value under the pixel is returned.
double XYChart::getNearestXValue(double px) const
{
    const double span = m_x.m_max - m_x.m_min;
    const double target = m_plotW > 0 ? m_x.m_min + (px - m_plotX) / m_plotW * span : m_x.m_min;
    double best = target;
    double bestDist = std::numeric_limits<double>::max();
    for (const auto& layer : m_layers) {
        const int i = layer->getXIndexOf(target);
        if (i < 0)
            continue;
        const double x = layer->xData()[static_cast<std::size_t>(i)];
        const double d = std::fabs(getXCoor(x) - px);
        if (d < bestDist) {
            bestDist = d;
            best = x;
        }
    }
    return best;
}

std::string XYChart::formatValue(double v, const std::string& format) const
{
    return formatValueTemplate(format, v, m_monthNames);
}

DrawArea* XYChart::initDynamicLayer()
{
    // Replaces the old layer, which destroys it; pointers from an earlier call must not be used
    // any more.
    m_dynamic = std::make_unique<DrawArea>();
    return m_dynamic.get();
}

ChartMetrics XYChart::metrics()
{
    // Needed first, as the x limits below may only be settled by the layout.
    layout();
    ChartMetrics m;
    m.left = m_plotX;
    m.top = m_plotY;
    m.width = m_plotW;
    m.height = m_plotH;
    m.xMin = m_x.m_min;
    m.xMax = m_x.m_max;
    m.valid = true;
    return m;
}

// y is the top of the text, while x is its left edge, centre or right edge depending on the
// alignment. The alignment moves the whole text; inside it, lines and blocks start at a common
// left edge.
void XYChart::drawText(QPainter& p, const std::vector<TextBlock>& blocks, const std::string& font, double size,
    int x, int y, int color, int alignment, bool backgrounds) const
{
    const Measured whole = measureBlocks(blocks, font, size);
    int left = x;
    if (alignment == TopCenter)
        left = x - whole.width / 2;
    else if (alignment == Right)
        left = x - whole.width;
    int top = y;
    for (const TextBlock& b : blocks) {
        // Each block is measured on its own for the size of its background and for where the next
        // block starts.
        const Measured m = measureBlocks({ b }, font, size);
        const int margin = static_cast<int>(blockNumber(b, "margin", 0));
        const double spacing = blockNumber(b, "linespacing", 1);
        const int bg = blockColor(b, "bgColor");
        if (backgrounds && bg >= 0)
            p.fillRect(QRect(left, top, m.width, m.height), toQColor(bg));
        int lineTop = top + margin;
        for (const Line& line : splitLines(b)) {
            int lx = left + margin;
            // The line height has to be known before any run is drawn, because run backgrounds
            // fill the full height of the line.
            int lh = line.runs.empty() ? QFontMetrics(fontFor(font, size, false)).height() : 0;
            for (const TextRun* r : line.runs)
                lh = std::max(lh, QFontMetrics(fontFor(r->fontName.empty() ? font : r->fontName, size, r->bold)).height());
            for (const TextRun* r : line.runs) {
                const QFont f = fontFor(r->fontName.empty() ? font : r->fontName, size, r->bold);
                QFont drawn = f;
                drawn.setUnderline(r->underline);
                const QFontMetrics fm(f);
                const QString t = QString::fromStdString(r->text);
                const int w = fm.horizontalAdvance(t);
                if (backgrounds && r->bgColor >= 0)
                    p.fillRect(QRect(lx, lineTop, w, lh), toQColor(r->bgColor));
                p.setFont(drawn);
                p.setPen(toQColor(r->color >= 0 ? r->color : color));
                // Qt places text by its baseline, so the ascent is added to get from the top of
                // the line to it.
                p.drawText(QPoint(lx, lineTop + fm.ascent()), t);
                lx += w;
            }
            lineTop += static_cast<int>(std::lround(lh * spacing));
        }
        top += m.height;
    }
}

QImage XYChart::image()
{
    layout();
    QImage img(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    // The fill is needed even for a transparent background, since a new QImage holds undefined
    // pixels.
    img.fill(isDrawn(m_bg) ? toQColor(m_bg) : QColor(0, 0, 0, 0));
    QPainter p(&img);
    const QRect plot(m_plotX, m_plotY, m_plotW, m_plotH);
    if (isDrawn(m_plotBg))
        p.fillRect(plot, toQColor(m_plotBg));

    // A handle whose index is in the dash list gives a dashed pen; any other value is taken as an
    // ordinary colour, invisible when it draws nothing.
    auto gridPen = [this](int c) {
        QPen pen;
        if ((c & kDashBase) == kDashBase && ((c & 0x7FFFFFFF) * 2 + 1) < static_cast<int>(m_dashColors.size())
            && (static_cast<unsigned>(c) >> 24) == 0x80) {
            const std::size_t i = static_cast<std::size_t>(c & 0xFFFFFF) * 2;
            pen.setColor(toQColor(m_dashColors[i]));
            const int pattern = m_dashColors[i + 1];
            // The second lowest byte is the dash length and the lowest the gap, each at least 1:
            // 0x0402 gives dashes of 4 and gaps of 2, in units of the pen width.
            pen.setDashPattern({ static_cast<qreal>(std::max(1, (pattern >> 8) & 0xFF)),
                static_cast<qreal>(std::max(1, pattern & 0xFF)) });
            return pen;
        }
        pen.setColor(isDrawn(c) ? toQColor(c) : QColor(0, 0, 0, 0));
        return pen;
    };
    const bool hGrid = isDrawn(m_hGrid) || (static_cast<unsigned>(m_hGrid) >> 24) == 0x80;
    if (hGrid && hasPlotArea()) {
        // Label pixels of the y axis count upwards from the bottom of the plot, hence the
        // subtraction.
        p.setPen(gridPen(m_hGrid));
        for (const AxisLabel& l : m_y.labels())
            p.drawLine(m_plotX, plotBottom() - l.pixel, plotRight(), plotBottom() - l.pixel);
    }
    if (isDrawn(m_vGrid) && hasPlotArea()) {
        p.setPen(gridPen(m_vGrid));
        for (const AxisLabel& l : m_x.labels())
            p.drawLine(m_plotX + l.pixel, m_plotY, m_plotX + l.pixel, plotBottom());
    }

    // The lines, clipped to the plot area and its margin.
    m_drawnPoints = 0;
    // Saved so that the clipping ends with the lines; axis labels and titles lie outside the plot
    // and would be cut off.
    p.save();
    p.setClipRect(plot.adjusted(-m_clipMargin, -m_clipMargin, m_clipMargin, m_clipMargin));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const auto& layer : m_layers) {
        const std::vector<double>& xs = layer->xData();
        for (int s = 0; s < layer->getDataSetCount(); ++s) {
            const DataSet* set = layer->getDataSetByZ(s);
            if (!isDrawn(set->getDataColor()))
                continue;
            QPen pen(toQColor(set->getDataColor()));
            pen.setWidth(layer->lineWidth());
            p.setPen(pen);
            const std::vector<double>& vs = set->values();
            // When x and y values differ in number, the surplus ones are ignored.
            const std::size_t n = std::min(xs.size(), vs.size());
            QPolygonF poly;
            poly.reserve(static_cast<int>(std::min<std::size_t>(n, 4 * static_cast<std::size_t>(m_plotW) + 4)));
            // Draws and empties the collected stretch. A stretch of one point is drawn as a dot,
            // since a polyline needs two.
            auto flush = [&]() {
                if (poly.size() > 1)
                    p.drawPolyline(poly);
                else if (poly.size() == 1)
                    p.drawPoint(poly.front());
                m_drawnPoints += poly.size();
                poly.clear();
            };
            // Fast mode keeps, per pixel column, the first, lowest, highest and
            // last point, which draws the same picture from far fewer points.
            int column = std::numeric_limits<int>::min();
            double first = 0, low = 0, high = 0, last = 0;
            // Closes the open column, leaving out points that repeat another. Heights 50, 20, 80,
            // 60 in one column give four points, while a column that stays at 50 gives one. The
            // smallest int stands for no open column.
            auto emitColumn = [&]() {
                if (column == std::numeric_limits<int>::min())
                    return;
                poly << QPointF(column, first);
                if (low != first && low != last)
                    poly << QPointF(column, low);
                if (high != first && high != last && high != low)
                    poly << QPointF(column, high);
                if (last != first)
                    poly << QPointF(column, last);
                column = std::numeric_limits<int>::min();
            };
            for (std::size_t i = 0; i < n; ++i) {
                // A missing value breaks the line: what was collected so far is drawn, and the
                // next value starts a new stretch.
                if (vs[i] == NoValue || xs[i] == NoValue) {
                    emitColumn();
                    flush();
                    continue;
                }
                const double px = getXCoor(xs[i]);
                const double py = getYCoor(vs[i]);
                if (!layer->fastLineMode()) {
                    poly << QPointF(px, py);
                    continue;
                }
                const int c = static_cast<int>(std::lround(px));
                // The first point of a new column serves as all four of its marks until others
                // follow.
                if (c != column) {
                    emitColumn();
                    column = c;
                    first = low = high = last = py;
                } else {
                    low = std::min(low, py);
                    high = std::max(high, py);
                    last = py;
                }
            }
            // The last column and stretch are still pending when the values run out.
            emitColumn();
            flush();
        }
    }
    p.restore();

    if (isDrawn(m_plotEdge) && hasPlotArea()) {
        p.setPen(toQColor(m_plotEdge));
        // Qt's drawRect with a thin pen reaches one pixel beyond the width and height; the
        // adjustment keeps the frame inside the plot.
        p.drawRect(plot.adjusted(0, 0, -1, -1));
    }
    const std::string defaultFont = m_fonts.empty() ? std::string() : m_fonts.front();
    if (isDrawn(m_x.m_axisColor) && hasPlotArea()) {
        p.setPen(toQColor(m_x.m_axisColor));
        p.drawLine(m_plotX, plotBottom(), plotRight(), plotBottom());
    }
    if (isDrawn(m_y.m_axisColor) && hasPlotArea()) {
        p.setPen(toQColor(m_y.m_axisColor));
        p.drawLine(m_plotX, m_plotY, m_plotX, plotBottom());
    }
    const std::string xFont = m_x.m_labelFont.empty() ? defaultFont : m_x.m_labelFont;
    if (isDrawn(m_x.m_labelColor)) {
        // Labels are centred under their tick, 3 pixels below the axis line.
        for (const AxisLabel& l : m_x.labels())
            if (!l.text.empty())
                drawText(p, parseMarkup(l.text), xFont, m_x.m_labelSize, m_plotX + l.pixel, plotBottom() + 3,
                    m_x.m_labelColor, TopCenter, false);
    }
    const std::string yFont = m_y.m_labelFont.empty() ? defaultFont : m_y.m_labelFont;
    if (isDrawn(m_y.m_labelColor)) {
        for (const AxisLabel& l : m_y.labels()) {
            const std::vector<TextBlock> blocks = parseMarkup(l.text);
            const Measured m = measureBlocks(blocks, yFont, m_y.m_labelSize);
            // The right edge sits 4 pixels left of the plot, and half the text height centres the
            // label on its tick.
            drawText(p, blocks, yFont, m_y.m_labelSize, m_plotX - 4, plotBottom() - l.pixel - m.height / 2,
                m_y.m_labelColor, Right, false);
        }
    }
    if (!m_x.m_title.empty() && isDrawn(m_x.m_titleColor)) {
        const std::vector<TextBlock> blocks = parseMarkup(m_x.m_title);
        // The measured width is needed because right alignment takes the far edge: plot edge, gap
        // and width, but no further than the edge of the image.
        const Measured m = measureBlocks(blocks, m_x.m_titleFont, m_x.m_titleSize);
        // Right of the axis line, below it.
        drawText(p, blocks, m_x.m_titleFont, m_x.m_titleSize, std::min(m_width, plotRight() + m_x.m_titleGap + m.width),
            plotBottom() - m.height / 2, m_x.m_titleColor, Right, false);
    }
    if (!m_y.m_title.empty() && isDrawn(m_y.m_titleColor)) {
        const std::vector<TextBlock> blocks = parseMarkup(m_y.m_title);
        const Measured m = measureBlocks(blocks, m_y.m_titleFont, m_y.m_titleSize);
        // Centred over the axis line unless that would cut the start: with the plot at 30 and a
        // title 100 wide, the centre moves to 50 so that the text begins at 0.
        drawText(p, blocks, m_y.m_titleFont, m_y.m_titleSize, std::max(m.width / 2, m_plotX),
            std::max(0, m_plotY - m.height - m_y.m_titleGap), m_y.m_titleColor, TopCenter, false);
    }

    // Drawn last so that it covers the chart. Its texts are the only ones here that ask for their
    // markup backgrounds; axis labels and titles pass false.
    if (m_dynamic) {
        for (const Shape& s : m_dynamic->shapes()) {
            switch (s.kind) {
            case Shape::VLine:
                p.setPen(toQColor(s.color));
                p.drawLine(s.x, s.y, s.x, s.y2);
                break;
            case Shape::Circle:
                p.setPen(isDrawn(s.color) ? toQColor(s.color) : QColor(0, 0, 0, 0));
                p.setBrush(isDrawn(s.fillColor) ? QBrush(toQColor(s.fillColor)) : QBrush());
                p.drawEllipse(QPoint(s.x, s.y), s.radius, s.radius);
                // Clears the fill, so it does not carry over to shapes drawn later.
                p.setBrush(QBrush());
                break;
            case Shape::Text:
                drawText(p, parseMarkup(s.text), s.font, s.fontSize, s.x, s.y, s.color, s.alignment, true);
                break;
            }
        }
    }
    // Finishes painting before the image is handed to the caller.
    p.end();
    return img;
}

QByteArray XYChart::makeChart(int format)
{
    // Any other format gives empty bytes, without drawing the chart.
    if (format != PNG)
        return QByteArray();
    const QImage img = image();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// ---- Hot spots ------------------------------------------------------------------

ImageMapHandler::ImageMapHandler(const std::string& imageMap)
{
    // Each line describes one spot as four comma-separated corner values followed by tab-separated
    // key=value fields, such as "10,20,30,40", a tab and "title=A". Lines without exactly four
    // whole numbers are skipped.
    const QStringList lines = QString::fromStdString(imageMap).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split('\t');
        const QStringList coords = fields.front().split(',');
        if (coords.size() != 4)
            continue;
        Spot s {};
        bool ok[4];
        s.x1 = coords[0].toInt(&ok[0]);
        s.y1 = coords[1].toInt(&ok[1]);
        s.x2 = coords[2].toInt(&ok[2]);
        s.y2 = coords[3].toInt(&ok[3]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            continue;
        for (int i = 1; i < fields.size(); ++i) {
            // Split at the first "=", so a value may contain more of them. A field without a key
            // is dropped, and a repeated key keeps its last value.
            const int eq = fields[i].indexOf('=');
            if (eq > 0)
                s.values[fields[i].left(eq).toStdString()] = fields[i].mid(eq + 1).toStdString();
        }
        m_spots.push_back(std::move(s));
    }
}

// Returns the number of the first spot containing the point, counted from 1, or 0 for none.
// Borders belong to the spot, and its corners may come in either order. The result is remembered
// as the spot that getValue reads from, so this call has to come first.
int ImageMapHandler::getHotSpot(int x, int y)
{
    m_current = 0;
    for (std::size_t i = 0; i < m_spots.size(); ++i) {
        const Spot& s = m_spots[i];
        if (x >= std::min(s.x1, s.x2) && x <= std::max(s.x1, s.x2) && y >= std::min(s.y1, s.y2)
            && y <= std::max(s.y1, s.y2)) {
            m_current = static_cast<int>(i) + 1;
            break;
        }
    }
    return m_current;
}

// Null when the last getHotSpot found nothing, or when the spot lacks the key. The text belongs to
// the handler and must not be used after it is gone.
const char* ImageMapHandler::getValue(const char* key) const
{
    if (m_current <= 0 || !key)
        return nullptr;
    const auto& values = m_spots[static_cast<std::size_t>(m_current - 1)].values;
    const auto it = values.find(key);
    return it == values.end() ? nullptr : it->second.c_str();
}

} // namespace Chart
