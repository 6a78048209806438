#pragma once

// The view over the whole PTZ direction disc: it shows the disc's blurred
// shadow crescents and hands the mouse events of its viewport to the disc,
// which hit-tests them against its sections.

#include <QtWidgets/QGraphicsView>

class CPTZGraphicsView final : public QGraphicsView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPTZGraphicsView)

public:
    CPTZGraphicsView(QGraphicsScene* scene, QWidget* parent);
    ~CPTZGraphicsView() override = default;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
