#include "platform/Glimmet/HeaderView.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>

namespace Glimmet {

namespace {

constexpr int kCheckBoxMargin = 4;

} // namespace

CHeaderView::CHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    // Receivers on other threads get the state queued.
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CHeaderView::SetSortIndicatorShow(bool show)
{
    setSortIndicatorShown(show);
}

bool CHeaderView::IsSectionCheckable(int logicalIndex) const
{
    return model() && model()->headerData(logicalIndex, orientation(), kHeaderCheckableRole).toBool();
}

Qt::CheckState CHeaderView::SectionCheckState(int logicalIndex) const
{
    if (!model())
        return Qt::Unchecked;
    return static_cast<Qt::CheckState>(model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole).toInt());
}

void CHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!IsSectionCheckable(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The box takes the left of the section; the title follows it.
    QStyleOptionButton box;
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    box.rect = QRect(rect.left() + kCheckBoxMargin, rect.center().y() - side / 2, side, side);
    box.state = QStyle::State_Enabled;
    switch (SectionCheckState(logicalIndex)) {
    case Qt::Checked:
        box.state |= QStyle::State_On;
        break;
    case Qt::PartiallyChecked:
        box.state |= QStyle::State_NoChange;
        break;
    default:
        box.state |= QStyle::State_Off;
        break;
    }
    const QRect title = rect.adjusted(side + 2 * kCheckBoxMargin, 0, 0, 0);
    painter->save();
    QHeaderView::paintSection(painter, title, logicalIndex);
    painter->restore();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void CHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int section = logicalIndexAt(event->pos());
    if (event->button() == Qt::LeftButton && section >= 0 && IsSectionCheckable(section)) {
        const Qt::CheckState next = SectionCheckState(section) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model()->setHeaderData(section, orientation(), next, Qt::CheckStateRole);
        viewport()->update();
        emit SignalHeadClicked(next);
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace Glimmet
