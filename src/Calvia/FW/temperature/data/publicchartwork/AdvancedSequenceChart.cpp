/*
 * Holds one chart and one data model and links them: a chart that is also a CharObserver is
 * attached to the model and told of its changes. Data calls go to the model alone and do nothing
 * while there is none. setChartConfig passes on the model held at that moment, so setDataModel
 * comes first. Every path that replaces the chart goes through dropChart.
 */
#include "src/Calvia/FW/temperature/data/publicchartwork/AdvancedSequenceChart.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>

#include "src/Calvia/FW/temperature/data/publicchartwork/BrokenLineChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/ControlledCharts.h"

namespace publicchartwork {

AdvancedSequenceChart::AdvancedSequenceChart(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AdvancedSequenceChart"));
    resize(400, 300);
    setMinimumSize(115, 20);
    setWindowTitle(QCoreApplication::translate("AdvancedSequenceChart", "AdvancedSequenceChart"));
}

AdvancedSequenceChart::~AdvancedSequenceChart()
{
    // The chart goes first because dropChart still uses the model to detach it.
    dropChart();
    delete m_pModel;
}

void AdvancedSequenceChart::setDataModel(SourceDataModel* model)
{
    if (model == m_pModel)
        return;
    // A chart of the old model must not be told about it any more.
    if (m_pModel && m_pChart)
        if (auto* observer = dynamic_cast<CharObserver*>(m_pChart))
            m_pModel->detachObserver(observer);
    m_pModel = model;
}

void AdvancedSequenceChart::dropChart()
{
    if (!m_pChart)
        return;
    // Detached before it is deleted, so that no notification reaches it.
    if (m_pModel)
        if (auto* observer = dynamic_cast<CharObserver*>(m_pChart))
            m_pModel->detachObserver(observer);
    delete m_pChart;
    m_pChart = nullptr;
}

void AdvancedSequenceChart::setChartConfig(const ChartConfig& config)
{
    dropChart();
    switch (config.chartKind) {
    case 0:
        m_pChart = new SequenceChartM();
        break;
    case 1: {
        auto* chart = new BrokenLineChart(this);
        // The mode must be set before the timer is started: a new chart is in mode 2, where
        // startUpdateTimer does nothing.
        chart->setUpdateMode(config.updateMode);
        chart->startUpdateTimer(static_cast<int>(config.updateInterval));
        // Qt accepts no second layout on a widget that has one, so the layout of an earlier
        // configuration is removed; on the first call this deletes null, which has no effect.
        delete layout();
        auto* box = new QHBoxLayout(this);
        box->addWidget(chart);
        chart->setXTitle(QString::fromStdString(config.xTitle));
        chart->setYTitle(QString::fromStdString(config.yTitle));
        chart->setUnit(QString::fromStdString(config.unit));
        m_pChart = chart;
        break;
    }
    case 2:
        m_pChart = new BrokenLineChart(nullptr);
        break;
    default:
        m_pChart = new SequenceChartM();
        // Stays set through later configurations until takeFallbackFlag reads it.
        m_iFallback = 1;
        break;
    }
    m_pChart->setDataModel(m_pModel);
    // AbstractChart is no CharObserver itself, so this casts across to another base of the
    // concrete chart and gives null for a chart that does not observe.
    if (m_pModel)
        if (auto* observer = dynamic_cast<CharObserver*>(m_pChart))
            m_pModel->attachObserver(observer);
}

void AdvancedSequenceChart::clearData()
{
    if (m_pModel)
        m_pModel->clear();
}

void AdvancedSequenceChart::appendData(long long timeMs, const std::map<std::string, double>& values)
{
    if (m_pModel)
        m_pModel->appendData(timeMs, values);
}

void AdvancedSequenceChart::removeSeries(const std::string& key)
{
    if (m_pModel)
        m_pModel->removeSeries(key);
}

void AdvancedSequenceChart::setSeriesTimeRange(const std::string& key, const SeriesTimeRange& range)
{
    if (m_pModel)
        m_pModel->setSeriesTimeRange(key, range);
}

void AdvancedSequenceChart::updateChart()
{
    // Only schedules a Qt repaint of the widget; drawChart is not called.
    if (m_pChart)
        m_pChart->update();
}

int AdvancedSequenceChart::takeFallbackFlag()
{
    const int flag = m_iFallback;
    m_iFallback = 0;
    return flag;
}

// Unlike setChartConfig, this neither passes on the model nor attaches the chart as observer, so
// the chart draws nothing until its own setDataModel is called.
BrokenLineChart* AdvancedSequenceChart::createBrokenLineChart()
{
    dropChart();
    auto* chart = new BrokenLineChart(nullptr);
    m_pChart = chart;
    return chart;
}

SequenceChartM* AdvancedSequenceChart::createSequenceChartM()
{
    dropChart();
    auto* chart = new SequenceChartM();
    m_pChart = chart;
    return chart;
}

} // namespace publicchartwork
