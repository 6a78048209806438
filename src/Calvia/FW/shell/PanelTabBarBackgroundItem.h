#pragma once

// The strip under all tabs of a tab bar: draws nothing and takes drops of a
// tab behind the last visible tab.

#include <QtWidgets/QGraphicsObject>

namespace clientframework {

class CPanelTabBarBackgroundItem final : public QGraphicsObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelTabBarBackgroundItem)

public:
    CPanelTabBarBackgroundItem(qreal width, qreal height, QGraphicsItem* parent = nullptr);
    ~CPanelTabBarBackgroundItem() override = default;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setWidth(qreal width);
    qreal width() const { return m_dWidth; }

signals:
    void SignalDragEnter();
    void SignalDrop(int iDragItemIndex);

protected:
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    qreal m_dWidth = 0;
    qreal m_dHeight = 0;
};

} // namespace clientframework
