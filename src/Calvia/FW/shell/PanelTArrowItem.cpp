/*
 * Draws the arrow picture for the current state and turns a press and release into
 * SignalArrowClicked. Two flags carry the menu's state between clicks: m_bMenuRequested is set
 * when the signal goes out, m_bMenuHidden when OnMenuHide is called. The next release reads both
 * to decide whether to signal again.
 */
#include "src/Calvia/FW/shell/PanelTArrowItem.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include "src/Calvia/FW/shell/PanelTabScene.h"

namespace clientframework {

CPanelTArrowItem::CPanelTArrowItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptHoverEvents(true);
}

QRectF CPanelTArrowItem::boundingRect() const
{
    // Outside a CPanelTabScene the cast gives null and the 24 by 24 size applies.
    const auto* tabScene = qobject_cast<const CPanelTabScene*>(scene());
    if (tabScene && tabScene->orientation() == 1)
        return QRectF(0, 0, 21, 17);
    return QRectF(0, 0, 24, 24);
}

void CPanelTArrowItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPixmap& pm = m_bOpen ? m_pmSel : (m_bHovered ? m_pmHover : m_pmUnSel);
    if (pm.isNull())
        return;
    const QRectF r = boundingRect();
    painter->save();
    painter->setPen(Qt::NoPen);
    // The picture is scaled to the rectangle first, as the brush would otherwise tile it.
    painter->fillRect(r, QBrush(pm.scaled(r.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    painter->restore();
}

void CPanelTArrowItem::setPixmaps(const QPixmap& arrow, const QPixmap& sel, const QPixmap& hover,
                                  const QPixmap& unSel)
{
    m_pmArrow = arrow;
    m_pmSel = sel;
    m_pmHover = hover;
    m_pmUnSel = unSel;
    update();
}

void CPanelTArrowItem::OnMenuHide()
{
    m_bMenuHidden = true;
    m_bOpen = false;
    update();
}

void CPanelTArrowItem::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    m_bHovered = true;
    update();
}

void CPanelTArrowItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    m_bHovered = false;
    update();
}

void CPanelTArrowItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_bPressed = true;
    update();
    // Accepting the press makes this item the mouse grabber, so the release arrives here.
    event->accept();
}

void CPanelTArrowItem::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    // With both flags set the click emits nothing and clears them, so the following one signals
    // again. If clearMenuRequested ran in between, this click signals at once.
    if (m_bMenuHidden && m_bMenuRequested) {
        // The click that closed the open menu: it must not reopen it.
        m_bPressed = m_bOpen = m_bMenuRequested = m_bMenuHidden = false;
    } else if (m_bMenuRequested) {
        m_bPressed = m_bOpen = false;
    } else if (m_bPressed) {
        emit SignalArrowClicked();
        m_bOpen = false;
        m_bMenuRequested = true;
        m_bPressed = false;
    } else {
        m_bPressed = m_bOpen = false;
    }
    update();
}

} // namespace clientframework
