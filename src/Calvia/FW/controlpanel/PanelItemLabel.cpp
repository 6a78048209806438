/*
 * Keeps a tile's content and state and paints them without QLabel's own painting. paintPlan()
 * turns the state into rectangles, flags and a colour, and paintEvent() only draws that plan, so
 * the geometry can be examined without a painter. Pointer entry and mouse release are reported as
 * signals carrying the tile itself, and the receiver decides about the pressed look through
 * setItemPressed().
 */
#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/qdrawutil.h>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace clientframework {

namespace {

const QColor kTextColor(114, 147, 164, 255);

} // namespace

CPanelItemLabel::CPanelItemLabel(QWidget* parent) : QLabel(parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    setStyleSheet(QStringLiteral("QLabel::hover{background-image: url(%1);}").arg(QLatin1String(kHoverPicture)));
}

void CPanelItemLabel::setItemPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

void CPanelItemLabel::setItemName(const QString& name)
{
    m_strName = name;
    update();
}

void CPanelItemLabel::setItemDescription(const QString& description)
{
    m_strDescription = description;
    setToolTip(description);
}

void CPanelItemLabel::setItemIds(const QString& frameId, const QString& pluginId)
{
    m_strFrameID = frameId;
    m_strPluginID = pluginId;
}

void CPanelItemLabel::setItemPressed(bool pressed)
{
    m_bPressed = pressed;
    update();
}

CPanelItemLabel::PaintPlan CPanelItemLabel::paintPlan(bool hovered) const
{
    PaintPlan plan;
    plan.textColor = kTextColor;
    // Pressed and hovered look the same, so a clicked tile stays highlighted after the pointer has
    // left it.
    if (m_bPressed || hovered) {
        plan.textColor = Qt::white;
        plan.hoverPicture = true;
    }
    const QRect content = contentsRect().adjusted(2, 2, -2, -2);
    const int flags = (m_strName.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight) |
                      Qt::TextWordWrap | Qt::AlignLeft;
    QRect text = content;
    if (!m_pixmap.isNull()) {
        plan.iconRect = content;
        // For a 288 by 86 contents rectangle and a picture 32 wide, the content starts at x = 2
        // and the icon column is 38 wide. It ends at x = 39, where the text begins.
        plan.iconRect.setWidth(m_pixmap.width() + 6);
        plan.iconFlags = flags | Qt::AlignVCenter;
        text.setLeft(plan.iconRect.right());
    }
    if (!m_strName.isEmpty()) {
        if (m_strDescription.isEmpty()) {
            plan.nameFlags = flags | Qt::AlignVCenter;
        } else {
            // A described tile has its name in the upper part: a content height of 82 gives 3 * 78
            // / 7 = 33, with the name at the bottom of that strip. Without a description the name
            // is centred over the full height.
            text.setHeight((3 * (text.height() - 4)) / 7);
            plan.nameFlags = flags | Qt::AlignBottom;
        }
        plan.nameFlags |= Qt::TextSingleLine;
        plan.nameRect = text;
    }
    return plan;
}

void CPanelItemLabel::enterEvent(QEvent* event)
{
    emit SignalItemEnter(this);
    QLabel::enterEvent(event);
}

void CPanelItemLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Connected slots run inside this emit and the base class uses the tile afterwards, so a slot
    // must not delete it directly; the layouts use deleteLater() for that.
    emit SignalItemClicked(this);
    QLabel::mouseReleaseEvent(event);
}

void CPanelItemLabel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    const PaintPlan plan = paintPlan(option.state & QStyle::State_MouseOver);
    QPainter painter(this);
    // With empty margins there is no border to preserve, and the whole picture is stretched over
    // the tile.
    if (plan.hoverPicture)
        qDrawBorderPixmap(&painter, rect(), QMargins(), QPixmap(QLatin1String(kHoverPicture)));
    if (!plan.iconRect.isNull())
        style()->drawItemPixmap(&painter, plan.iconRect, plan.iconFlags, m_pixmap);
    if (!plan.nameRect.isNull()) {
        painter.setPen(plan.textColor);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        // NoRole makes the style keep the painter's pen, so the text colour is the one set above.
        style()->drawItemText(&painter, plan.nameRect, plan.nameFlags, QPalette(plan.textColor), true, m_strName,
                              QPalette::NoRole);
    }
}

} // namespace clientframework
