#pragma once

// An x/y chart of line layers over a date or value axis, laid out and drawn
// with QPainter into an image. A chart object keeps what it laid out and
// drew for its readers: the layers and their data, the axis label texts,
// and the shapes of its dynamic layer.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include "platform/ChartDirector/ChartDirector.h"

namespace Chart {

class XYChart;

// One label an axis placed: its value, its pixel and its markup text
// (empty for a tick without text).
struct AxisLabel {
    double value = 0;
    int pixel = 0;
    std::string text;
};

class Axis {
public:
    void setColors(int axisColor, int labelColor, int titleColor, int tickColor);
    void setLabelStyle(const std::string& font, double size, int color, double angle);
    void setLabelFormat(const std::string& format);
    void setTitle(const std::string& text, const std::string& font = "", double size = 8, int color = -1);
    void setTitlePos(int alignment, int gap);
    void setTickDensity(int majorPixels, int minorPixels = -1);
    // Opens a label-format condition: "align" with a step in seconds that
    // the chosen label step must be a multiple of, or "else". The formats
    // set after it belong to it.
    void setFormatCondition(const std::string& condition, double operand = 0);
    void setMultiFormat(int filter1, const std::string& format1, int filter2, const std::string& format2,
        int labelSpan = 1, bool promoteFirst = true);
    void setMultiFormat2(int filter, const std::string& format, int labelSpan = 1, bool promoteFirst = true);
    // A date axis over [lo, hi]; a step of 0 lets the axis choose.
    void setDateScale(double lo, double hi, double majorStep = 0, double minorStep = 0);
    void setLinearScale(double lo, double hi);
    void setRounding(bool roundMin, bool roundMax);
    // The value formatted with a date or number pattern ("hh:nn:ss", "1").
    std::string getFormattedLabel(double v, const std::string& pattern) const;

    // Read-backs.
    const std::vector<AxisLabel>& labels() const { return m_labels; }
    double minValue() const { return m_min; }
    double maxValue() const { return m_max; }
    double labelStep() const { return m_step; }
    const std::string& title() const { return m_title; }
    bool isDateScale() const { return m_date; }
    int labelColor() const { return m_labelColor; }

private:
    friend class XYChart;
    struct Format {
        int filter = 0;
        std::string text;
        bool promoteFirst = true;
    };
    struct Condition {
        bool isElse = false;
        double align = 0;
        std::string plain; // setLabelFormat inside the condition
        std::vector<Format> formats; // in the order they are tried
    };

    void layout(int lengthPixels, double dataMin, double dataMax, bool haveData);
    void layoutDate(int lengthPixels);
    void layoutLinear(int lengthPixels, double dataMin, double dataMax, bool haveData);
    std::string labelFor(double v, std::size_t index, bool first) const;
    const Condition* chooseCondition() const;

    const std::vector<std::string>* m_monthNames = nullptr;
    int m_axisColor = 0x000000, m_labelColor = 0x000000, m_titleColor = 0x000000, m_tickColor = 0x000000;
    std::string m_labelFont;
    double m_labelSize = 8;
    std::string m_labelFormat;
    std::string m_title, m_titleFont;
    double m_titleSize = 8;
    int m_titleAlign = 0, m_titleGap = 0;
    int m_tickDensity = 0;
    std::vector<Condition> m_conditions;
    bool m_date = false, m_scaleSet = false;
    bool m_roundMin = true, m_roundMax = true;
    double m_min = 0, m_max = 0, m_step = 0;
    std::vector<AxisLabel> m_labels;
};

class DataSet {
public:
    const std::string& getDataName() const { return m_name; }
    int getDataColor() const { return m_color; }
    int getUseYAxis() const { return 0; }
    double getValue(int i) const;
    // The value at a fractional index, between its neighbours.
    double getPosition(int i) const { return getValue(i); }
    // Markup of a small square in the data set's colour.
    std::string getLegendIcon() const;
    const std::vector<double>& values() const { return m_values; }

private:
    friend class LineLayer;
    std::vector<double> m_values;
    int m_color = 0;
    std::string m_name;
};

class LineLayer {
public:
    void setLineWidth(int w) { m_lineWidth = w; }
    int lineWidth() const { return m_lineWidth; }
    void setFastLineMode(bool on = true) { m_fast = on; }
    bool fastLineMode() const { return m_fast; }
    void setXData(const double* x, int n);
    void setXData(const std::vector<double>& x) { m_x = x; }
    DataSet* addDataSet(const double* v, int n, int color, const std::string& name);
    DataSet* addDataSet(const std::vector<double>& v, int color, const std::string& name);
    // The index in the x data nearest to x; -1 without x data.
    int getXIndexOf(double x) const;
    int getDataSetCount() const { return static_cast<int>(m_sets.size()); }
    DataSet* getDataSetByZ(int i) const;
    const std::vector<double>& xData() const { return m_x; }

private:
    std::vector<double> m_x;
    std::vector<std::unique_ptr<DataSet>> m_sets;
    int m_lineWidth = 1;
    bool m_fast = false;
};

// What the dynamic layer was given, in order.
struct Shape {
    enum Kind { VLine, Circle, Text } kind = VLine;
    int x = 0, y = 0, y2 = 0, radius = 0;
    int color = 0, fillColor = 0;
    std::string text; // markup of a text
    std::string font;
    double fontSize = 0;
    int alignment = TopLeft;
};

// A laid-out markup text in a font, measured before it is drawn.
class TTFText {
public:
    TTFText(const std::string& markup, const std::string& font, double size);
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<TextBlock>& blocks() const { return m_blocks; }
    const std::string& markup() const { return m_markup; }
    const std::string& font() const { return m_font; }
    double size() const { return m_size; }

private:
    std::string m_markup, m_font;
    double m_size = 0;
    std::vector<TextBlock> m_blocks;
    int m_width = 0, m_height = 0;
};

class DrawArea {
public:
    void vline(int y1, int y2, int x, int color);
    void circle(int cx, int cy, int rx, int ry, int edgeColor, int fillColor);
    void text(const TTFText& text, int x, int y, int color, int alignment);
    const std::vector<Shape>& shapes() const { return m_shapes; }
    void clear() { m_shapes.clear(); }

private:
    std::vector<Shape> m_shapes;
};

// The plot area and x range of a laid-out chart, for view-port managers.
struct ChartMetrics {
    int left = 0, top = 0, width = 0, height = 0;
    double xMin = 0, xMax = 0;
    bool valid = false;
};

class XYChart {
public:
    XYChart(int width, int height, int bgColor = Transparent, int edgeColor = Transparent, int raisedEffect = 0);
    ~XYChart();
    XYChart(const XYChart&) = delete;
    XYChart& operator=(const XYChart&) = delete;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    void setDefaultFonts(const std::string& normal, const std::string& bold = "", const std::string& italic = "",
        const std::string& boldItalic = "");
    void setMonthNames(const std::vector<std::string>& names);
    const std::vector<std::string>& monthNames() const { return m_monthNames; }
    // A dash line colour: the colour with its dash pattern, for grids.
    int dashLineColor(int color, int pattern);
    void setLegendSize(int w, int h) { m_legendW = w, m_legendH = h; }

    void setPlotArea(int x, int y, int w, int h, int bgColor = Transparent, int altBgColor = -1,
        int edgeColor = Transparent, int hGridColor = Transparent, int vGridColor = Transparent);
    void setClipping(int margin) { m_clipMargin = margin; }
    int plotLeft() const { return m_plotX; }
    int plotTop() const { return m_plotY; }
    int plotRight() const { return m_plotX + m_plotW; }
    int plotBottom() const { return m_plotY + m_plotH; }
    int plotWidth() const { return m_plotW; }
    int plotHeight() const { return m_plotH; }
    bool hasPlotArea() const { return m_plotW > 0 && m_plotH > 0; }

    Axis* xAxis() { return &m_x; }
    Axis* yAxis() { return &m_y; }
    const Axis* xAxis() const { return &m_x; }
    const Axis* yAxis() const { return &m_y; }

    LineLayer* addLineLayer();
    int getLayerCount() const { return static_cast<int>(m_layers.size()); }
    LineLayer* getLayerByZ(int i) const;

    // Lays the chart out (scales, labels) without drawing; done once.
    void layout();
    double getXCoor(double v) const;
    double getYCoor(double v) const;
    // The x data value of any layer whose pixel is nearest to the pixel x.
    double getNearestXValue(double px) const;
    std::string formatValue(double v, const std::string& format) const;

    DrawArea* initDynamicLayer();
    DrawArea* dynamicLayer() { return m_dynamic.get(); }
    void removeDynamicLayer() { m_dynamic.reset(); }

    // The chart drawn (laid out first when needed).
    QImage image();
    // The picture in the given format (PNG is the only one); empty for another.
    QByteArray makeChart(int format);
    ChartMetrics metrics();
    // Pixels drawn by the last image(): the polylines handed to the painter.
    int drawnPointCount() const { return m_drawnPoints; }

private:
    void drawText(class QPainter& p, const std::vector<TextBlock>& blocks, const std::string& font, double size,
        int x, int y, int color, int alignment, bool backgrounds) const;

    int m_width, m_height, m_bg, m_edge;
    std::vector<std::string> m_fonts;
    std::vector<std::string> m_monthNames;
    int m_legendW = 0, m_legendH = 0;
    int m_plotX = 0, m_plotY = 0, m_plotW = 0, m_plotH = 0;
    int m_plotBg = Transparent, m_plotAltBg = -1, m_plotEdge = Transparent, m_hGrid = Transparent,
        m_vGrid = Transparent;
    int m_clipMargin = 0;
    Axis m_x, m_y;
    std::vector<std::unique_ptr<LineLayer>> m_layers;
    std::unique_ptr<DrawArea> m_dynamic;
    bool m_laidOut = false;
    int m_drawnPoints = 0;
    std::vector<int> m_dashColors;
    friend class TTFText;
};

// Hot spots of a picture read from an image-map text of lines
// "x1,y1,x2,y2<TAB>key=value<TAB>…" (rectangles, pixel edges inclusive).
class ImageMapHandler {
public:
    explicit ImageMapHandler(const std::string& imageMap);
    // The 1-based number of the spot at (x, y), 0 for none.
    int getHotSpot(int x, int y);
    // A value of the spot last found; null when it has none.
    const char* getValue(const char* key) const;
    int spotCount() const { return static_cast<int>(m_spots.size()); }

private:
    struct Spot {
        int x1, y1, x2, y2;
        std::map<std::string, std::string> values;
    };
    std::vector<Spot> m_spots;
    int m_current = 0;
};

} // namespace Chart
