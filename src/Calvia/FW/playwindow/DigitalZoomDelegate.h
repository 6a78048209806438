#pragma once

#include <QMutex>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include "src/Calvia/FW/playwindow/DrawDelegate.h"

class QWheelEvent;

namespace OrvoPlayWindow {

// Digital zoom over a display window: a drag from upper left to lower right
// shows only that part of the picture, the wheel zooms around the pointer,
// a drag the other way returns to the whole picture. Regions are fractions
// of the whole picture; (-1, -1) corners mean the whole picture. The event
// handling runs on the GUI thread, Draw on the library's drawing thread;
// the surface and drag rectangles are shared under the mutex.
class CDigitalZoomDelegate final : public CAbstractDrawDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDigitalZoomDelegate)

public:
    explicit CDigitalZoomDelegate(QObject* parent = nullptr);
    ~CDigitalZoomDelegate() override = default;

    int GetDrawType() override;
    bool Start(QWidget* widget) override;
    void Stop() override;
    bool IsStarted() override;
    void AfterStart() override;
    void Reset() override;
    void Draw(long port, HDC dc) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SignalDigitalZoomChanged(bool bOpened);
    void SignalDigitalZoomRegion(float fLefPer, float fTopPer, float fRightPer, float fBottomPer);

private:
    void OnMove(const QPointF& pos);
    void OnRelease(const QPointF& pos);
    void OnWheel(const QWheelEvent& wheel);
    // Accepts the region when it shows more than 32 pixels each way, else
    // returns to the saved one.
    void AcceptOrRestore();
    // The drag rectangle in surface pixels; false without one (mutex held).
    bool DragCorners(QPoint& topLeft, QPoint& bottomRight) const;

    QPointer<QWidget> m_pWidget;
    QPointF m_regionTopLeft;
    QPointF m_regionBottomRight;
    QPointF m_savedTopLeft;
    QPointF m_savedBottomRight;
    bool m_bDragging = false;
    QPointF m_pressPos;
    QRect m_surface;
    mutable QMutex m_mutex;
    QPointF m_dragStart;
    QPointF m_dragEnd;
};

} // namespace OrvoPlayWindow
