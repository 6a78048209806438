#include "platform/Glimmet/PicLabelList.h"

#include <algorithm>

#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace Glimmet {

class CPicLabel final : public QLabel {
public:
    CPicLabel(uint id, const QString& path, int w, int h, CPicLabelList* list)
        : QLabel(list)
        , m_id(id)
        , m_path(path)
        , m_list(list)
    {
        setObjectName(QStringLiteral("picLabel"));
        setFixedSize(w, h);
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::Box);
        setLineWidth(2);
        // Thumbnails are read scaled, so a large picture costs little memory.
        QImageReader reader(path);
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(w - 4, h - 4, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull())
            setPixmap(QPixmap::fromImage(image));
        setSelected(false);
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        setProperty("selected", selected);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, selected ? QColor(0x26, 0xBD, 0xEB) : QColor(0x50, 0x50, 0x50));
        setPalette(p);
    }
    bool isSelected() const { return m_selected; }
    const QString& path() const { return m_path; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_list->ClickPic(m_id, event->modifiers() & Qt::ControlModifier);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_list->DoubleClickPic(m_id);
    }

private:
    uint m_id;
    QString m_path;
    CPicLabelList* m_list;
    bool m_selected = false;
};

CPicLabelList::CPicLabelList(int labelWidth, int labelHeight, QWidget* parent)
    : QWidget(parent)
    , m_labelWidth(std::max(1, labelWidth))
    , m_labelHeight(std::max(1, labelHeight))
    , m_pGrid(new QGridLayout(this))
{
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
        if (m_nextId == kNoPic)
            m_nextId = 1;
        auto* label = new CPicLabel(id, path, m_labelWidth, m_labelHeight, this);
        label->hide();
        m_labels.insert(id, label);
        m_order.append(id);
        ids.append(id);
    }
    relayout();
    return ids;
}

void CPicLabelList::SetLabelTips(const QStringList& tips)
{
    // The tips belong to the labels added last.
    const int first = m_order.size() - tips.size();
    for (int i = 0; i < tips.size(); ++i) {
        if (first + i >= 0)
            m_labels.value(m_order.at(first + i))->setToolTip(tips.at(i));
    }
}

void CPicLabelList::DelPics(const QList<uint>& ids)
{
    for (uint id : ids) {
        CPicLabel* label = m_labels.take(id);
        if (!label)
            continue;
        m_order.removeOne(id);
        if (m_pModel)
            m_pModel->RemoveItem(id);
        delete label;
    }
    relayout();
}

QList<uint> CPicLabelList::GetSelectedPics(CPicDataModel* selection) const
{
    QList<uint> ids;
    for (uint id : m_order) {
        if (m_labels.value(id)->isSelected())
            ids.append(id);
    }
    if (selection) {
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
        label->setSelected(false);
}

void CPicLabelList::SetPicSelected(uint id, bool selected)
{
    if (CPicLabel* label = m_labels.value(id))
        label->setSelected(selected);
}

uint CPicLabelList::GetNextPicLsh(uint id) const
{
    const int at = m_order.indexOf(id);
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
    return label ? label->path() : QString();
}

int CPicLabelList::GetPageSize() const
{
    const int columns = std::max(1, (width() - 12 + 8) / (m_labelWidth + 8));
    const int rows = std::max(1, (height() - 12 + 8) / (m_labelHeight + 8));
    return columns * rows;
}

int CPicLabelList::GetPageCount() const
{
    const int size = GetPageSize();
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
    if (!ctrl)
        SetNoSelectedPic();
    label->setSelected(ctrl ? !label->isSelected() : true);
}

void CPicLabelList::DoubleClickPic(uint id)
{
    if (m_labels.contains(id))
        emit SignalLabelDbClicked(id);
}

void CPicLabelList::OnShowPage(unsigned int page)
{
    const int count = GetPageCount();
    m_currentPage = std::max<uint>(1, std::min<uint>(page, static_cast<uint>(std::max(1, count))));
    relayout();
}

void CPicLabelList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (GetPageSize() != m_lastPageSize)
        relayout();
}

void CPicLabelList::relayout()
{
    const int size = GetPageSize();
    m_lastPageSize = size;
    const int count = GetPageCount();
    if (m_currentPage > static_cast<uint>(std::max(1, count)))
        m_currentPage = static_cast<uint>(std::max(1, count));
    while (m_pGrid->count() > 0)
        delete m_pGrid->takeAt(0);
    const int columns = std::max(1, (width() - 12 + 8) / (m_labelWidth + 8));
    const int first = (static_cast<int>(m_currentPage) - 1) * size;
    for (int i = 0; i < m_order.size(); ++i) {
        CPicLabel* label = m_labels.value(m_order.at(i));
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
    emit SignalSetPageInfo(static_cast<uint>(GetPageCount()), m_currentPage);
}

} // namespace Glimmet
