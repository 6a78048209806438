/*
 * Converts chart times, packs and unpacks date filters, formats axis labels, parses text markup
 * into styled runs and resolves font names. A chart time is a count of seconds from 0001-01-01 in
 * local wall-clock time, and the filters and date patterns work on the date and seconds of day
 * split from it. Markup is parsed in one place, and the run list and the plain text are both built
 * from that result. The resource loader and the table of loaded font families are shared between
 * threads, each behind its own mutex.
 */
#include "platform/ChartDirector/ChartDirector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtGui/QFontDatabase>

namespace {

// Julian day number of 0001-01-01 in the proleptic Gregorian calendar.
constexpr qint64 kJulianDayOfYearOne = 1721426;

std::mutex& loaderMutex()
{
    // Built on first use, which C++ makes thread-safe, so a call during static initialisation
    // finds it ready.
    static std::mutex m;
    return m;
}

Chart::ResourceLoader& loaderSlot()
{
    // The reference may only be used while loaderMutex is held, as the slot itself does no
    // locking.
    static Chart::ResourceLoader loader;
    return loader;
}

// Splits a chart time into its local date and the seconds of that day.
void splitChartTime(double chartTime, QDate& date, double& secondsOfDay)
{
    // For 90061.5 this gives day 1, which is 0001-01-02, and 3661.5 seconds. Rounding down keeps
    // the seconds from being negative: -1 becomes day -1 and second 86399.
    const double days = std::floor(chartTime / 86400.0);
    date = QDate::fromJulianDay(static_cast<qint64>(days) + kJulianDayOfYearOne);
    secondsOfDay = chartTime - days * 86400.0;
}

const std::vector<std::string>& englishMonths()
{
    static const std::vector<std::string> names = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
        "Oct", "Nov", "Dec" };
    return names;
}

std::string twoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

bool startsWith(const std::string& s, std::size_t at, const char* what)
{
    // The position must not lie beyond the end of the text, or compare throws. Near the end it
    // compares the shorter rest, which then does not match.
    return s.compare(at, std::char_traits<char>::length(what), what) == 0;
}

int parseColor(const std::string& v)
{
    bool ok = false;
    const int c = QString::fromStdString(v).toInt(&ok, 16);
    // -1 marks a value that is not hexadecimal and cannot clash with a colour, since the mask
    // keeps valid ones between 0 and 0xFFFFFF.
    return ok ? (c & 0xFFFFFF) : -1;
}

} // namespace

double CChart_chartTime2(int secondsSince1970)
{
    // The local wall clock is what gets counted, so across a clock change the difference of two
    // chart times is not the elapsed time. Midnight on 1970-01-01 local time is day 719162, or
    // 62135596800.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::LocalTime);
    const qint64 days = local.date().toJulianDay() - kJulianDayOfYearOne;
    const QTime t = local.time();
    return static_cast<double>(days) * 86400.0 + t.hour() * 3600 + t.minute() * 60 + t.second();
}

std::int64_t CChart_toSecondsSince1970(double chartTime)
{
    QDate date;
    double secondsOfDay = 0;
    // Fractions are cut off towards the earlier second. In the hour that repeats when clocks go
    // back, two instants share one chart time, so the way back cannot tell them apart.
    splitChartTime(std::floor(chartTime), date, secondsOfDay);
    const int s = static_cast<int>(secondsOfDay);
    const QDateTime local(date, QTime(s / 3600, (s / 60) % 60, s % 60), Qt::LocalTime);
    return local.toSecsSinceEpoch();
}

double CChart_bSearch(const double* a, int n, double x)
{
    // Finds the fractional index of x in an ascending array. Null or empty input gives 0, and
    // values at or past the ends give the first or last index.
    if (!a || n <= 0)
        return 0;
    if (x <= a[0])
        return 0;
    if (x >= a[n - 1])
        return n - 1;
    const double* hi = std::upper_bound(a, a + n, x); // first entry > x
    // The end tests above leave x strictly inside, so both i and i + 1 are valid. In {10, 20, 40},
    // x = 25 gives i = 1 and 1 + 5 / 20 = 1.25.
    const int i = static_cast<int>(hi - a) - 1;
    const double span = a[i + 1] - a[i];
    return span > 0 ? i + (x - a[i]) / span : i;
}

int CChart_encodeFilter(int type, int labelStep, double initialMargin)
{
    // The margin is kept in thousandths and 12 bits, so anything above 4.095 is held there and
    // negatives become 0.
    const int margin = std::clamp(static_cast<int>(std::lround(initialMargin * 1000.0)), 0, 0xFFF);
    const int step = std::clamp(labelStep, 0, 0xFFF);
    // The type takes bits 24 to 30, the step bits 12 to 23 and the margin the rest. Type 2, step 3
    // and margin 0.05 give 0x02003032. The sign bit stays clear, so the result is not negative.
    return ((type & 0x7F) << 24) | (step << 12) | margin;
}

void CChart_setResourceLoader(Chart::ResourceLoader loader)
{
    std::lock_guard<std::mutex> lock(loaderMutex());
    // Replaces the loader for later lookups. Font families already loaded stay in the cache of
    // resolveFont.
    loaderSlot() = std::move(loader);
}

namespace Chart {

DecodedFilter decodeFilter(int filter)
{
    DecodedFilter d;
    // Must mirror the layout of CChart_encodeFilter: 0x02003032 comes back as type 2, step 3 and
    // margin 0.05.
    d.type = (filter >> 24) & 0x7F;
    d.labelStep = (filter >> 12) & 0xFFF;
    d.initialMargin = (filter & 0xFFF) / 1000.0;
    return d;
}

bool filterPasses(int type, double t)
{
    QDate date;
    double sod = 0;
    splitChartTime(t, date, sod);
    const double whole = std::floor(sod + 1e-6);
    // Times are doubles, so a tick computed by adding steps can miss the whole second by a hair. A
    // microsecond of slack still counts as on it.
    const bool onSecond = std::fabs(sod - std::round(sod)) < 1e-6;
    const long s = static_cast<long>(std::round(sod));
    switch (type) {
    case StartOfSecondFilter:
        return onSecond;
    case StartOfMinuteFilter:
        return onSecond && s % 60 == 0;
    // 5400 seconds into a day passes the minute filter, as 5400 % 60 is 0, but not this one, as
    // 5400 % 3600 is 1800.
    case StartOfHourFilter:
        return onSecond && s % 3600 == 0;
    case StartOfDayFilter:
        return onSecond && s % 86400 == 0;
    case StartOfMonthFilter:
        return onSecond && s % 86400 == 0 && date.day() == 1;
    case StartOfYearFilter:
        return onSecond && s % 86400 == 0 && date.day() == 1 && date.month() == 1;
    case AllPassFilter:
        return true;
    default:
        (void)whole;
        return false;
    }
}

std::string formatDateTime(double chartTime, const std::string& pattern, const std::vector<std::string>& monthNames)
{
    // A list that does not hold exactly twelve names is ignored, which keeps the index by month
    // below in range.
    const std::vector<std::string>& months = monthNames.size() == 12 ? monthNames : englishMonths();
    // Milliseconds are rounded first, so that 59.9996 s shows as the next second.
    const double rounded = std::round(chartTime * 1000.0) / 1000.0;
    QDate date;
    double sod = 0;
    splitChartTime(rounded, date, sod);
    const long whole = static_cast<long>(std::floor(sod));
    // The clamp keeps the field at three digits even if a floating-point remainder rounds up to
    // 1000.
    const int ms = std::clamp(static_cast<int>(std::lround((sod - whole) * 1000.0)), 0, 999);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        // Longer codes are tried before their own beginnings, or "yyyy" would be read as "yy"
        // twice and "mmm" as "mm" and a stray "m". Months are "mm" and minutes "nn".
        if (startsWith(pattern, i, "yyyy")) {
            out += std::to_string(date.year());
            i += 4;
        } else if (startsWith(pattern, i, "yy")) {
            out += twoDigits(date.year() % 100);
            i += 2;
        } else if (startsWith(pattern, i, "mmm")) {
            out += months[static_cast<std::size_t>(date.month() - 1)];
            i += 3;
        } else if (startsWith(pattern, i, "mm")) {
            out += twoDigits(date.month());
            i += 2;
        } else if (startsWith(pattern, i, "dd")) {
            out += twoDigits(date.day());
            i += 2;
        } else if (startsWith(pattern, i, "hh")) {
            out += twoDigits(static_cast<int>(whole / 3600));
            i += 2;
        } else if (startsWith(pattern, i, "nn")) {
            out += twoDigits(static_cast<int>((whole / 60) % 60));
            i += 2;
        } else if (startsWith(pattern, i, "ss")) {
            out += twoDigits(static_cast<int>(whole % 60));
            i += 2;
        } else if (startsWith(pattern, i, "fff")) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%03d", ms);
            out += buf;
            i += 3;
        } else {
            // Whatever is not a code is copied as it stands, including a single "y" or "m".
            out += pattern[i++];
        }
    }
    return out;
}

std::string formatValueTemplate(const std::string& templ, double v, const std::vector<std::string>& monthNames)
{
    std::string out;
    std::size_t i = 0;
    while (i < templ.size()) {
        const std::size_t open = templ.find("{value", i);
        if (open == std::string::npos) {
            out.append(templ, i, std::string::npos);
            break;
        }
        const std::size_t close = templ.find('}', open);
        // The character after "{value" decides the form: "}" for the plain number, "|" for a
        // format.
        const char after = open + 6 < templ.size() ? templ[open + 6] : '\0';
        // Text such as "{values}" or an unclosed field is copied as far as "{value", and the
        // search goes on after it, so a later valid field is still filled in.
        if (close == std::string::npos || (after != '}' && after != '|')) {
            out.append(templ, i, open + 6 - i);
            i = open + 6;
            continue;
        }
        out.append(templ, i, open - i);
        if (after == '}') {
            char buf[64];
            // Gives at most six significant digits, so 1234567 shows as 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%g", v);
            out += buf;
        } else {
            const std::string pattern = templ.substr(open + 7, close - open - 7);
            // One digit is a number of decimals: "{value|1}" with 12.34 gives "12.3". Anything
            // else is a date pattern with the value as a chart time, and an empty pattern writes
            // nothing.
            if (pattern.size() == 1 && pattern[0] >= '0' && pattern[0] <= '9') {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.*f", pattern[0] - '0', v);
                out += buf;
            } else {
                out += formatDateTime(v, pattern, monthNames);
            }
        }
        i = close + 1;
    }
    return out;
}

std::vector<TextBlock> parseMarkup(const std::string& text)
{
    // There is at least one block from the start, so back() below is valid and even empty text
    // returns one.
    std::vector<TextBlock> blocks(1);
    TextRun style; // the style the next text takes
    std::vector<TextRun> fontStack;
    bool pendingBreak = false;
    std::string pending;

    // Closes the collected text as a run in the current style. It has to run before the style or
    // block changes, or text already read would take on the new look.
    auto flush = [&]() {
        if (pending.empty())
            return;
        TextRun run = style;
        run.text = pending;
        run.lineBreakBefore = pendingBreak;
        pendingBreak = false;
        blocks.back().runs.push_back(run);
        pending.clear();
    };
    auto lineBreak = [&]() {
        flush();
        // A first break only marks the next run. A second one with no text between adds an empty
        // run, so "a\n\nb" gives "a", an empty run and "b", the last two each starting a line.
        if (pendingBreak) // an empty line keeps its place
            blocks.back().runs.push_back(TextRun { "", style.bold, style.underline, style.color, style.bgColor,
                style.fontName, true });
        pendingBreak = true;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            lineBreak();
            ++i;
            continue;
        }
        if (!startsWith(text, i, "<*")) {
            pending += text[i++];
            continue;
        }
        const std::size_t end = text.find("*>", i + 2);
        if (end == std::string::npos) {
            // An opening without its "*>" is ordinary text, so everything from there on is kept as
            // it is.
            pending.append(text, i, std::string::npos);
            break;
        }
        const std::string tag = text.substr(i + 2, end - i - 2);
        i = end + 2;
        if (tag == "br") {
            lineBreak();
        } else if (tag == "lt") {
            // Goes straight into the collected text and is not scanned again, so the "<" it stands
            // for cannot start a tag.
            pending += '<';
        } else if (tag == "/font") {
            flush();
            // A closing tag with no open font leaves the style alone.
            if (!fontStack.empty()) {
                style = fontStack.back();
                fontStack.pop_back();
            }
        } else if (tag == "/") {
            flush();
            if (pendingBreak)
                pendingBreak = false;
            // Opens the block for what follows and clears the styles, so no font carries over. If
            // nothing follows, the empty block is removed at the end.
            blocks.emplace_back();
            style = TextRun();
            fontStack.clear();
        } else if (startsWith(tag, 0, "font") || startsWith(tag, 0, "block")) {
            flush();
            const bool isBlock = startsWith(tag, 0, "block");
            if (isBlock) {
                // A block tag takes over the current block while it is still empty, so text that
                // begins with one does not get an empty block in front.
                if (!blocks.back().runs.empty() || !blocks.back().attributes.empty())
                    blocks.emplace_back();
                pendingBreak = false;
            } else {
                // Saves the style before any attribute changes it, which is what "/font" goes back
                // to. Nested fonts unwind one at a time.
                fontStack.push_back(style);
            }
            // "font=bold" names the face; "font,color=…" lists attributes.
            const std::string rest = tag.substr(isBlock ? 5 : 4);
            std::size_t p = 0;
            if (!isBlock && !rest.empty() && rest[0] == '=') {
                const std::size_t comma = rest.find(',');
                // In "=arial.ttf,color=ff0000" the comma is at 10, so nine characters from
                // position 1 give "arial.ttf".
                const std::string face = rest.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
                if (face == "bold")
                    style.bold = true;
                else
                    style.fontName = face;
                p = comma == std::string::npos ? rest.size() : comma;
            }
            while (p < rest.size()) {
                if (rest[p] == ',') {
                    ++p;
                    continue;
                }
                const std::size_t comma = rest.find(',', p);
                const std::string item = rest.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
                p = comma == std::string::npos ? rest.size() : comma;
                const std::size_t eq = item.find('=');
                // An item without "=" becomes a key with an empty value. As that is not "0", a
                // bare "underline" or "bold" switches the style on.
                const std::string key = item.substr(0, eq);
                const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
                if (isBlock) {
                    // Block attributes are stored as text without being interpreted, and a
                    // repeated key keeps its last value.
                    blocks.back().attributes[key] = value;
                } else if (key == "color") {
                    style.color = parseColor(value);
                } else if (key == "bgColor") {
                    style.bgColor = parseColor(value);
                } else if (key == "underline") {
                    style.underline = value != "0";
                } else if (key == "bold") {
                    style.bold = value != "0";
                }
            }
        }
        // Any other tag is dropped.
    }
    flush();
    if (blocks.size() > 1 && blocks.back().runs.empty() && blocks.back().attributes.empty())
        blocks.pop_back();
    return blocks;
}

std::vector<TextRun> markupRuns(const std::string& text)
{
    std::vector<TextRun> runs;
    // The parsed blocks are a temporary that lives until the loop ends, so their runs can be moved
    // out instead of copied. Block boundaries and attributes are lost.
    for (TextBlock& b : parseMarkup(text))
        for (TextRun& r : b.runs)
            runs.push_back(std::move(r));
    return runs;
}

std::string markupPlainText(const std::string& text)
{
    std::string out;
    bool first = true;
    for (const TextBlock& b : parseMarkup(text)) {
        for (const TextRun& r : b.runs) {
            // A break before the very first run is left out, so the plain text does not begin with
            // an empty line.
            if (r.lineBreakBefore && !first)
                out += '\n';
            out += r.text;
            first = false;
        }
    }
    return out;
}

std::string escapeMarkup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Every "<" is written as a tag, so that no "<*" can form with the
        // text around it.
        if (text[i] == '<')
            out += "<*lt*>";
        else
            out += text[i];
    }
    return out;
}

FontChoice resolveFont(const std::string& name)
{
    FontChoice choice;
    std::string stem = name;
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    // "arialbd.ttf" gives the stem "arial" and bold. The length test keeps a font named just "bd"
    // from ending up with an empty stem.
    if (stem.size() > 2 && stem.compare(stem.size() - 2, 2, "bd") == 0) {
        choice.bold = true;
        stem.erase(stem.size() - 2);
    }
    ResourceLoader loader;
    {
        std::lock_guard<std::mutex> lock(loaderMutex());
        // The loader is copied under the lock and called after it is released, so a slow loader
        // holds nobody up and may itself set a new one.
        loader = loaderSlot();
    }
    static std::mutex cacheMutex;
    static std::map<std::string, std::string> loaded;
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        const auto it = loaded.find(name);
        // The cache is keyed by the full name with its extension. The bold flag was worked out
        // above, so a cached answer carries it too.
        if (it != loaded.end() && !it->second.empty()) {
            choice.family = it->second;
            return choice;
        }
    }
    QByteArray bytes;
    if (loader && loader(name.c_str(), bytes) && !bytes.isEmpty()) {
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        // Qt returns -1 for data it cannot use as a font. The family list then stays empty and the
        // stem is used below.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) {
            std::lock_guard<std::mutex> lock(cacheMutex);
            loaded[name] = families.front().toStdString();
            choice.family = loaded[name];
            return choice;
        }
    }
    // No resource holds it: the family is the stem, which fontconfig matches.
    choice.family = stem;
    return choice;
}

} // namespace Chart
