/*
 * Feeds the base chart samples stamped in milliseconds since 1970 and reads its buffers back in
 * seconds since 1970. Each sample is turned into chart time before appendAt gets it. series()
 * reverses that conversion and joins the base's separate maps of times, values, counts, colours
 * and visibility into one record per key.
 */
#include "src/Calvia/FW/temperature/data/VedioSequenceChart.h"

#include <cmath>

#include <QtCore/QCoreApplication>

#include "platform/ChartDirector/ChartDirector.h"

namespace clientframework {

VedioSequenceChart::VedioSequenceChart(QWidget* parent)
    : TimeSequenceChartBase(parent, kCapacity, kDropCount, true)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VedioSequenceChart"));
    resize(987, 158);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(100, 15);
    setMaximumSize(16777215, 16777215);
    setWindowTitle(QCoreApplication::translate("VedioSequenceChart", "SequenceChart"));
    initialise();
}

void VedioSequenceChart::appendData(std::int64_t timeMs, const std::map<std::string, double>& values)
{
    appendAt(chartTimeOfMs(timeMs), values);
}

void VedioSequenceChart::appendDataList(const std::map<std::int64_t, std::map<std::string, double>>& data)
{
    for (const auto& [ms, values] : data)
        appendData(ms, values);
}

// Rebuilds the one shared map on every call, so entries a caller still refers to from an earlier
// call are gone.
const std::map<std::string, VedioSequenceChart::Series>& VedioSequenceChart::series() const
{
    m_seriesView.clear();
    for (const auto& [key, times] : seriesTimes()) {
        if (key.empty())
            continue;
        Series s;
        const auto count = seriesCounts().find(key);
        const std::size_t n = count == seriesCounts().end() ? 0 : static_cast<std::size_t>(count->second);
        const std::vector<double>& values = seriesValues().at(key);
        for (std::size_t i = 0; i < n && i < times.size() && i < values.size(); ++i) {
            // The conversion yields whole seconds, so the fraction is split off first and added
            // back: a sample appended at 1500 ms reads back as 1.5.
            const double whole = std::floor(times[i]);
            s.times.push_back(static_cast<double>(CChart_toSecondsSince1970(whole)) + (times[i] - whole));
            s.values.push_back(values[i]);
        }
        const auto color = seriesColors().find(key);
        s.color = color == seriesColors().end() ? 0 : color->second;
        const auto visible = seriesVisibility().find(key);
        s.visible = visible != seriesVisibility().end() && visible->second != 0;
        m_seriesView.emplace(key, std::move(s));
    }
    return m_seriesView;
}

} // namespace clientframework
