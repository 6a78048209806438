#pragma once

// The tab bar's overflow arrow: opens the menu of all tabs and keeps track
// of whether a click should open that menu or only close it.

#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsObject>

namespace clientframework {

class CPanelTArrowItem final : public QGraphicsObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelTArrowItem)

public:
    explicit CPanelTArrowItem(QGraphicsItem* parent = nullptr);
    ~CPanelTArrowItem() override = default;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void clearMenuRequested() { m_bMenuRequested = false; }
    void setPixmaps(const QPixmap& arrow, const QPixmap& sel, const QPixmap& hover, const QPixmap& unSel);

signals:
    void SignalArrowClicked();

public slots:
    void OnMenuHide();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool m_bPressed = false;
    bool m_bOpen = false;
    bool m_bMenuRequested = false;
    bool m_bMenuHidden = false;
    bool m_bHovered = false;
    QPixmap m_pmArrow;
    QPixmap m_pmSel;
    QPixmap m_pmHover;
    QPixmap m_pmUnSel;
};

} // namespace clientframework
