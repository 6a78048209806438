/*
 * Each menu row is a list item that carries its entry index and child index, and m_entries holds
 * the same rows with their pages. A click reads the two indexes back and goes through setTriggered
 * to trigger, the path that calls from code take too. The pages live in the stack, so the list,
 * the item data and m_entries must change together.
 */
#include "platform/Glimmet/BaseCentralWidget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>

namespace Glimmet {

namespace {

// A child index of -1 marks the row of the entry itself.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kChildRole = Qt::UserRole + 1;
constexpr int kChildIndent = 4;
constexpr int kMenuWidth = 200;

} // namespace

CBaseCentralWidget::CBaseCentralWidget(int style, QWidget* parent) : QWidget(parent), m_iStyle(style)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("SideMenuList"));
    m_pList->setFixedWidth(kMenuWidth);
    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("SideMenuStack"));
    layout->addWidget(m_pList);
    layout->addWidget(m_pStack, 1);
    connect(m_pList, &QListWidget::itemClicked, this, &CBaseCentralWidget::onRowClicked);
}

QListWidgetItem* CBaseCentralWidget::addRow(const StruSideMenuAction& action, int index, int child)
{
    const QString text = child >= 0 ? QString(kChildIndent, QLatin1Char(' ')) + action.text : action.text;
    // Giving the list as parent appends the item at once, so rows appear in the order of the
    // calls.
    auto* item = new QListWidgetItem(action.normalIcon, text, m_pList);
    item->setData(kIndexRole, index);
    item->setData(kChildRole, child);
    return item;
}

void CBaseCentralWidget::add(const StruSideMenuAction& action,
                             const QList<QPair<StruSideMenuAction, QWidget*>>& children)
{
    Entry entry;
    entry.row.action = action;
    // The entry is appended further down, so the present size is the index it will have.
    const int index = m_entries.size();
    entry.row.item = addRow(action, index, -1);
    for (int c = 0; c < children.size(); ++c) {
        Row row;
        row.action = children.at(c).first;
        row.widget = children.at(c).second;
        row.item = addRow(row.action, index, c);
        if (row.widget)
            m_pStack->addWidget(row.widget);
        entry.children.append(row);
    }
    m_entries.append(entry);
}

void CBaseCentralWidget::add(const StruSideMenuAction& action, QWidget* widget)
{
    Entry entry;
    entry.row.action = action;
    entry.row.widget = widget;
    entry.row.item = addRow(action, m_entries.size(), -1);
    if (widget)
        m_pStack->addWidget(widget);
    m_entries.append(entry);
}

void CBaseCentralWidget::insert(int position, const StruSideMenuAction& action, QWidget* widget)
{
    if (position < 0)
        position = 0;
    if (position >= m_entries.size()) {
        add(action, widget);
        return;
    }
    // An entry takes one list row plus one for each child: behind an entry with two children and a
    // plain one, position 2 becomes list row 4.
    int listRow = 0;
    for (int i = 0; i < position; ++i)
        listRow += 1 + m_entries.at(i).children.size();
    Entry entry;
    entry.row.action = action;
    entry.row.widget = widget;
    entry.row.item = addRow(action, position, -1);
    // addRow put the item at the end, so it is taken out and placed again. takeItem does not
    // delete it, and the pointer in the entry stays good.
    m_pList->takeItem(m_pList->row(entry.row.item));
    m_pList->insertItem(listRow, entry.row.item);
    if (widget)
        m_pStack->addWidget(widget);
    m_entries.insert(position, entry);
    // The entries after it move down by one.
    for (int i = position + 1; i < m_entries.size(); ++i) {
        Entry& later = m_entries[i];
        // Without the new index, a click on a later row would open the entry before it.
        later.row.item->setData(kIndexRole, i);
        for (Row& child : later.children)
            child.item->setData(kIndexRole, i);
    }
}

// A negative child means the entry itself, and an index out of range gives null. The pointer leads
// into m_entries, so use it before entries are added or inserted.
CBaseCentralWidget::Row* CBaseCentralWidget::rowOf(int index, int child)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    Entry& entry = m_entries[index];
    if (child < 0)
        return &entry.row;
    return child < entry.children.size() ? &entry.children[child] : nullptr;
}

bool CBaseCentralWidget::setWidget(int index, int child, QWidget* widget)
{
    Row* row = rowOf(index, child);
    // A negative child is refused here; the overload without a child index sets the page of an
    // entry.
    if (!row || child < 0)
        return false;
    if (row->widget && row->widget != widget) {
        // removeWidget takes the page out of the stack without deleting it, so the delete follows.
        // Passing the page already set skips both steps.
        m_pStack->removeWidget(row->widget);
        delete row->widget;
    }
    row->widget = widget;
    if (widget)
        m_pStack->addWidget(widget);
    return true;
}

bool CBaseCentralWidget::setWidget(int index, QWidget* widget)
{
    Row* row = rowOf(index, -1);
    if (!row)
        return false;
    if (row->widget && row->widget != widget) {
        m_pStack->removeWidget(row->widget);
        delete row->widget;
    }
    row->widget = widget;
    if (widget)
        m_pStack->addWidget(widget);
    return true;
}

void CBaseCentralWidget::trigger(Row* row)
{
    if (!row)
        return;
    // setCurrentItem does not emit itemClicked, so this does not call onRowClicked again.
    m_pList->setCurrentItem(row->item);
    // A row without a page leaves the shown page as it is, but its text is still reported.
    if (row->widget)
        m_pStack->setCurrentWidget(row->widget);
    emit signalActionClicked(row->action.text);
}

void CBaseCentralWidget::setTriggered(int index, int child)
{
    trigger(rowOf(index, child));
}

void CBaseCentralWidget::setTriggered(int index)
{
    Row* row = rowOf(index, -1);
    // This covers an entry that has children and no page of its own. The signal goes out before
    // the child's page shows, and the entry stays the marked row.
    if (row && !row->widget && !m_entries.at(index).children.isEmpty()) {
        // The entry itself reports, and its first child's page shows.
        trigger(row);
        if (QWidget* first = m_entries.at(index).children.first().widget)
            m_pStack->setCurrentWidget(first);
        return;
    }
    trigger(row);
}

void CBaseCentralWidget::setSideMenuVisible(bool visible)
{
    m_pList->setVisible(visible);
}

QWidget* CBaseCentralWidget::currentWidget() const
{
    // A stack shows the first page added to it by itself, so this can return a page before any
    // choice was made.
    return m_pStack->currentWidget();
}

QWidget* CBaseCentralWidget::widgetAt(int index, int child) const
{
    // rowOf is not const because its other callers change the row; here the row is just read.
    auto* self = const_cast<CBaseCentralWidget*>(this);
    const Row* row = self->rowOf(index, child);
    return row ? row->widget : nullptr;
}

void CBaseCentralWidget::onRowClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const int index = item->data(kIndexRole).toInt();
    const int child = item->data(kChildRole).toInt();
    // The row of an entry takes the overload that can fall back to the first child's page.
    if (child < 0)
        setTriggered(index);
    else
        setTriggered(index, child);
}

} // namespace Glimmet
