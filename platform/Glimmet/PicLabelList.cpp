/*
 * Holds picture cells and lays one page of them into a grid. m_labels finds a cell by id and
 * m_order gives the display order; both must hold the same ids, as the loops over m_order use the
 * cell they look up without a null test. Adding, deleting, switching page or flow mode, and a
 * resize that changes the page size end in relayout(), which clamps the page, refills the grid and
 * announces the page numbers. Cells report back through ClickPic and DoubleClickPic.
 */
#include "platform/Glimmet/PicLabelList.h"

#include "platform/Glimmet/PicLabel.h"

#include <algorithm>

#include <QtWidgets/QGridLayout>

namespace Glimmet {

CPicLabelList::CPicLabelList(int labelWidth, int labelHeight, QWidget* parent)
    : QWidget(parent)
    , m_labelWidth(std::max(1, labelWidth))
    , m_labelHeight(std::max(1, labelHeight))
    , m_pGrid(new QGridLayout(this))
{
    // These margins and the spacing return as the plain numbers 12 and 8 in columnsFor, FlowHeight
    // and GetPageSize; change them together.
    m_pGrid->setContentsMargins(6, 6, 6, 6);
    m_pGrid->setSpacing(8);
    m_pGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CPicLabelList::~CPicLabelList() = default;

QList<uint> CPicLabelList::AddPics(const QStringList& paths)
{
    QList<uint> ids;
    for (const QString& path : paths) {
        const uint id = m_nextId++;
        // kNoPic is the answer for "no picture" in GetNextPicLsh and GetFirstPicLsh, so the
        // counter must not hand it out as an id.
        if (m_nextId == kNoPic)
            m_nextId = 1;
        auto* label = new CPicLabel(id, path, m_labelWidth, m_labelHeight, this);
        // A file that fails to load still gets its empty cell, so the returned ids match the paths
        // one to one.
        label->LoadScaledFile(path);
        // Hidden explicitly, so that showing the list does not bring up cells of other pages;
        // relayout() shows the right ones.
        label->hide();
        m_labels.insert(id, label);
        m_order.append(id);
        ids.append(id);
    }
    numberCheckBoxes();
    relayout();
    return ids;
}

QList<uint> CPicLabelList::AddPicsWithPictures(const QStringList& keys, const QList<QPixmap>& pictures)
{
    QList<uint> ids;
    for (int i = 0; i < keys.size(); ++i) {
        const uint id = m_nextId++;
        if (m_nextId == kNoPic)
            m_nextId = 1;
        auto* label = new CPicLabel(id, keys.at(i), m_labelWidth, m_labelHeight, this);
        // value() gives a null pixmap when there are fewer pictures than keys, which leaves that
        // cell empty.
        label->SetPicture(pictures.value(i));
        label->hide();
        m_labels.insert(id, label);
        m_order.append(id);
        ids.append(id);
    }
    numberCheckBoxes();
    relayout();
    return ids;
}

QList<CPicBaseLabel*> CPicLabelList::GetPicLabels() const
{
    QList<CPicBaseLabel*> labels;
    for (uint id : m_order)
        labels << m_labels.value(id);
    return labels;
}

CPicBaseLabel* CPicLabelList::GetPicLabel(uint id) const
{
    return m_labels.value(id, nullptr);
}

void CPicLabelList::SetCheckBoxVisible(bool visible)
{
    m_checkBoxes = visible;
    numberCheckBoxes();
}

// The captions are positions, not ids, so this has to run after each change to m_order.
void CPicLabelList::numberCheckBoxes()
{
    for (int i = 0; i < m_order.size(); ++i)
        m_labels.value(m_order.at(i))->SetCheckBoxVisible(m_checkBoxes, QString::number(i + 1));
}

QList<uint> CPicLabelList::GetCheckedPics() const
{
    QList<uint> numbers;
    for (int i = 0; i < m_order.size(); ++i) {
        // Gives positions from 1, matching the captions: with ids 4, 7, 9 and the second ticked,
        // the result is 2.
        if (m_labels.value(m_order.at(i))->IsChecked())
            numbers << static_cast<uint>(i + 1);
    }
    return numbers;
}

void CPicLabelList::SetFlowLayout(bool flow)
{
    m_flow = flow;
    m_currentPage = 1;
    relayout();
}

int CPicLabelList::columnsFor(int width) const
{
    // The last column needs no gap after it, hence the + 8. Width 420 with cells of 100 gives 416
    // / 108 = 3 columns.
    return std::max(1, (width - 12 + 8) / (m_labelWidth + 8));
}

int CPicLabelList::FlowHeight(int width) const
{
    // Rounds up: 7 cells in 3 columns need 3 rows, which at a cell height of 80 makes 12 + 3 * 88
    // - 8 = 268.
    const int rows = (m_order.size() + columnsFor(width) - 1) / columnsFor(width);
    return rows == 0 ? 12 : 12 + rows * (m_labelHeight + 8) - 8;
}

void CPicLabelList::SetLabelTips(const QStringList& tips)
{
    // The tips belong to the labels added last.
    const int first = m_order.size() - tips.size();
    for (int i = 0; i < tips.size(); ++i) {
        // With 5 labels and 2 tips, first is 3 and the last two labels get them. If there are more
        // tips than labels, first is negative and the leading tips are skipped.
        if (first + i >= 0)
            m_labels.value(m_order.at(first + i))->setToolTip(tips.at(i));
    }
}

void CPicLabelList::DelPics(const QList<uint>& ids)
{
    for (uint id : ids) {
        // take() returns null for an unknown id or one repeated in the list, and such ids are
        // skipped.
        CPicLabel* label = m_labels.take(id);
        if (!label)
            continue;
        m_order.removeOne(id);
        if (m_pModel)
            m_pModel->RemoveItem(id);
        delete label;
    }
    numberCheckBoxes();
    relayout();
}

QList<uint> CPicLabelList::GetSelectedPics(CPicDataModel* selection) const
{
    QList<uint> ids;
    for (uint id : m_order) {
        if (m_labels.value(id)->IsSelected())
            ids.append(id);
    }
    if (selection) {
        // Replaces what the caller's model held with the selected ids in display order; without a
        // model here, the items are default ones.
        selection->m_items.clear();
        selection->m_order = ids;
        for (uint id : ids)
            selection->m_items.insert(id, m_pModel ? m_pModel->GetItem(id) : CDataItem());
    }
    return ids;
}

void CPicLabelList::SetNoSelectedPic()
{
    for (CPicLabel* label : qAsConst(m_labels))
        label->SetSelected(false);
}

void CPicLabelList::SetPicSelected(uint id, bool selected)
{
    if (CPicLabel* label = m_labels.value(id))
        label->SetSelected(selected);
}

uint CPicLabelList::GetNextPicLsh(uint id) const
{
    const int at = m_order.indexOf(id);
    // An unknown id and the last picture both give kNoPic.
    return at < 0 || at + 1 >= m_order.size() ? kNoPic : m_order.at(at + 1);
}

uint CPicLabelList::GetFirstPicLsh() const
{
    return m_order.isEmpty() ? kNoPic : m_order.first();
}

QString CPicLabelList::GetLabelTip(uint id) const
{
    CPicLabel* label = m_labels.value(id);
    return label ? label->toolTip() : QString();
}

QString CPicLabelList::GetPicPath(uint id) const
{
    CPicLabel* label = m_labels.value(id);
    return label ? label->GetPicKey() : QString();
}

int CPicLabelList::GetPageSize() const
{
    // Flow mode puts all cells on one page. The minimum of 1 keeps the division in GetPageCount
    // valid for an empty list.
    if (m_flow)
        return std::max(1, m_order.size());
    const int columns = columnsFor(width());
    const int rows = std::max(1, (height() - 12 + 8) / (m_labelHeight + 8));
    return columns * rows;
}

int CPicLabelList::GetPageCount() const
{
    const int size = GetPageSize();
    // Rounds up: 10 cells at 4 a page make 3 pages, and no cells make 0.
    return (m_order.size() + size - 1) / size;
}

QList<uint> CPicLabelList::GetShownPics() const
{
    const int size = GetPageSize();
    return m_order.mid((static_cast<int>(m_currentPage) - 1) * size, size);
}

void CPicLabelList::ClickPic(uint id, bool ctrl)
{
    CPicLabel* label = m_labels.value(id);
    if (!label)
        return;
    // The page decides first whether the selection stays (Ctrl held).
    emit SignalLabelClicked();
    // A plain click leaves just this cell selected; with Ctrl the others stay as they are and this
    // one toggles.
    if (!ctrl)
        SetNoSelectedPic();
    label->SetSelected(ctrl ? !label->IsSelected() : true);
}

void CPicLabelList::DoubleClickPic(uint id)
{
    if (m_labels.contains(id))
        emit SignalLabelDbClicked(id);
}

void CPicLabelList::OnShowPage(unsigned int page)
{
    const int count = GetPageCount();
    // Stays at 1 even with no pages, so the offset of the first cell never becomes negative.
    m_currentPage = std::max<uint>(1, std::min<uint>(page, static_cast<uint>(std::max(1, count))));
    relayout();
}

void CPicLabelList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // In flow mode relayout() changes the height and so causes another resize; comparing with the
    // stored values stops that from repeating.
    if (GetPageSize() != m_lastPageSize || (m_flow && columnsFor(width()) != m_lastColumns))
        relayout();
}

void CPicLabelList::relayout()
{
    const int size = GetPageSize();
    m_lastPageSize = size;
    const int count = GetPageCount();
    // Deleting cells or enlarging the widget can leave fewer pages, and the view then falls back
    // to the last one.
    if (m_currentPage > static_cast<uint>(std::max(1, count)))
        m_currentPage = static_cast<uint>(std::max(1, count));
    // takeAt() hands over the layout item; deleting it leaves the label itself alive.
    while (m_pGrid->count() > 0)
        delete m_pGrid->takeAt(0);
    const int columns = columnsFor(width());
    // Stored before setFixedHeight, which can call resizeEvent at once.
    m_lastColumns = columns;
    if (m_flow)
        setFixedHeight(FlowHeight(width()));
    const int first = (static_cast<int>(m_currentPage) - 1) * size;
    for (int i = 0; i < m_order.size(); ++i) {
        CPicLabel* label = m_labels.value(m_order.at(i));
        // On page 2 with 6 cells a page and 3 columns, index 10 gives onPage 4, which is row 1,
        // column 1.
        const int onPage = i - first;
        if (onPage >= 0 && onPage < size) {
            m_pGrid->addWidget(label, onPage / columns, onPage % columns);
            label->show();
        } else {
            label->hide();
        }
    }
    tellPages();
}

void CPicLabelList::tellPages()
{
    // Sent on each relayout, even with unchanged numbers. A directly connected slot must not call
    // OnShowPage, which would lead straight back here.
    emit SignalSetPageInfo(static_cast<uint>(GetPageCount()), m_currentPage);
}

} // namespace Glimmet
