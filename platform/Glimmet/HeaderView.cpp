#include "platform/Glimmet/HeaderView.h"

#include "platform/Glimmet/ItemDataRole.h"

#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>

namespace Glimmet {

namespace {

constexpr int kCheckBoxMargin = 4;
constexpr int kPixmapSide = 16;
constexpr int kPixmapMargin = 4;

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

QRect CHeaderView::pixmapRectIn(const QRect& sectionRect) const
{
    return QRect(sectionRect.right() - kPixmapMargin - kPixmapSide + 1, sectionRect.center().y() - kPixmapSide / 2,
        kPixmapSide, kPixmapSide);
}

QRect CHeaderView::SectionPixmapRect(int logicalIndex) const
{
    if (!model() || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return {};
    if (IconFromRoleValue(model()->headerData(logicalIndex, orientation(), HeaderPixmapRole)).isNull())
        return {};
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), viewport()->height());
    return pixmapRectIn(section);
}

void CHeaderView::paintSection(QPainter* painter, const QRect& sectionRect, int logicalIndex) const
{
    const QIcon picture =
        model() ? IconFromRoleValue(model()->headerData(logicalIndex, orientation(), HeaderPixmapRole)) : QIcon();
    const bool checkable = IsSectionCheckable(logicalIndex);
    if (picture.isNull() && !checkable) {
        QHeaderView::paintSection(painter, sectionRect, logicalIndex);
        return;
    }
    // The whole section gets its background; the title and the sort arrow
    // share what the box (left) and the picture (right) leave.
    painter->save();
    QHeaderView::paintSection(painter, sectionRect, -1);
    painter->restore();
    QRect title = sectionRect;
    QRect pixmapRect;
    if (!picture.isNull()) {
        pixmapRect = pixmapRectIn(sectionRect);
        title.setRight(pixmapRect.left() - kPixmapMargin);
    }
    QStyleOptionButton box;
    if (checkable) {
        const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        box.rect = QRect(sectionRect.left() + kCheckBoxMargin, sectionRect.center().y() - side / 2, side, side);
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
        title.setLeft(box.rect.right() + 1 + kCheckBoxMargin);
    }
    painter->save();
    QHeaderView::paintSection(painter, title, logicalIndex);
    painter->restore();
    if (checkable)
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    if (!picture.isNull())
        picture.paint(painter, pixmapRect);
}

void CHeaderView::mousePressEvent(QMouseEvent* event)
{
    m_nPressedPixmapSection = -1;
    const int section = logicalIndexAt(event->pos());
    if (event->button() == Qt::LeftButton && SectionPixmapRect(section).contains(event->pos()))
        m_nPressedPixmapSection = section;
    QHeaderView::mousePressEvent(event);
}

void CHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int section = logicalIndexAt(event->pos());
    // A press and a release on the same picture make its click.
    const bool pixmapClicked = event->button() == Qt::LeftButton && section >= 0 &&
        section == m_nPressedPixmapSection && SectionPixmapRect(section).contains(event->pos());
    m_nPressedPixmapSection = -1;
    if (pixmapClicked)
        emit SignalPixmapClicked(section);
    if (event->button() == Qt::LeftButton && section >= 0 && IsSectionCheckable(section)) {
        const Qt::CheckState next = SectionCheckState(section) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model()->setHeaderData(section, orientation(), next, Qt::CheckStateRole);
        viewport()->update();
        emit SignalHeadClicked(next);
    }
    QHeaderView::mouseReleaseEvent(event);
}

} // namespace Glimmet
