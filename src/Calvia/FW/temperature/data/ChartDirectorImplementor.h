/*
 * Declares two labels that each add a ChartDirector view-port base to QLabel. Most settings of the
 * viewer are only stored and take effect with the next mouse event or drawing. The two classes
 * work in a loop: the control calls the viewer's refreshViewPort and wheelZoom, and the viewer
 * answers with viewPortChanged, on which the control redraws. Both keep plain pointers to charts
 * they do not own, so a shown chart must live until another one or null is shown.
 */
#pragma once

// The chart viewer and its overview bar. The viewer shows a rendered chart,
// owns the view port and turns the mouse into drags, zooms, hot-spot
// tooltips and signals the chart widgets draw track lines from; moves are
// coalesced and the renders one move asks for are merged into one. The
// control shows a small overview chart with the view-port frame over it and
// moves the bound viewer's view port.

#include <functional>
#include <memory>

#include <QtCore/QElapsedTimer>
#include <QtGui/QColor>
#include <QtWidgets/QLabel>

#include "platform/ChartDirector/ViewPortManager.h"

class QMouseEvent;
class QWheelEvent;

namespace clientframework {

// QLabel has to stay the first base, since Qt's meta-object compiler expects the QObject class
// there.
class ChartDirectorImplementor : public QLabel, public Chart::ViewPortManager {
    Q_OBJECT

public:
    explicit ChartDirectorImplementor(QWidget* parent = nullptr);
    ~ChartDirectorImplementor() override;

    // The chart is not owned; its owner deletes it after showing another.
    virtual void showChart(Chart::XYChart* chart);
    virtual Chart::XYChart* shownChart() const { return m_pChart; }
    // Call it after showChart, which drops the current map. Null or an empty string leaves the
    // chart without hot spots.
    virtual void setHotSpotMap(const char* imageMap);
    virtual Chart::ImageMapHandler* hotSpotTester() const { return m_pHotSpots.get(); }
    // Shown when the mouse moves to a place without a hot spot.
    virtual void setPlainToolTip(const QString& tip) { m_plainToolTip = tip; }
    virtual void setBoxEdgeWidth(int w) { m_iBoxEdgeWidth = w; }
    virtual int boxEdgeWidth() const { return m_iBoxEdgeWidth; }
    virtual void setBoxEdgeColor(const QColor& c);
    virtual QColor boxEdgeColor() const { return m_boxEdgeColor; }
    // 0 none, 1 drag to scroll, 3 zoom in, 4 zoom out.
    virtual void setMouseUsage(int usage) { m_iMouseUsage = usage; }
    virtual int mouseUsage() const { return m_iMouseUsage; }
    // 0 horizontal, 1 vertical, any other both.
    virtual void setZoomAxes(int axes) { m_iZoomAxes = axes; }
    virtual int zoomAxes() const { return m_iZoomAxes; }
    virtual void setDragAxes(int axes) { m_iDragAxes = axes; }
    virtual int dragAxes() const { return m_iDragAxes; }
    virtual void setZoomInFactor(double f) { m_dZoomIn = f; }
    virtual double zoomInFactor() const { return m_dZoomIn; }
    virtual void setZoomOutFactor(double f) { m_dZoomOut = f; }
    virtual double zoomOutFactor() const { return m_dZoomOut; }
    // A factor of 1 switches wheel zoom off and lets the wheel event go on to the parent.
    virtual void setWheelZoomFactor(double f) { m_dWheelZoom = f; }
    virtual double wheelZoomFactor() const { return m_dWheelZoom; }
    virtual void setDragThreshold(int px) { m_iDragThreshold = px; }
    virtual int dragThreshold() const { return m_iDragThreshold; }
    // The least time between two viewPortChanged signals; 0 or less turns the hold-off off.
    virtual void setRedrawHoldOff(int ms) { m_iHoldOff = ms; }
    virtual int redrawHoldOff() const { return m_iHoldOff; }
    // Meant to be read in a slot of viewPortChanged: both request flags are cleared as soon as the
    // signal has been served.
    virtual bool chartRedrawRequested() const { return m_bChartRedraw; }
    virtual bool hotSpotRedrawRequested() const { return m_bHotSpotRedraw; }
    virtual bool mouseOverPlotArea() const;
    // True from the first signal of a handled move until its drawing is done.
    virtual bool inMouseMoveHandling() const { return m_bInMouseMove; }
    virtual bool inViewPortChangeHandling() const { return m_bInViewPortChange; }
    virtual bool plotDragActive() const { return m_bDragging; }
    // May return before the signal is sent: during a hold-off the request is only noted.
    virtual void refreshViewPort(bool redrawChart, bool redrawHotSpots);
    virtual void refreshPicture();
    // Returns whether the wheel is used for zooming, not whether the view port changed.
    virtual bool wheelZoom(int x, int y, int delta);
    // Takes "now", "mouseLeavePlotArea" or "mouseLeaveChart"; the two event names may be in any
    // case.
    virtual void clearDynamicLayerOn(const char* event);
    virtual int mouseX() const;
    virtual int mouseY() const;
    virtual int plotMouseX() const;
    virtual int plotMouseY() const;
    virtual void flushHeldMouseMove();
    virtual void chooseCursor();

    // Tests: the clock of move coalescing (milliseconds), and timers that run
    // only when fired by hand.
    void setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // With manual timers a held move waits for flushHeldMouseMove and a hold-off for
    // fireHoldOffForTesting.
    void setManualTimersForTesting(bool manual) { m_bManualTimers = manual; }
    bool holdOffActiveForTesting() const { return m_bHoldOff; }
    bool moveHeldForTesting() const { return m_pHeldMove != nullptr; }
    void fireHoldOffForTesting() { holdOffElapsed(); }
    bool selectionBoxShownForTesting() const;
    QRect selectionBoxForTesting() const { return m_boxRect; }
    int rendersForTesting() const { return m_iRenders; }
    const QString& clearOnEventForTesting() const { return m_clearOn; }
    Qt::CursorShape cursorShapeForTesting() const { return m_cursorShape; }
    // -1 none; else 0 zoom in, 1 zoom out, 2 no zoom, 3 to 5 the drag cursors.
    int customCursorForTesting() const { return m_iCustomCursor; }

signals:
    // Slots rebuild the chart here and pass it to showChart; calling refreshViewPort from them has
    // no effect.
    void viewPortChanged();
    // Not sent for a left release that ends a scroll or belongs to a zoom mode.
    void clicked(QMouseEvent* event);
    // Sent for each move as it arrives, even one that is then held and replaced. mouseMoveChart
    // and mouseMovePlotArea follow only for moves that are handled.
    void mouseMove(QMouseEvent* event);
    // Connecting a slot also makes the viewer accept all wheel events.
    void mouseWheel(QWheelEvent* event);
    void mouseMoveChart(QMouseEvent* event);
    void mouseLeaveChart(QEvent* event);
    void mouseMovePlotArea(QMouseEvent* event);
    void mouseLeavePlotArea(QEvent* event);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void render();
    void handleMove(QMouseEvent* event);
    void dragStep(QMouseEvent* event);
    bool beyondThreshold(int axes, int x, int y) const;
    void showBox(int x, int y, int w, int h);
    void hideBox();
    void clearOnEvent(const QString& e);
    void holdOffElapsed();
    qint64 now() const;

    Chart::XYChart* m_pChart = nullptr;
    std::unique_ptr<Chart::ImageMapHandler> m_pHotSpots;
    QString m_plainToolTip;
    QColor m_boxEdgeColor { 0, 0, 0, 255 };
    int m_iBoxEdgeWidth = 2;
    int m_iMouseUsage = 0;
    int m_iZoomAxes = 0;
    int m_iDragAxes = 0;
    double m_dZoomIn = 2;
    double m_dZoomOut = 0.5;
    double m_dWheelZoom = 1;
    int m_iDragThreshold = 5;
    int m_iHoldOff = 20;
    bool m_bChartRedraw = false;
    bool m_bHotSpotRedraw = false;
    // -1 not looked up yet, 0 none, otherwise the hot spot under the mouse.
    int m_iCurrentHotSpot = -1;
    bool m_bClickable = false;
    bool m_bOnPlotArea = false;
    // Set by a left press in the plot area while a mouse usage is chosen; m_bDragScrolled follows
    // only when the threshold is passed in scroll mode.
    bool m_bDragging = false;
    bool m_bDragScrolled = false;
    bool m_bMouseInWidget = false;
    bool m_bInMouseMove = false;
    int m_iPressX = 0;
    int m_iPressY = 0;
    // Left, right, top, bottom; all null until the first selection box is shown.
    QLabel* m_box[4] = { nullptr, nullptr, nullptr, nullptr };
    QRect m_boxRect;
    bool m_bHoldOff = false;
    // 0 when no timer runs, as for m_iMouseTimer.
    int m_iHoldOffTimer = 0;
    bool m_bInViewPortChange = false;
    int m_iRenderState = 0; // 0 at once, 1 in a move, 2 due at the move's end
    qint64 m_lastMoveClock = 0;
    std::unique_ptr<QMouseEvent> m_pHeldMove;
    int m_iMouseTimer = 0;
    // -1 until the first move has been handled; mouseX and mouseY then give the far edges of the
    // plot area.
    int m_iMouseX = -1;
    int m_iMouseY = -1;
    int m_iInExtendedPlotArea = 0;
    // In lower case; empty when no clear is pending.
    QString m_clearOn;

    // Empty outside tests, where m_elapsed gives the time.
    std::function<qint64()> m_clock;
    QElapsedTimer m_elapsed;
    bool m_bManualTimers = false;
    int m_iRenders = 0;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;
    int m_iCustomCursor = -1;
};

class ChartDirectorControlImplementor : public QLabel, public Chart::ViewPortControlBase {
    Q_OBJECT

public:
    explicit ChartDirectorControlImplementor(QWidget* parent = nullptr);
    ~ChartDirectorControlImplementor() override;

    virtual void showChart(Chart::XYChart* chart);
    virtual Chart::XYChart* shownChart() const { return m_pChart; }
    virtual void bindViewer(ChartDirectorImplementor* viewer);
    virtual ChartDirectorImplementor* boundViewer() const { return m_pViewer; }
    virtual void refreshPicture();

public slots:
    void onViewPortChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Makes the picture without painting the frame again; refreshPicture does both.
    void pictureStep();
    void syncAxes();
    void afterMouse(bool move);

    ChartDirectorImplementor* m_pViewer = nullptr;
    Chart::XYChart* m_pChart = nullptr;
    // The last left press in widget pixels, from which a move's drag distance is measured.
    int m_iPressX = 0;
    int m_iPressY = 0;
};

} // namespace clientframework
