/*
 * Keeps the tabs of one bar in m_listItems, shows as many from the front as fit and offers the
 * full list in the arrow's menu. A change to the list is followed by a layout, which sets
 * m_iVisibleCount, and then by setCurrentIndex, which relies on that count. Dragging along the bar
 * reorders m_listVisibleOrder alone; the release carries the order over to the list. A tab dragged
 * out travels as mime data, from which the receiving scene builds m_pDropItem on entry and inserts
 * a tab on the drop.
 */
#include "src/Calvia/FW/shell/PanelTabScene.h"

#include <QtCore/QMimeData>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtWidgets/QAction>
#include <QtWidgets/QGraphicsSceneDragDropEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsSceneWheelEvent>
#include <QtWidgets/QGraphicsView>

#include "platform/Glimmet/Menu.h"
#include "src/Calvia/FW/shell/PanelTArrowItem.h"
#include "src/Calvia/FW/shell/PanelTabBarBackgroundItem.h"
#include "src/Calvia/FW/shell/PanelTabItem.h"
#include "src/Calvia/FW/shell/ShellResources.h"

namespace clientframework {

namespace {

constexpr qreal kBackgroundHeight = 39;
// Room kept free at the end of the bar for the overflow arrow (17) and the
// margins around it.
constexpr int kArrowRoom = 17;
constexpr int kEndMargin = 15;
constexpr int kArrowMargin = 5;
constexpr int kMenuIconSize = 16;
// Lifts the dragged tab over its neighbours, which the layouts put at 0.
constexpr qreal kDraggedZ = 65535;
// How much further the dragged tab is held from the far end while the arrow
// shows.
constexpr int kArrowBand = 22;
// The menu opens below the arrow of a horizontal bar, a little raised.
constexpr int kMenuOffsetX = 2;
constexpr int kMenuOffsetY = 41;
constexpr int kMenuRaise = 10;

const char* const kSelectedTabPicture = ":/Control/Panel/Images/ControlPanel/ic_TabItem_sel.png";

} // namespace

CPanelTabScene::CPanelTabScene(QObject* parent, bool dragOutEnabled)
    : QGraphicsScene(parent), m_bDragOutEnabled(dragOutEnabled)
{
    initShellResources();
    m_pBackgroundItem = new CPanelTabBarBackgroundItem(m_rectScene.width(), kBackgroundHeight);
    addItem(m_pBackgroundItem);
    connect(m_pBackgroundItem, SIGNAL(SignalDragEnter()), this, SLOT(OnDragEnterHideItem()));
    connect(m_pBackgroundItem, SIGNAL(SignalDrop(int)), this, SLOT(OnDropAtHideItem()));
    m_pArrowItem = new CPanelTArrowItem();
    addItem(m_pArrowItem);
    connect(m_pArrowItem, SIGNAL(SignalArrowClicked()), this, SLOT(OnArrowClicked()));
    m_pArrowItem->hide();
    m_pMenu = new Glimmet::CMenu();
    connect(m_pMenu, SIGNAL(aboutToHide()), m_pArrowItem, SLOT(OnMenuHide()));
    m_pmSelectedTab = QPixmap(QString::fromLatin1(kSelectedTabPicture));
    // An explicit rectangle stops the scene from growing its own to fit the items. It is set
    // before the connection below, so this first change does not reach OnSceneRectChanged.
    setSceneRect(0, 0, 1, 1);
    connect(this, SIGNAL(sceneRectChanged(const QRectF&)), this, SLOT(OnSceneRectChanged(const QRectF&)));
}

// The menu has no parent and the drop item is not part of the scene, so both are deleted here; the
// base class deletes the items that were added to the scene.
CPanelTabScene::~CPanelTabScene()
{
    delete m_pMenu;
    delete m_pDropItem;
}

CPanelTabItem* CPanelTabScene::tabItem(int index) const
{
    return index >= 0 && index < m_listItems.size() ? m_listItems.at(index) : nullptr;
}

// Creates the tab in the form m_iTabStyle asks for: 0 takes icon and text, 1 the icon alone, 2 the
// text alone. With another style nothing is added and the result is -1.
int CPanelTabScene::insertTab(int index, const QIcon& icon, const QString& text, const QVariant& data,
                              const QIcon& activeIcon, bool fixed)
{
    CPanelTabItem* item = nullptr;
    switch (m_iTabStyle) {
    case 0:
        item = new CPanelTabItem(icon, text, activeIcon);
        break;
    case 1:
        item = new CPanelTabItem(icon, QString(), QIcon());
        break;
    case 2:
        item = new CPanelTabItem(QIcon(), text, QIcon());
        break;
    default:
        return -1;
    }
    // The item must be in the scene before the layout measures it, because its rectangle is empty
    // outside one.
    addItem(item);
    // Connected by member pointers: a connection by name parses both
    // signatures again for every tab.
    connect(item, &CPanelTabItem::SignalItemSelected, this, &CPanelTabScene::OnItemSelected);
    connect(item, &CPanelTabItem::SignalCloseTabItem, this, &CPanelTabScene::OnTabItemClosed);
    connect(item, &CPanelTabItem::SignalDragDropItem, this, &CPanelTabScene::OnDragDropItem);
    item->setData(Qt::UserRole, data);
    // An index outside the list, such as the -1 of addTab, appends.
    if (index < 0 || index >= m_listItems.size())
        index = m_listItems.size();
    m_listItems.insert(index, item);
    setTabFixed(index, fixed);
    layoutOfOrientation();
    // The current index is not shifted for the new tab. With tab 1 current, inserting at 1 makes
    // the new tab current, which insertDroppedTab relies on.
    setCurrentIndex(m_iCurrentIndex, false);
    // Looked up again, since fixing the tab may have moved it towards the front.
    return m_listItems.indexOf(item);
}

int CPanelTabScene::insertTab(int index, const QIcon& icon, const QString& text)
{
    return insertTab(index, icon, text, QVariant(), QIcon(), false);
}

int CPanelTabScene::insertTab(int index, const QString& text)
{
    return insertTab(index, QIcon(), text);
}

int CPanelTabScene::addTab(const QIcon& icon, const QString& text)
{
    return insertTab(-1, icon, text);
}

int CPanelTabScene::addTab(const QString& text)
{
    return insertTab(-1, QIcon(), text);
}

void CPanelTabScene::removeTab(int index)
{
    CPanelTabItem* item = tabItem(index);
    if (!item)
        return;
    m_listItems.removeAt(index);
    // The fixed tabs are counted from the front, so a removal below the count lowers it.
    if (index < m_iFixedCount)
        --m_iFixedCount;
    delete item;
    layoutOfOrientation();
    setCurrentIndex(m_iCurrentIndex, false);
    // With tab 2 current, removing tab 1 gives 1, which is still the same tab; removing tab 2
    // itself gives 1, the tab before it; removing tab 3 leaves 2. After the last tab is gone
    // setCurrentIndex returns without a signal.
    const int next = index <= m_iCurrentIndex ? qMax(0, m_iCurrentIndex - 1) : m_iCurrentIndex;
    setCurrentIndex(next, false);
}

// Selects one visible tab and reports it, even when the index is unchanged, so it also serves to
// restore the selection after a layout. An index outside the list is ignored. With 3 of 5 tabs
// visible, index 4 becomes 2; to bring a hidden tab into view use activateTab. bReSize is merely
// passed on to the listeners.
void CPanelTabScene::setCurrentIndex(int index, bool bReSize)
{
    if (index < 0 || index >= m_listItems.size())
        return;
    // A hidden tab is never made current here.
    if (m_iVisibleCount > 0 && index >= m_iVisibleCount)
        index = m_iVisibleCount - 1;
    m_iCurrentIndex = index;
    for (int i = 0; i < m_iVisibleCount && i < m_listItems.size(); ++i)
        m_listItems.at(i)->setSelected(i == index);
    emit SignalCurrentChanged(index, bReSize);
    // Runs once control is back in the event loop and reads m_iCurrentIndex only then, so after
    // several quick changes it reports the latest index. With this as context, the call is dropped
    // if the scene is destroyed first.
    QTimer::singleShot(0, this, [this, bReSize]() { emit SignalCurrentChangedHandleLater(m_iCurrentIndex, bReSize); });
}

// Makes a tab current even if it is hidden, by moving it to the first place after the fixed tabs.
// With 1 fixed and 3 of 5 tabs visible, activating tab 4 moves it to 1 and emits SignalTabMoved(4,
// 1), so that listeners can follow the new order.
void CPanelTabScene::activateTab(int index)
{
    if (index < 0 || index >= m_listItems.size() || index == m_iCurrentIndex)
        return;
    if (m_iVisibleCount > 0 && m_iVisibleCount < m_listItems.size() && index >= m_iVisibleCount) {
        m_iCurrentIndex = m_iFixedCount;
        moveTab(index, m_iFixedCount);
        emit SignalTabMoved(index, m_iFixedCount);
        relayout();
        return;
    }
    setCurrentIndex(index, false);
}

// Leaves m_iCurrentIndex alone, so the next relayout selects that tab again.
void CPanelTabScene::clearSelection()
{
    for (int i = 0; i < m_iVisibleCount && i < m_listItems.size(); ++i)
        m_listItems.at(i)->setSelected(false);
}

// Fixing a tab brings it to the end of the fixed group: with 2 fixed tabs, fixing tab 4 raises the
// count to 3 and moves the tab to 2. Releasing a tab lowers the count and leaves the tab in its
// place.
void CPanelTabScene::setTabFixed(int index, bool fixed)
{
    CPanelTabItem* item = tabItem(index);
    if (!item || item->isFixed() == fixed)
        return;
    m_iFixedCount += fixed ? 1 : -1;
    item->setFixed(fixed);
    if (fixed && index > m_iFixedCount - 1) {
        moveTab(index, m_iFixedCount - 1);
        emit SignalTabMoved(index, m_iFixedCount - 1);
        relayout();
    }
}

void CPanelTabScene::setTabClosable(int index, bool closable)
{
    if (CPanelTabItem* item = tabItem(index))
        item->setClosable(closable);
}

void CPanelTabScene::setTabToolTip(int index, const QString& toolTip)
{
    if (CPanelTabItem* item = tabItem(index))
        item->setTabToolTip(toolTip);
}

QString CPanelTabScene::tabToolTip(int index) const
{
    const CPanelTabItem* item = tabItem(index);
    return item ? item->tabToolTip() : QString();
}

void CPanelTabScene::setTabData(int index, const QVariant& data)
{
    if (CPanelTabItem* item = tabItem(index))
        item->setData(Qt::UserRole, data);
}

QVariant CPanelTabScene::tabData(int index) const
{
    const CPanelTabItem* item = tabItem(index);
    return item ? item->data(Qt::UserRole) : QVariant();
}

QIcon CPanelTabScene::tabIcon(int index) const
{
    const CPanelTabItem* item = tabItem(index);
    return item ? item->icon() : QIcon();
}

QString CPanelTabScene::tabText(int index) const
{
    const CPanelTabItem* item = tabItem(index);
    return item ? item->text() : QString();
}

// The selection is restored last, because setCurrentIndex limits the index by the m_iVisibleCount
// the layout has just computed.
void CPanelTabScene::relayout()
{
    layoutOfOrientation();
    setCurrentIndex(m_iCurrentIndex, false);
}

void CPanelTabScene::layoutOfOrientation()
{
    if (m_iOrientation == 0)
        horizontalLayout();
    else if (m_iOrientation == 1)
        verticalLayout();
}

// Changes the list alone. The caller has to emit SignalTabMoved and run a layout, which also
// brings the menu entries back in step.
void CPanelTabScene::moveTab(int from, int to)
{
    m_listItems.move(from, to);
}

// Writes the menu entry of one tab. Entry and tab share the same index, so a layout has to call
// this for 0, 1, 2 and so on without gaps; a new action lands at the end of the menu.
void CPanelTabScene::addMenuEntry(int index, const QIcon& icon, bool atMenuSize)
{
    // Entries of the previous layout are reused: a layout runs after every
    // change of the tab list and rebuilding every action each time costs more
    // than the layout itself. Only what changed is written: each write makes
    // the action tell the menu again.
    auto shown = [&] {
        return atMenuSize ? QIcon(icon.pixmap(kMenuIconSize, kMenuIconSize, QIcon::Normal, QIcon::Off)) : icon;
    };
    const QList<QAction*> actions = m_pMenu->actions();
    QAction* action = nullptr;
    if (index < actions.size()) {
        action = actions.at(index);
        if (m_menuIcons.size() <= index)
            m_menuIcons.resize(index + 1);
        MenuIcon& last = m_menuIcons[index];
        // The cache key tells whether the icon is still the same without rendering it again; the
        // size flag differs between the two layouts.
        if (last.action != action || last.key != icon.cacheKey() || last.atMenuSize != atMenuSize) {
            action->setIcon(shown());
            last = MenuIcon { action, icon.cacheKey(), atMenuSize };
        }
        action->setText(m_listItems.at(index)->text());
    } else {
        action = m_pMenu->addAction(shown(), m_listItems.at(index)->text());
        connect(action, &QAction::triggered, this, &CPanelTabScene::OnMenuItemClicked);
        if (m_menuIcons.size() <= index)
            m_menuIcons.resize(index + 1);
        m_menuIcons[index] = MenuIcon { action, icon.cacheKey(), atMenuSize };
    }
    // The type is tested as well as the value, because the empty data of a new action also
    // converts to 0 and entry 0 would go without its index.
    const QVariant data = action->data();
    if (data.userType() != QMetaType::Int || data.toInt() != index)
        action->setData(index);
}

void CPanelTabScene::trimMenu()
{
    // This list is a copy, so removing actions from the menu does not disturb the loop. With 5
    // entries and 3 tabs, entries 3 and 4 go.
    const QList<QAction*> actions = m_pMenu->actions();
    for (int i = m_listItems.size(); i < actions.size(); ++i) {
        m_pMenu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    if (m_menuIcons.size() > m_listItems.size())
        m_menuIcons.resize(m_listItems.size());
}

// Places tabs from the leading edge until the room is used up. The arrow's room is held back even
// when it stays hidden: a bar 400 wide has 368 to give, so of three tabs 145 wide two are shown,
// leaving 78, and the third is hidden.
void CPanelTabScene::horizontalLayout()
{
    int available = static_cast<int>(m_rectScene.width() - kArrowRoom - kEndMargin);
    // A bar 20 wide gives -12 and keeps its previous layout.
    if (available < 0)
        return;
    m_listVisibleOrder.clear();
    const Qt::LayoutDirection direction = views().isEmpty() ? Qt::LeftToRight : views().first()->layoutDirection();
    const bool rightToLeft = direction == Qt::RightToLeft;
    int x = rightToLeft ? static_cast<int>(m_rectScene.width() - 5) : 0;
    const QPixmap& selected = m_pmSelectedTab;
    int shown = 0;
    bool overflow = false;
    for (int i = 0; i < m_listItems.size(); ++i) {
        CPanelTabItem* item = m_listItems.at(i);
        const qreal width = item->boundingRect().width();
        // After the first tab that does not fit, later ones are hidden even if they are narrower.
        // The visible tabs are thus the front part of the list, and m_iVisibleCount is enough to
        // tell them apart.
        if (!overflow) {
            available = static_cast<int>(available - width);
            overflow = available < 0;
        }
        if (overflow) {
            item->hide();
            addMenuEntry(i, item->activeIcon(), true);
            continue;
        }
        item->show();
        item->setSelBackground(selected);
        item->setNormalBackground(m_pmUnSel);
        item->setClosePixmaps(m_pmClose, m_pmCloseHover);
        item->setTabLine(m_pmTabLine);
        item->setTextColor(m_colorTabText);
        item->setLayoutDirection(rightToLeft ? 1 : 0);
        item->setZValue(0);
        if (!rightToLeft) {
            item->setPos(x, 0);
            x = static_cast<int>(x + width);
        } else {
            // The width is taken off first, because a position names the item's left edge.
            x = static_cast<int>(x - width);
            item->setPos(x, 2);
        }
        // Each layout starts again from the order of the list, which drops the result of an
        // earlier drag.
        m_listVisibleOrder.append(i);
        addMenuEntry(i, item->activeIcon(), true);
        ++shown;
    }
    trimMenu();
    m_iVisibleCount = shown;
    if (overflow) {
        // From the left, a bar 400 wide has its arrow at x 373.
        m_pArrowItem->setPos(rightToLeft ? m_rectScene.left() + kArrowMargin
                                         : m_rectScene.right() - kArrowRoom - kArrowMargin - kArrowMargin,
                             2);
        m_pArrowItem->show();
        m_pArrowItem->setPixmaps(m_pmArrow, m_pmSelArrowItem, m_pmHoverArrowItem, m_pmUnSelArrowItem);
    } else {
        m_pArrowItem->hide();
    }
}

// The same scheme along the height: a bar 300 high has 268 to give, so four tabs 64 high fit, at y
// 5, 69, 133 and 197, and a fifth is hidden. Unlike the horizontal layout, the menu gets the
// normal icon without a fixed size.
void CPanelTabScene::verticalLayout()
{
    int available = static_cast<int>(m_rectScene.height() - kArrowRoom - kEndMargin);
    if (available < 0)
        return;
    m_listVisibleOrder.clear();
    const QPixmap& selected = m_pmSelectedTab;
    int y = 5;
    int shown = 0;
    bool overflow = false;
    for (int i = 0; i < m_listItems.size(); ++i) {
        CPanelTabItem* item = m_listItems.at(i);
        const qreal height = item->boundingRect().height();
        if (!overflow) {
            available = static_cast<int>(available - height);
            overflow = available < 0;
        }
        if (overflow) {
            item->hide();
            addMenuEntry(i, item->icon(), false);
            continue;
        }
        item->show();
        item->setSelBackground(selected);
        item->setNormalBackground(m_pmUnSel);
        item->setClosePixmaps(m_pmClose, m_pmCloseHover);
        item->setZValue(0);
        item->setPos(2, y);
        y = static_cast<int>(y + height);
        m_listVisibleOrder.append(i);
        addMenuEntry(i, item->icon(), false);
        ++shown;
    }
    trimMenu();
    m_iVisibleCount = shown;
    if (overflow) {
        m_pArrowItem->setPos(2, m_rectScene.height() - kArrowRoom - kArrowMargin);
        m_pArrowItem->show();
        m_pArrowItem->setPixmaps(m_pmArrow, m_pmSelArrowItem, m_pmHoverArrowItem, m_pmUnSelArrowItem);
    } else {
        m_pArrowItem->hide();
    }
}

void CPanelTabScene::OnArrowClicked()
{
    if (views().isEmpty())
        return;
    QPointF at = m_pArrowItem->scenePos();
    // A horizontal bar opens the menu 41 - 10 = 31 below the arrow's origin; a vertical one opens
    // it beside the bar, 10 above that origin.
    if (m_iOrientation == 0)
        at += QPointF(kMenuOffsetX, kMenuOffsetY);
    else
        at += QPointF(static_cast<int>(sceneRect().width()), 0);
    at.ry() -= kMenuRaise;
    QGraphicsView* view = views().first();
    // Scene, view and screen coordinates differ, so the point passes through the view and its
    // viewport before the menu gets it.
    m_pMenu->popup(view->viewport()->mapToGlobal(view->mapFromScene(at)));
}

void CPanelTabScene::OnMenuItemClicked()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // Without this the arrow would take its next click as the one that closes the menu and stay
    // silent.
    m_pArrowItem->clearMenuRequested();
    int index = action->data().toInt();
    if (index < 0 || index >= m_listItems.size())
        return;
    // A hidden tab is first moved behind the fixed ones, as in activateTab. The layout has to run
    // before setCurrentIndex, so that the visible count matches the new order.
    if (index >= m_iVisibleCount) {
        m_iCurrentIndex = m_iFixedCount;
        moveTab(index, m_iFixedCount);
        emit SignalTabMoved(index, m_iFixedCount);
        layoutOfOrientation();
        index = m_iCurrentIndex;
    }
    setCurrentIndex(index, false);
}

void CPanelTabScene::OnItemSelected()
{
    auto* item = qobject_cast<CPanelTabItem*>(sender());
    if (!item)
        return;
    const int index = m_listItems.indexOf(item);
    // Pressing the current tab again is reported on its own and changes nothing. For another tab
    // bReSize is true, which sets a direct press apart from the other changes made in this class.
    if (index == m_iCurrentIndex)
        emit SignalTabDuplicateSelected(index);
    else
        setCurrentIndex(index, true);
}

void CPanelTabScene::OnTabItemClosed()
{
    auto* item = qobject_cast<CPanelTabItem*>(sender());
    if (!item)
        return;
    // The tab stays in the bar; removing it is left to the listener, through removeTab.
    emit SignalTabAboutToClose(m_listItems.indexOf(item));
}

void CPanelTabScene::OnSceneRectChanged(QRectF rectScene)
{
    // Stored before relayout, because the layouts measure against m_rectScene and not the scene's
    // own rectangle.
    m_rectScene = rectScene;
    m_pBackgroundItem->setWidth(rectScene.width());
    relayout();
}

void CPanelTabScene::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Turning the wheel up goes one tab back, turning it down one forward, without wrapping round.
    // Before tab 0 the index becomes -1, which setCurrentIndex ignores; past the last visible tab
    // it is held there.
    int index = event->delta() > 0 ? m_iCurrentIndex - 1 : m_iCurrentIndex + 1;
    if (index >= m_iVisibleCount)
        index = m_iVisibleCount - 1;
    setCurrentIndex(index, false);
    QGraphicsScene::wheelEvent(event);
}

// Reordering by dragging a tab along the bar.

void CPanelTabScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsItem* under = itemAt(event->scenePos(), QTransform());
    // Only a press on a tab starts a gesture: a press on the empty part of
    // the view must not drag the current tab.
    if (m_bMovable && under && under != m_pBackgroundItem && under != m_pArrowItem) {
        m_bDropAdded = false;
        m_bPressed = (event->buttons() & Qt::LeftButton) != 0;
        m_bDragOut = false;
    }
    // The base class hands the press to the tab, whose signal makes it current. The moves that
    // follow can therefore drag the tab at m_iCurrentIndex without remembering which one was
    // pressed.
    QGraphicsScene::mousePressEvent(event);
}

void CPanelTabScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    emit signalUpdateMouse();
    if (!(event->buttons() & Qt::LeftButton)) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    // Fixed tabs stay put, and once a tab has been dropped in or dragged out the rest of the
    // gesture moves nothing until a new press.
    if (!m_bPressed || m_bDragOut || m_bDropAdded || !m_bMovable || m_listItems.isEmpty() ||
        m_iCurrentIndex < m_iFixedCount || m_iCurrentIndex >= m_listItems.size())
        return;
    const bool horizontal = m_iOrientation == 0;
    const QPointF step = event->scenePos() - event->lastScenePos();
    const int delta = static_cast<int>(horizontal ? step.x() : step.y());
    moveCurrentTabBy(delta);
    const int neighbour = neighbourTab(delta < 0);
    if (neighbour < 0)
        return;
    CPanelTabItem* current = m_listItems.at(m_iCurrentIndex);
    CPanelTabItem* other = m_listItems.at(neighbour);
    const qreal otherExtent = horizontal ? other->boundingRect().width() : other->boundingRect().height();
    const qreal distance = horizontal ? qAbs(current->scenePos().x() - other->scenePos().x())
                                      : qAbs(current->scenePos().y() - other->scenePos().y());
    // The two change places once their origins are closer than half the neighbour. With both 145
    // wide at 0 and 145, dragging the first to 73 leaves 72, less than 72.5, so the neighbour
    // jumps by -145 to 0.
    if (otherExtent / 2 > distance) {
        const int extent =
            static_cast<int>(horizontal ? current->boundingRect().width() : current->boundingRect().height());
        const int shift = delta < 0 ? extent : -extent;
        other->setPos(horizontal ? other->pos() + QPointF(shift, 0) : other->pos() + QPointF(0, shift));
        const int from = m_listVisibleOrder.indexOf(m_iCurrentIndex);
        const int to = m_listVisibleOrder.indexOf(neighbour);
        // The list itself stays unchanged during the drag, so m_iCurrentIndex keeps naming the
        // same tab.
        m_listVisibleOrder.move(from, to);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

// Moves the dragged tab within a band that keeps it clear of both ends. For a bar 400 wide and a
// tab 145 wide, x may run from 5 to 250, or to 228 while the arrow shows, so that the tab ends at
// 373 where the arrow begins. A step that would leave the band is dropped whole, not shortened.
void CPanelTabScene::moveCurrentTabBy(int delta)
{
    m_bMoving = true;
    CPanelTabItem* current = m_listItems.at(m_iCurrentIndex);
    current->setZValue(kDraggedZ);
    const QRectF tab = current->boundingRect();
    const bool horizontal = m_iOrientation == 0;
    QRectF band = horizontal ? m_rectScene.adjusted(5, 0, -tab.width() - 5, 0)
                             : m_rectScene.adjusted(0, 5, 0, -tab.height() - 5);
    if (m_pArrowItem->isVisible()) {
        if (horizontal)
            band.setRight(band.right() - kArrowBand);
        else
            band.setBottom(band.bottom() - kArrowBand);
    }
    const QPointF next = horizontal ? current->pos() + QPointF(delta, 0) : current->pos() + QPointF(0, delta);
    const bool inside = horizontal ? (next.x() >= band.left() && next.x() <= band.right())
                                   : (next.y() >= band.top() && next.y() <= band.bottom());
    if (inside)
        current->setPos(next);
}

// Finds the tab next to the dragged one as seen on the bar, not in the list. With the order 0, 2,
// 1 and tab 1 dragged, going backwards gives tab 2. The result is -1 at either end and where the
// neighbouring place belongs to the fixed tabs.
int CPanelTabScene::neighbourTab(bool backwards) const
{
    const int at = m_listVisibleOrder.indexOf(m_iCurrentIndex);
    if (at < 0)
        return -1;
    const int position = backwards ? at - 1 : at + 1;
    if (position < 0 || position >= m_listVisibleOrder.size() || position < m_iFixedCount ||
        position >= m_iVisibleCount)
        return -1;
    return m_listVisibleOrder.at(position);
}

// Carries the dragged order over to the list, one reported move at a time. Tab 0 dragged behind
// tabs 1 and 2 leaves the order 1, 2, 0, which gives the moves 1 to 0 and 2 to 1. Entries at or
// behind their own index need no move, since earlier moves have already pushed them there.
void CPanelTabScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_bMoving) {
        const int oldCurrent = m_iCurrentIndex;
        for (int p = 0; p < m_listVisibleOrder.size(); ++p) {
            const int entry = m_listVisibleOrder.at(p);
            if (p < entry) {
                moveTab(entry, p);
                emit SignalTabMoved(entry, p);
            }
        }
        // The dragged tab's new index is its place in the visible order: in 1, 2, 0 the old index
        // 0 becomes 2.
        m_iCurrentIndex = m_listVisibleOrder.indexOf(oldCurrent);
        m_bMoving = false;
        // Snaps the tabs to their exact places, resets the raised z value and starts a fresh
        // visible order.
        layoutOfOrientation();
        setCurrentIndex(m_iCurrentIndex, false);
    }
    m_bPressed = false;
    QGraphicsScene::mouseReleaseEvent(event);
}

// Taking a tab dragged in from another bar.

void CPanelTabScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->property("TabItemData").isValid()) {
        event->ignore();
        return;
    }
    for (int i = 0; i < m_iVisibleCount && i < m_listItems.size(); ++i)
        m_listItems.at(i)->update();
    m_pBackgroundItem->update();
    // An earlier drag that left without a drop may still have its item here.
    delete m_pDropItem;
    // The item only carries the tab's values until the drop. The property names must match those
    // of buildPayload letter for letter.
    m_pDropItem = new CPanelTabItem(qvariant_cast<QIcon>(mime->imageData()),
                                    mime->property("TabItemText").toString(),
                                    qvariant_cast<QIcon>(mime->property("TabItrmSelIcon")));
    m_pDropItem->setTabToolTip(mime->property("TabItemTips").toString());
    m_pDropItem->setData(Qt::UserRole, mime->property("TabItemData"));
    // The base class would forget the item under the drag; the items take
    // the following moves themselves.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPanelTabScene::showLastVisibleDropIndicator(bool show)
{
    if (m_iVisibleCount > 0 && m_iVisibleCount <= m_listItems.size())
        m_listItems.at(m_iVisibleCount - 1)->showDropIndicator(show);
}

void CPanelTabScene::OnDragEnterHideItem()
{
    // A drag over the empty strip would drop behind the last visible tab, so the mark is shown
    // there.
    if (!m_listItems.isEmpty() && m_iVisibleCount > 0)
        showLastVisibleDropIndicator(true);
}

void CPanelTabScene::OnDragDropItem(int, bool bPutFront)
{
    auto* item = qobject_cast<CPanelTabItem*>(sender());
    // A refused duplicate keeps m_pDropItem, which the next entering drag or the destructor
    // deletes.
    if (!item || isDroppedTabDuplicate())
        return;
    const int position = m_listItems.indexOf(item);
    // A drop behind tab 2 gives index 3. With 4 fixed tabs it becomes 4, so the new tab lands
    // after them.
    m_iCurrentIndex = qMax(bPutFront ? position : position + 1, m_iFixedCount);
    insertDroppedTab();
}

void CPanelTabScene::OnDropAtHideItem()
{
    if (isDroppedTabDuplicate())
        return;
    showLastVisibleDropIndicator(false);
    int position = m_iVisibleCount;
    // With all 3 tabs visible the new one is appended at 3. With 3 of 5 visible it goes to 2,
    // inside the visible part, instead of being hidden at once.
    if (m_iVisibleCount < m_listItems.size())
        --position;
    m_iCurrentIndex = qMax(position, m_iFixedCount);
    insertDroppedTab();
}

// Two tabs count as the same when both user data and text agree. Without a pending item the answer
// is false, and insertDroppedTab then has nothing to insert.
bool CPanelTabScene::isDroppedTabDuplicate() const
{
    if (!m_pDropItem)
        return false;
    for (const CPanelTabItem* item : m_listItems) {
        if (item->data(Qt::UserRole) == m_pDropItem->data(Qt::UserRole) && item->text() == m_pDropItem->text())
            return true;
    }
    return false;
}

// Expects m_iCurrentIndex to hold the wanted place already; insertTab then makes the tab at that
// index current. The tab is created anew from the values in m_pDropItem, which is deleted
// afterwards.
void CPanelTabScene::insertDroppedTab()
{
    m_bDropAdded = true;
    m_bPressed = false;
    if (!m_pDropItem)
        return;
    const int r = insertTab(m_iCurrentIndex, m_pDropItem->icon(), m_pDropItem->text(),
                            m_pDropItem->data(Qt::UserRole), m_pDropItem->activeIcon(), false);
    if (r >= 0) {
        // insertTab has no tooltip argument, so it is set here, before listeners hear of the new
        // tab.
        setTabToolTip(r, m_pDropItem->tabToolTip());
        emit SignalTabDragAdded(r);
        relayout();
    }
    delete m_pDropItem;
    m_pDropItem = nullptr;
}

// Dragging a tab out of the bar.

QMimeData* CPanelTabScene::buildPayload(int index) const
{
    const CPanelTabItem* item = m_listItems.at(index);
    auto* mime = new QMimeData();
    mime->setProperty("TabItemText", item->text());
    mime->setProperty("TabItemData", item->data(Qt::UserRole));
    mime->setProperty("TabItemIndex", index);
    mime->setProperty("TabItemTips", item->tabToolTip());
    mime->setImageData(QVariant::fromValue(item->icon()));
    mime->setProperty("TabItrmSelIcon", QVariant::fromValue(item->activeIcon()));
    return mime;
}

// Starts a drag once the pointer leaves the bar's rectangle with a movable tab held. True means
// that the drag ended outside the tab bars and the move event needs no further handling.
bool CPanelTabScene::tryDragOut(QGraphicsSceneMouseEvent* event)
{
    if (!m_bDragOutEnabled || !m_bPressed || m_iCurrentIndex < m_iFixedCount || m_bDragOut ||
        m_iCurrentIndex >= m_listItems.size() || m_rectScene.contains(event->scenePos()))
        return false;
    const QStringList frame = m_listItems.at(m_iCurrentIndex)->data(Qt::UserRole).toStringList();
    if (!frame.isEmpty()) {
        const QString& name = frame.first();
        // The live views of the second to fourth screen stay in their bar.
        if (name == QLatin1String("SecondLiveView") || name == QLatin1String("ThirdLiveView") ||
            name == tr("FourthLiveView"))
            return false;
    }
    showLastVisibleDropIndicator(false);
    // Set before the drag starts, because exec runs its own event loop and a move delivered
    // meanwhile must not start a second drag.
    m_bDragOut = true;
    m_varDragData = m_listItems.at(m_iCurrentIndex)->data(Qt::UserRole);
    // The payload is read from the item, so it has to be built before removeTab deletes it.
    QMimeData* payload = buildPayload(m_iCurrentIndex);
    emit signalSnapPicture();
    removeTab(m_iCurrentIndex);
    emit SignalDragLeaveTabBar();
    auto* drag = new QDrag(event->widget());
    drag->setMimeData(payload);
    if (!m_pmDrag.isNull())
        drag->setPixmap(m_pmDrag);
    const Qt::DropAction result = drag->exec(Qt::MoveAction);
    // An ignored drag, or a move with no target inside this application, means that no bar here
    // took the tab, and SignalDragOutTabBar says so. Otherwise the result is false and the move
    // goes on to the base class.
    if (result == Qt::IgnoreAction || (result == Qt::MoveAction && !drag->target())) {
        m_bPressed = false;
        emit SignalDragOutTabBar();
        return true;
    }
    return false;
}

// Looks at mouse moves before the base class delivers them, so that leaving the bar can become a
// drag. When a foreign drag leaves, the mark on the last visible tab is taken away.
bool CPanelTabScene::event(QEvent* event)
{
    if (event->type() == QEvent::GraphicsSceneMouseMove) {
        if (tryDragOut(static_cast<QGraphicsSceneMouseEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::GraphicsSceneDragLeave) {
        showLastVisibleDropIndicator(false);
    }
    return QGraphicsScene::event(event);
}

} // namespace clientframework
