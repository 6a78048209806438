#pragma once

// The view of a frame's tab bar. Its pictures and text colour are
// properties written by the application style sheet; each is kept here and
// handed to the scene. Resizing the view lays the bar out again.

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsView>

namespace clientframework {

class CPanelTabScene;

class CPanelTabView final : public QGraphicsView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelTabView)
    Q_PROPERTY(QPixmap m_pmBackground READ background WRITE setBackground)
    Q_PROPERTY(QPixmap m_pmArrow READ arrow WRITE setArrow)
    Q_PROPERTY(QPixmap m_pmSelArrowItem READ selArrowItem WRITE setSelArrowItem)
    Q_PROPERTY(QPixmap m_pmHoverArrowItem READ hoverArrowItem WRITE setHoverArrowItem)
    Q_PROPERTY(QPixmap m_pmUnSelArrowItem READ unSelArrowItem WRITE setUnSelArrowItem)
    Q_PROPERTY(QPixmap m_pmSel READ sel WRITE setSel)
    Q_PROPERTY(QPixmap m_pmUnSel READ unSel WRITE setUnSel)
    Q_PROPERTY(QPixmap m_pmTabLine READ tabLine WRITE setTabLine)
    Q_PROPERTY(QColor m_colorTabText READ tabTextColor WRITE setTabTextColor)

public:
    CPanelTabView(QGraphicsScene* scene, QWidget* parent);
    ~CPanelTabView() override = default;

    void setCloseIcon(const QPixmap& pm);
    void setCloseHoverIcon(const QPixmap& pm);

    QPixmap background() const { return m_pmBackground; }
    void setBackground(const QPixmap& pm);
    QPixmap arrow() const { return m_pmArrow; }
    void setArrow(const QPixmap& pm);
    QPixmap selArrowItem() const { return m_pmSelArrowItem; }
    void setSelArrowItem(const QPixmap& pm);
    QPixmap hoverArrowItem() const { return m_pmHoverArrowItem; }
    void setHoverArrowItem(const QPixmap& pm);
    QPixmap unSelArrowItem() const { return m_pmUnSelArrowItem; }
    void setUnSelArrowItem(const QPixmap& pm);
    QPixmap sel() const { return m_pmSel; }
    void setSel(const QPixmap& pm);
    QPixmap unSel() const { return m_pmUnSel; }
    void setUnSel(const QPixmap& pm);
    QPixmap tabLine() const { return m_pmTabLine; }
    void setTabLine(const QPixmap& pm);
    QColor tabTextColor() const { return m_colorTabText; }
    void setTabTextColor(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isVertical() const;
    // The tab-bar scene, or null when the view shows another scene.
    CPanelTabScene* tabScene() const;

    QGraphicsScene* m_pScene = nullptr;
    QPixmap m_pmBackground;
    QPixmap m_pmArrow;
    QPixmap m_pmSelArrowItem;
    QPixmap m_pmHoverArrowItem;
    QPixmap m_pmUnSelArrowItem;
    QPixmap m_pmSel;
    QPixmap m_pmUnSel;
    QPixmap m_pmClose;
    QPixmap m_pmCloseHover;
    QPixmap m_pmTabLine;
    QColor m_colorTabText;
};

} // namespace clientframework
