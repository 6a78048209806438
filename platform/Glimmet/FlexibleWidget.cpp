/*
 * Keeps two widgets in a splitter, one at a set width and one that takes the remaining room. Both
 * setters go through place(), which swaps the widget, renews the stretch factors and applies the
 * width once both parts are there.
 */
#include "platform/Glimmet/FlexibleWidget.h"

#include <algorithm>

namespace Glimmet {

CFlexibleWidget::CFlexibleWidget(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
    setHandleWidth(1);
}

void CFlexibleWidget::place(QWidget*& slot, QWidget* widget, int index)
{
    if (slot == widget)
        return;
    // The replaced widget is hidden and left without a parent, not deleted; from here on the
    // splitter no longer owns it.
    if (slot) {
        slot->hide();
        slot->setParent(nullptr);
    }
    slot = widget;
    if (!widget)
        return;
    insertWidget(std::min(index, count()), widget);
    widget->show();
    if (m_pFlexible)
        setStretchFactor(indexOf(m_pFlexible), 0);
    if (m_pFixed)
        setStretchFactor(indexOf(m_pFixed), 1);
    applyWidth();
}

void CFlexibleWidget::setFlexibleWidget(QWidget* widget)
{
    place(m_pFlexible, widget, 0);
}

void CFlexibleWidget::setUnFlexibleWidget(QWidget* widget)
{
    place(m_pFixed, widget, m_pFlexible ? 1 : 0);
}

void CFlexibleWidget::setFlexiblePartWidth(int width)
{
    m_width = std::max(0, width);
    applyWidth();
}

void CFlexibleWidget::applyWidth()
{
    if (!m_pFlexible || !m_pFixed)
        return;
    // The total leaves the fixed part at least one pixel: 200 pixels of room with a width of 260
    // gives 261, split into 260 and 1.
    const int total = std::max(orientation() == Qt::Horizontal ? width() : height(), m_width + 1);
    QList<int> sizes;
    for (int i = 0; i < count(); ++i)
        sizes << 0;
    sizes[indexOf(m_pFlexible)] = m_width;
    sizes[indexOf(m_pFixed)] = total - m_width;
    setSizes(sizes);
}

void CFlexibleWidget::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    // Sizes given before the first layout are laid out again with the
    // splitter's real width.
    applyWidth();
}

} // namespace Glimmet
