#pragma once

// The chart kit the temperature curves are drawn with: chart times, a
// fractional binary search, label filters and formats, a small markup for
// text boxes, an x/y chart of line layers rendered with QPainter into an
// image, and the view-port arithmetic of the interactive viewers.
//
// Every chart keeps what it drew (layers, label texts, markup runs, the
// dynamic layer's shapes) so that callers and tests can read it back.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtGui/QImage>

namespace Chart {

// Marks an axis slot or value that holds nothing; never drawn.
constexpr double NoValue = 1.7E+308;
// The colour that draws nothing.
constexpr int Transparent = static_cast<int>(0xFF000000u);
// Image format of makeChart2: PNG bytes.
constexpr int PNG = 9;

// Alignments as the kit numbers them.
enum Alignment { Right = 6, TopLeft = 7, TopCenter = 8 };

// Label filter types of CChart_encodeFilter.
enum FilterType {
    StartOfHourFilter = 1,
    StartOfDayFilter = 2,
    StartOfMonthFilter = 4,
    StartOfYearFilter = 5,
    AllPassFilter = 7,
    StartOfMinuteFilter = 10,
    StartOfSecondFilter = 11,
};

} // namespace Chart

// Seconds since 0001-01-01 00:00:00 of the local wall-clock time of the
// given seconds since 1970 (the zone's rules of that moment, DST included).
double CChart_chartTime2(int secondsSince1970);
// The inverse for whole seconds: the seconds since 1970 of a chart time read
// as local wall-clock time (an hour that a DST change skips is taken forward).
std::int64_t CChart_toSecondsSince1970(double chartTime);
// The fractional index of x in the ascending values a[0..n): 0 at or before
// the first, n - 1 at or after the last, otherwise i + (x - a[i]) / (a[i+1] - a[i]).
// An empty array gives 0.
double CChart_bSearch(const double* a, int n, double x);
// One label filter as a number: its type, label step and initial margin.
int CChart_encodeFilter(int type, int labelStep, double initialMargin);

namespace Chart {

struct DecodedFilter {
    int type = AllPassFilter;
    int labelStep = 1;
    double initialMargin = 0;
};
DecodedFilter decodeFilter(int filter);

// Whether a label at chart time t passes a filter of the given type.
bool filterPasses(int type, double t);

// Formats a chart time with the date codes yyyy, yy, mmm, mm, dd, hh, nn,
// ss and fff (anything else is copied); month names from the given list of
// twelve (English when empty).
std::string formatDateTime(double chartTime, const std::string& pattern, const std::vector<std::string>& monthNames = {});
// Expands "{value|pattern}" fields of a label or text template with v: a
// pattern of one digit gives the number with that many decimals, any other
// pattern a date format; "{value}" gives the number as is. Text outside the
// fields (markup included) is kept. A field without its closing brace stays
// as written.
std::string formatValueTemplate(
    const std::string& templ, double v, const std::vector<std::string>& monthNames = {});

// One piece of text of a markup string and how it is drawn.
struct TextRun {
    std::string text; // UTF-8
    bool bold = false;
    bool underline = false;
    int color = -1; // 0xRRGGBB; -1 for the text's own colour
    int bgColor = -1;
    std::string fontName;
    bool lineBreakBefore = false; // starts a new line
};

// One block of a markup string and its runs.
struct TextBlock {
    std::map<std::string, std::string> attributes; // halign, bgColor, margin, ...
    std::vector<TextRun> runs;
};

// Parses the markup: "<*br*>" and "\n" break the line, "<*font,…*>" …
// "<*/font*>" changes the font (bold, color, bgColor, underline, a name),
// "<*font=bold*>" turns bold on until the next font change,
// "<*block,…*>" … "<*/*>" opens a block with its attributes, "<*lt*>" is a
// literal "<". Unknown tags are dropped; an unclosed "<*" is text.
std::vector<TextBlock> parseMarkup(const std::string& text);
// The runs of all blocks in order.
std::vector<TextRun> markupRuns(const std::string& text);
// The plain text of a markup string (line breaks as "\n").
std::string markupPlainText(const std::string& text);
// Writes outside text so that the markup shows it as it stands.
std::string escapeMarkup(const std::string& text);

// Loads a resource by name for the kit (fonts asked by name); true with the
// bytes, false when it has none.
using ResourceLoader = std::function<bool(const char* name, QByteArray& bytes)>;

} // namespace Chart

void CChart_setResourceLoader(Chart::ResourceLoader loader);

namespace Chart {

// The family to draw a font asked by file name with ("simsun.ttc",
// "arialbd.ttf"): the loader's font when it has the file, else fontconfig's
// match for the name's stem (and a bold weight for "…bd" names).
struct FontChoice {
    std::string family;
    bool bold = false;
};
FontChoice resolveFont(const std::string& name);

} // namespace Chart
