#pragma once

// The broken-line chart of the real-time curves: the shown series of the
// data model over time in the chart viewer, the 24-pixel overview bar below
// it, an update timer that moves a 600-second window along live data, and
// the track line with its value box.

#include <QtCore/QString>
#include <QtCore/QTimer>

#include "platform/ChartDirector/ViewPortManager.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/AbstractChart.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/CurveChartDrawing.h"

class QMouseEvent;

namespace clientframework {
class ChartDirectorImplementor;
class ChartDirectorControlImplementor;
} // namespace clientframework

namespace publicchartwork {

class BrokenLineChart : public AbstractChart, public Chart::ViewPortManager, public CharObserver {
    Q_OBJECT

public:
    // The span the timer keeps in view, in seconds.
    static constexpr double kWindowSeconds = 600;

    explicit BrokenLineChart(QWidget* parent = nullptr);
    ~BrokenLineChart() override;

    void addChart(AbstractChart*) override {}
    void removeChart(AbstractChart*) override {}
    void drawChart() override;
    void setDataModel(SourceDataModel* model) override { m_pModel = model; }
    void setUpdateMode(int mode) override;
    void startUpdateTimer(int ms) override;
    virtual void drawOverview();
    virtual void setLineWidth(int w) { m_iLineWidth = w; }
    virtual void updateFullRange();
    void onModelChanged() override;

    void setXTitle(const QString& t) { m_xTitle = t; }
    void setYTitle(const QString& t) { m_yTitle = t; }
    void setUnit(const QString& t) { m_unit = t; }

    // The series drawn: shown keys of the model in key order.
    std::vector<DrawnSeries> shownSeries() const;
    // Whether a key is shown by the model's rule map.
    static bool isShown(SourceDataModel* model, const std::string& key);

    clientframework::ChartDirectorImplementor* viewer() const { return m_pViewer; }
    clientframework::ChartDirectorControlImplementor* controlBar() const { return m_pControl; }
    SourceDataModel* dataModel() const { return m_pModel; }
    QTimer* updateTimer() const { return m_pTimer; }
    int updateMode() const { return m_iUpdateMode; }
    int lineWidth() const { return m_iLineWidth; }
    const QString& xTitle() const { return m_xTitle; }
    const QString& yTitle() const { return m_yTitle; }
    const QString& unit() const { return m_unit; }
    bool mouseOnPlot() const { return m_bMouseOnPlot; }

public slots:
    void onViewPortChanged();
    void onMouseMovePlotArea(QMouseEvent* event);
    void onMouseLeavePlotArea(QEvent* event);
    void onChartUpdateTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawTrackLine(Chart::XYChart* chart, int mouseX, int mouseY);
    void setRange(double lo, double hi, bool shortData);

    clientframework::ChartDirectorImplementor* m_pViewer = nullptr;
    clientframework::ChartDirectorControlImplementor* m_pControl = nullptr;
    int m_iLineWidth = 2;
    SourceDataModel* m_pModel = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bMouseOnPlot = false;
    int m_iUpdateMode = 2;
    QString m_xTitle;
    QString m_yTitle;
    QString m_unit;
};

} // namespace publicchartwork
