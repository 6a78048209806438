#pragma once

// The chart family of the real-time curves: the widget interface the chart
// factory drives, and the observer interface the series model tells.

#include <QtWidgets/QLabel>

namespace publicchartwork {

class SourceDataModel;

class AbstractChart : public QLabel {
    Q_OBJECT

public:
    explicit AbstractChart(QWidget* parent = nullptr)
        : QLabel(parent)
    {
    }

    virtual void addChart(AbstractChart* chart) = 0;
    virtual void removeChart(AbstractChart* chart) = 0;
    virtual void drawChart() = 0;
    virtual void setDataModel(SourceDataModel* model) = 0;
    virtual void setUpdateMode(int) {}
    virtual void startUpdateTimer(int) {}
};

class CharObserver {
public:
    virtual ~CharObserver() = default;
    virtual void onModelChanged() = 0;
};

} // namespace publicchartwork
