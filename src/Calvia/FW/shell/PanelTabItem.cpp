/*
 * Draws one tab of the bar and turns mouse and drag events into three signals; the scene decides
 * what a selection, a close request or a drop leads to. The size depends on the scene's
 * orientation and font, so an item has no extent until it is in a CPanelTabScene. paint stores the
 * close button's rectangle, and the hover and press handlers test against it. During a drag,
 * m_bDropFront remembers the side of this tab on which the dragged one would go.
 */
#include "src/Calvia/FW/shell/PanelTabItem.h"

#include <QtCore/QMimeData>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsSceneDragDropEvent>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QToolTip>

#include "platform/Glimmet/Windows.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/ShellColors.h"

namespace clientframework {

namespace {

// Geometry of a tab, in pixels.
constexpr qreal kVerticalWidth = 45;
constexpr qreal kVerticalHeightWithIcon = 64;
constexpr qreal kVerticalHeightNoIcon = 40;
constexpr qreal kHorizontalWidthWithIcon = 72;
constexpr qreal kHorizontalWidthNoIcon = 40;
constexpr qreal kHorizontalHeight = 31;
constexpr qreal kTextWidthFactor = 1.15;
constexpr qreal kTextPadding = 16;
constexpr int kIconSize = 32;
constexpr int kTextPixelSize = 14;
constexpr int kTextBaseline = 20;
constexpr int kCloseSize = 24;
constexpr int kSeparatorWidth = 2;
constexpr int kSeparatorHeight = 30;

} // namespace

CPanelTabItem::CPanelTabItem(const QIcon& icon, const QString& text, const QIcon& activeIcon, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_strText(text), m_icon(icon), m_iconActive(activeIcon)
{
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    m_strNorTxtColor = shellcolors::homeTabNorTxtColor();
    m_strHovTxtColor = shellcolors::homeTabHovTxtColor();
    // An empty colour keeps the default border given in the class.
    const QString border = shellcolors::homeTabSelBorderColor();
    if (!border.isEmpty())
        m_strSelBorderColor = border;
}

QFont CPanelTabItem::textFont(QFont font, bool highlighted)
{
    font.setPixelSize(kTextPixelSize);
    font.setBold(highlighted);
    return font;
}

int CPanelTabItem::sceneOrientation() const
{
    const auto* tabScene = qobject_cast<const CPanelTabScene*>(scene());
    return tabScene ? tabScene->orientation() : -1;
}

QRectF CPanelTabItem::boundingRect() const
{
    const auto* tabScene = qobject_cast<const CPanelTabScene*>(scene());
    if (!tabScene)
        return QRectF(0, 0, 0, 0);
    if (tabScene->orientation() == 1)
        return QRectF(0, 0, kVerticalWidth, m_icon.isNull() ? kVerticalHeightNoIcon : kVerticalHeightWithIcon);
    qreal width = m_icon.isNull() ? kHorizontalWidthNoIcon : kHorizontalWidthWithIcon;
    if (!m_strText.isEmpty()) {
        // The layouts ask for every tab's size on each change of the bar.
        // Measured in the widest face the tab paints (the 14-pixel bold of a
        // selected or hovered tab): the scene's own smaller font would leave
        // the close button over the end of a long text.
        const QFont font = tabScene->font();
        // m_strText is set only by the constructor, so the scene font is the sole key of this
        // cache.
        if (m_dTextWidth < 0 || font != m_cachedFont) {
            m_cachedFont = font;
            m_dTextWidth = QFontMetrics(textFont(font, true)).horizontalAdvance(m_strText);
        }
        // A text 50 wide beside an icon gives 72 + 57.5 + 16 = 145.5, cut to 145; without the icon
        // it is 113.
        width = static_cast<int>(width + m_dTextWidth * kTextWidthFactor + kTextPadding);
    }
    return QRectF(0, 0, width, kHorizontalHeight);
}

// Must stay equal to the rectangle that paint stores. In direction 0 a tab 145 wide has its button
// from x 117 to 141.
QRectF CPanelTabItem::computeCloseRect() const
{
    const QRectF r = boundingRect();
    if (m_iLayoutDirection == 1)
        return QRectF(r.left() + 5, 2, kCloseSize, kCloseSize);
    return QRectF(r.width() - 28, 3, kCloseSize, kCloseSize);
}

void CPanelTabItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    // Refreshed on each paint because the width follows the text and the font; the branch for the
    // other direction overwrites it below.
    m_rectClose = QRectF(r.width() - 28, 3, kCloseSize, kCloseSize);
    painter->save();
    painter->setPen(Qt::NoPen);

    const QPixmap& background = m_bSelected ? m_pmSelBg : m_pmNormalBg;
    if (!background.isNull()) {
        const QRectF area = r.adjusted(2, 0, -2, 0);
        // The picture tiles from the item's origin at its own size.
        painter->fillRect(area, QBrush(background.scaled(background.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation)));
    }
    if (m_bSelected) {
        const QRectF inner = r.adjusted(2, 0, -2, -2);
        // For the 31 high tab the inner bottom is 29, so this strip covers y 29 to 31.
        painter->fillRect(QRectF(inner.bottomLeft(), QSizeF(inner.width(), 2)), QColor(m_strSelBorderColor));
    }

    const bool highlighted = m_bSelected || m_bHovered;
    const QIcon& icon = highlighted ? m_iconActive : m_icon;
    // A highlighted tab is painted in the same bold face that boundingRect measures with.
    painter->setFont(textFont(scene() ? scene()->font() : painter->font(), highlighted));
    painter->setPen(QColor(highlighted ? m_strHovTxtColor : m_strNorTxtColor));
    if (m_iLayoutDirection == 0) {
        int textX = 10;
        if (!icon.isNull()) {
            painter->drawPixmap(10, 1, icon.pixmap(kIconSize, kIconSize, QIcon::Normal, QIcon::Off));
            // The margin of 10, the icon of 32 and a gap of 5 put the text at 47.
            textX = 47;
        }
        painter->drawText(textX, kTextBaseline, m_strText);
    } else {
        // The order is mirrored here: the close button takes x 5 to 29, the text starts at 39 and
        // the icon goes to the right end.
        if (!icon.isNull())
            painter->drawPixmap(static_cast<int>(r.right() - 39), 1,
                                icon.pixmap(kIconSize, kIconSize, QIcon::Normal, QIcon::Off));
        painter->drawText(39, kTextBaseline, m_strText);
        m_rectClose = QRectF(r.left() + 5, 2, kCloseSize, kCloseSize);
    }

    if (m_bClosable) {
        const QPointF at = m_rectClose.topLeft();
        // The plain button picture shows on the selected tab alone, while the hover picture is
        // drawn on an unselected tab too. Presses follow m_bClosable, not these pictures.
        if (m_bSelected && !m_pmClose.isNull())
            painter->drawPixmap(at, m_pmClose.scaled(kCloseSize, kCloseSize, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation));
        if (m_bCloseHovered && !m_pmCloseHover.isNull())
            painter->drawPixmap(at, m_pmCloseHover.scaled(kCloseSize, kCloseSize, Qt::IgnoreAspectRatio,
                                                          Qt::SmoothTransformation));
    }

    if (!m_pmTabLine.isNull()) {
        // In a bar filled from the right the next tab lies to the left, so the line changes sides.
        const int x = m_iLayoutDirection == 0 ? static_cast<int>(r.right() - 2) : static_cast<int>(r.left() - 2);
        painter->setPen(Qt::NoPen);
        painter->fillRect(QRect(x, static_cast<int>(r.top() + 6), kSeparatorWidth, kSeparatorHeight),
                          QBrush(m_pmTabLine));
    }

    if (m_bDropIndicator) {
        // The mark is 3 wide and centred on the tab's edge: from -1.5 to 1.5 in front, or the same
        // around the full width behind.
        const qreal x = m_bDropFront ? -1.5 : r.width() - 1.5;
        painter->fillRect(QRectF(x, -6, 3, r.height()), QColor(0, 0, 255, 255));
    }
    painter->restore();
}

void CPanelTabItem::setSelected(bool selected)
{
    if (m_bSelected == selected)
        return;
    m_bSelected = selected;
    update();
}

void CPanelTabItem::showDropIndicator(bool show)
{
    m_bDropIndicator = show;
    // The mark goes to the side facing the end of the bar: the right edge for direction 0, the
    // left edge otherwise.
    m_bDropFront = (m_iLayoutDirection != 0);
    update();
}

void CPanelTabItem::setClosePixmaps(const QPixmap& close, const QPixmap& closeHover)
{
    m_pmClose = close;
    m_pmCloseHover = closeHover;
}

void CPanelTabItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // An unselected tab draws m_pmNormalBg, so this makes it look selected while the cursor is
    // over it.
    m_pmNormalBg = QPixmap(QStringLiteral(":/Control/Panel/Images/ControlPanel/ic_TabItem_sel.png"));
    m_bHovered = true;
    update();
    // The item's window: that of the view showing it, else the one the
    // toolkit parents dialogs on.
    QWidget* view = scene() && !scene()->views().isEmpty() ? scene()->views().first() : nullptr;
    QToolTip::showText(event->screenPos(), m_strToolTip, Glimmet::GetParentWindow(view));
}

void CPanelTabItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const QRectF close = m_rectClose.isNull() ? computeCloseRect() : m_rectClose;
    const bool onClose = close.contains(event->pos());
    // Moving about inside or outside the button costs no repaint; crossing its edge does.
    if (onClose != m_bCloseHovered) {
        m_bCloseHovered = onClose;
        update();
    }
    // An empty text hides the old tip, so the tip follows the cursor.
    QToolTip::showText(event->screenPos(), QString());
    QToolTip::showText(event->screenPos(), m_strToolTip);
}

void CPanelTabItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    if (m_bCloseHovered) {
        m_bCloseHovered = false;
        update();
    }
    m_pmNormalBg = QPixmap();
    m_bHovered = false;
    update();
    QToolTip::hideText();
}

void CPanelTabItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const QRectF close = m_rectClose.isNull() ? computeCloseRect() : m_rectClose;
    if (m_bClosable && close.contains(event->pos())) {
        emit SignalCloseTabItem();
        // Returning here keeps a press on the button from also selecting the tab.
        return;
    }
    // The scene's setCurrentIndex, reached through the signal, clears the mark of the tab selected
    // before.
    m_bSelected = true;
    update();
    emit SignalItemSelected();
}

namespace {

bool isTabDrag(const QGraphicsSceneDragDropEvent* event)
{
    // A tab without valid user data yields a drag without this property, so tabs meant to be
    // dropped need data.
    return event->mimeData() && event->mimeData()->property("TabItemData").isValid();
}

} // namespace

void CPanelTabItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!isTabDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    m_bDropIndicator = true;
    update();
    event->accept();
}

void CPanelTabItem::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!isTabDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    m_bDropIndicator = false;
    update();
    event->accept();
}

void CPanelTabItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!isTabDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    const qreal half = boundingRect().width() / 2;
    // In direction 0 a tab 100 wide takes the drop in front at x 30 and behind at x 70; a fixed
    // tab takes it behind at both.
    const bool front = m_iLayoutDirection == 0 ? (!m_bFixed && event->pos().x() < half)
                                               : (m_bFixed || event->pos().x() <= half);
    if (front != m_bDropFront) {
        m_bDropFront = front;
        update();
    }
    event->accept();
}

void CPanelTabItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    // Cleared before the check, so the mark goes away for a refused drop as well.
    m_bDropIndicator = false;
    if (!isTabDrag(event)) {
        event->ignore();
        update();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The receiver must not delete this item, since update() still runs on it afterwards.
    emit SignalDragDropItem(event->mimeData()->property("TabItemIndex").toInt(), m_bDropFront);
    update();
}

} // namespace clientframework
