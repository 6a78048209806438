#pragma once

// The tab bar of a frame: the tab list and the current tab, the layout of
// the tabs in one row or column with the tabs that do not fit offered by an
// overflow menu, reordering by dragging a tab along the bar, taking a tab
// dropped in from another bar and letting a tab be dragged out. The scene
// opens and closes nothing itself; it reports by signals.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QGraphicsScene>

class QMimeData;

namespace Glimmet {
class CMenu;
}

namespace clientframework {

class CPanelTabItem;
class CPanelTabBarBackgroundItem;
class CPanelTArrowItem;

class CPanelTabScene final : public QGraphicsScene {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelTabScene)

public:
    CPanelTabScene(QObject* parent, bool dragOutEnabled);
    ~CPanelTabScene() override;

    int insertTab(int index, const QIcon& icon, const QString& text, const QVariant& data, const QIcon& activeIcon,
                  bool fixed);
    int insertTab(int index, const QIcon& icon, const QString& text);
    int insertTab(int index, const QString& text);
    int addTab(const QIcon& icon, const QString& text);
    int addTab(const QString& text);
    void removeTab(int index);
    void setCurrentIndex(int index, bool bReSize);
    void activateTab(int index);
    void resetCurrentIndex() { m_iCurrentIndex = -1; }
    void clearSelection();
    void setTabFixed(int index, bool fixed);
    void setTabClosable(int index, bool closable);
    void setTabToolTip(int index, const QString& toolTip);
    QString tabToolTip(int index) const;
    void setTabData(int index, const QVariant& data);
    QVariant tabData(int index) const;
    QIcon tabIcon(int index) const;
    QString tabText(int index) const;
    QVariant dragData() const { return m_varDragData; }
    CPanelTabItem* dropItem() const { return m_pDropItem; }
    void relayout();

    int count() const { return m_listItems.size(); }
    int currentIndex() const { return m_iCurrentIndex; }
    int orientation() const { return m_iOrientation; }
    CPanelTabItem* tabItem(int index) const;
    CPanelTabBarBackgroundItem* backgroundItem() const { return m_pBackgroundItem; }
    CPanelTArrowItem* arrowItem() const { return m_pArrowItem; }
    Glimmet::CMenu* menu() const { return m_pMenu; }
    const QList<int>& visibleOrder() const { return m_listVisibleOrder; }

    // Set by the hosting frame right after construction, and by the view's
    // properties.
    int m_iVisibleCount = -1;
    bool m_bMovable = true;
    int m_iOrientation = 0;
    int m_iTabStyle = 0;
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

signals:
    void signalUpdateMouse();
    void SignalCurrentChanged(int iIndex, bool bReSize = false);
    void SignalCurrentChangedHandleLater(int iIndex, bool bReSize = false);
    void SignalTabDuplicateSelected(int iIndex);
    void SignalBeginDrag(int iIndex);
    void SignalDragLeaveTabBar();
    void SignalDragOutTabBar();
    void SignalTabAboutToClose(int iIndex);
    void SignalTabMoved(int iFrom, int iTo);
    void SignalTabDragAdded(int iIndex);
    void signalSnapPicture();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    bool event(QEvent* event) override;

private slots:
    void OnItemSelected();
    void OnTabItemClosed();
    void OnDragDropItem(int iDragItemIndex, bool bPutFront);
    void OnDragEnterHideItem();
    void OnDropAtHideItem();
    void OnArrowClicked();
    void OnMenuItemClicked();
    void OnSceneRectChanged(QRectF rectScene);

private:
    void horizontalLayout();
    void verticalLayout();
    void layoutOfOrientation();
    // The menu entry of tab `index`, showing `icon` (rendered at the menu's
    // icon size when `atMenuSize`).
    void addMenuEntry(int index, const QIcon& icon, bool atMenuSize);
    // Drops the menu entries beyond the tab count.
    void trimMenu();
    void moveTab(int from, int to);
    void moveCurrentTabBy(int delta);
    int neighbourTab(bool backwards) const;
    bool isDroppedTabDuplicate() const;
    void insertDroppedTab();
    void showLastVisibleDropIndicator(bool show);
    // Starts a drag out of the bar when the gesture asks for one; true when
    // the mouse event is handled by that.
    bool tryDragOut(QGraphicsSceneMouseEvent* event);
    QMimeData* buildPayload(int index) const;

    QRectF m_rectScene;
    QList<CPanelTabItem*> m_listItems;
    QList<int> m_listVisibleOrder;
    CPanelTabItem* m_pDropItem = nullptr;
    int m_iCurrentIndex = -1;
    int m_iFixedCount = 0;
    bool m_bDragOut = false;
    bool m_bPressed = false;
    bool m_bMoving = false;
    bool m_bDropAdded = false;
    CPanelTabBarBackgroundItem* m_pBackgroundItem = nullptr;
    CPanelTArrowItem* m_pArrowItem = nullptr;
    Glimmet::CMenu* m_pMenu = nullptr;
    QPixmap m_pmDrag;
    QVariant m_varDragData;
    bool m_bDragOutEnabled = false;
    // The fixed background of the selected tab, read once.
    QPixmap m_pmSelectedTab;
    // Which icon each menu entry was last given, so that a layout leaves an
    // entry's icon alone when its tab shows the same one.
    struct MenuIcon {
        QPointer<QAction> action;
        qint64 key = 0;
        bool atMenuSize = false;
    };
    QVector<MenuIcon> m_menuIcons;
};

} // namespace clientframework
