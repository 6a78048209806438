/*
 * Builds two chart widgets that other code drives through the AbstractChart interface.
 * SequenceChartM fills itself with a line chart and a control chart, then passes every drawing
 * request and data model on to its children in the order they were added. The list owns the
 * children through shared pointers.
 */
#include "src/Calvia/FW/temperature/data/publicchartwork/ControlledCharts.h"

#include <QtCore/QCoreApplication>

#include "src/Calvia/FW/temperature/data/publicchartwork/BrokenLineChart.h"

namespace publicchartwork {

BrokenLineControlChart::BrokenLineControlChart(QWidget* parent)
    : AbstractChart(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BrokenLineControlChart"));
    resize(987, 158);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(100, 20);
    setWindowTitle(QCoreApplication::translate("BrokenLineControlChart", "BrokenLineControlChart"));
}

BrokenLineControlChart::~BrokenLineControlChart() = default;

SequenceChartM::SequenceChartM()
    : AbstractChart(nullptr)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SequenceChartM"));
    resize(987, 158);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(100, 15);
    setMaximumSize(16777215, 16777215);
    setWindowTitle(QCoreApplication::translate("SequenceChartM", "SequenceChartM"));
    addChart(new BrokenLineChart(nullptr));
    addChart(new BrokenLineControlChart(nullptr));
}

SequenceChartM::~SequenceChartM()
{
    // The children go while this widget is still whole. One that Qt had parented here leaves its
    // parent as it dies, so the base destructor won't delete it again.
    m_children.clear();
}

void SequenceChartM::addChart(AbstractChart* chart)
{
    // Takes ownership, so a chart must not be added twice: two separate owners would each delete
    // it.
    m_children.push_back(std::shared_ptr<AbstractChart>(chart));
}

void SequenceChartM::removeChart(AbstractChart* chart)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (it->get() == chart) {
            m_children.erase(it);
            return;
        }
}

void SequenceChartM::drawChart()
{
    for (const auto& child : m_children)
        child->drawChart();
}

void SequenceChartM::setDataModel(SourceDataModel* model)
{
    for (const auto& child : m_children)
        child->setDataModel(model);
}

} // namespace publicchartwork
