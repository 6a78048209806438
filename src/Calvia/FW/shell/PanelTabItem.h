#pragma once

// One tab of a frame's tab bar: draws itself from the pictures the bar's
// layout hands it and reports presses, close requests and drops of a tab
// dragged onto it.

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsObject>

namespace clientframework {

class CPanelTabItem final : public QGraphicsObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelTabItem)

public:
    CPanelTabItem(const QIcon& icon, const QString& text, const QIcon& activeIcon, QGraphicsItem* parent = nullptr);
    ~CPanelTabItem() override = default;

    // The face of the tab's text: `font` at 14 pixels, bold when selected
    // or hovered.
    static QFont textFont(QFont font, bool highlighted);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Hides QGraphicsItem's selection on purpose: the bar keeps its own
    // selection, the scene's item selection is not used.
    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    void setClosable(bool closable) { m_bClosable = closable; }
    bool isClosable() const { return m_bClosable; }
    void showDropIndicator(bool show);
    bool isDropIndicatorShown() const { return m_bDropIndicator; }
    bool isDropFront() const { return m_bDropFront; }

    QIcon icon() const { return m_icon; }
    QIcon activeIcon() const { return m_iconActive; }
    QString text() const { return m_strText; }
    QString tabToolTip() const { return m_strToolTip; }
    void setTabToolTip(const QString& toolTip) { m_strToolTip = toolTip; }
    bool isFixed() const { return m_bFixed; }
    void setFixed(bool fixed) { m_bFixed = fixed; }

    // Written by the bar's layouts.
    void setSelBackground(const QPixmap& pm) { m_pmSelBg = pm; }
    void setNormalBackground(const QPixmap& pm) { m_pmNormalBg = pm; }
    QPixmap normalBackground() const { return m_pmNormalBg; }
    void setClosePixmaps(const QPixmap& close, const QPixmap& closeHover);
    void setTabLine(const QPixmap& pm) { m_pmTabLine = pm; }
    void setTextColor(const QColor& color) { m_colorText = color; }
    void setLayoutDirection(int direction) { m_iLayoutDirection = direction; }
    int layoutDirection() const { return m_iLayoutDirection; }

    // The close button's rectangle of the last paint, in item coordinates.
    QRectF closeRect() const { return m_rectClose; }

signals:
    void SignalItemSelected();
    void SignalCloseTabItem();
    void SignalDragDropItem(int iDragItemIndex, bool bPutFront);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    // 0 horizontal, 1 vertical; -1 outside a tab bar's scene.
    int sceneOrientation() const;
    // The close rectangle of the current geometry and direction, as paint
    // computes it; a press before the first paint uses it too.
    QRectF computeCloseRect() const;

    QString m_strText;
    QString m_strToolTip;
    QIcon m_icon;
    QIcon m_iconActive;
    bool m_bSelected = false;
    bool m_bHovered = false;
    bool m_bDropIndicator = false;
    bool m_bDropFront = false;
    bool m_bCloseHovered = false;
    bool m_bFixed = false;
    QRectF m_rectClose;
    QPixmap m_pmSelBg;
    QPixmap m_pmNormalBg;
    QPixmap m_pmClose;
    QPixmap m_pmCloseHover;
    bool m_bClosable = true;
    QPixmap m_pmTabLine;
    QColor m_colorText;
    int m_iLayoutDirection = 0;
    QString m_strNorTxtColor;
    QString m_strHovTxtColor;
    QString m_strSelBorderColor = QStringLiteral("#F5252C");
    // The text's width in the scene font it was measured with (-1: not yet).
    mutable QFont m_cachedFont;
    mutable qreal m_dTextWidth = -1;
};

} // namespace clientframework
