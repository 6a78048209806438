/*
 * Gives the base chart its buffer sizes, default geometry and title, and passes on samples stamped
 * in whole seconds.
 */
#include "src/Calvia/FW/temperature/data/SequenceChart.h"

#include <QtCore/QCoreApplication>

#include "platform/ChartDirector/ChartDirector.h"

namespace clientframework {

SequenceChart::SequenceChart(QWidget* parent)
    : TimeSequenceChartBase(parent, kCapacity, kDropCount, false)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SequenceChart"));
    resize(987, 158);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMinimumSize(100, 15);
    setMaximumSize(16777215, 16777215);
    setWindowTitle(QCoreApplication::translate("SequenceChart", "SequenceChart"));
    initialise();
}

void SequenceChart::appendData(int seconds, const std::map<std::string, double>& values)
{
    // ChartDirector counts chart time from year 1, not 1970, so the seconds are converted first.
    // All keys of the map share this one time.
    appendAt(CChart_chartTime2(seconds), values);
}

} // namespace clientframework
