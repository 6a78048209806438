#pragma once

// Two further members of the chart family: a leaf that carries the kit's
// view-port control and a model pointer but draws nothing, and a composite
// that owns child charts and forwards drawing and the model to them.

#include <list>
#include <memory>

#include "platform/ChartDirector/ViewPortManager.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AbstractChart.h"

namespace publicchartwork {

class BrokenLineControlChart : public AbstractChart, public Chart::ViewPortControlBase {
    Q_OBJECT

public:
    explicit BrokenLineControlChart(QWidget* parent = nullptr);
    ~BrokenLineControlChart() override;

    void addChart(AbstractChart*) override {}
    void removeChart(AbstractChart*) override {}
    void drawChart() override {}
    void setDataModel(SourceDataModel* model) override { m_pModel = model; }
    SourceDataModel* dataModel() const { return m_pModel; }

private:
    SourceDataModel* m_pModel = nullptr;
};

class SequenceChartM : public AbstractChart {
    Q_OBJECT

public:
    SequenceChartM();
    ~SequenceChartM() override;

    void addChart(AbstractChart* chart) override;
    void removeChart(AbstractChart* chart) override;
    void drawChart() override;
    void setDataModel(SourceDataModel* model) override;
    const std::list<std::shared_ptr<AbstractChart>>& children() const { return m_children; }

private:
    std::list<std::shared_ptr<AbstractChart>> m_children;
};

} // namespace publicchartwork
