/*
 * A tree view that opens its branches by itself whenever a model is set, rows arrive or the model
 * resets. Its own expand and collapse menu is built on first use and leads through SetAllExpand,
 * which also tells listeners; the automatic expansions do not emit that signal.
 */
#include "platform/Dorvane/ExpandTreeView.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>

namespace Dorvane {

CExpandTreeView::CExpandTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& index) { emit SignalDoubleClicked(index); });
}

// The view owns the menu, and later calls return the same one.
QMenu* CExpandTreeView::GetMenu()
{
    if (!m_pMenu) {
        m_pMenu = new QMenu(this);
        m_pActExpandAll = m_pMenu->addAction(tr("ExpandAll"));
        m_pActCollapseAll = m_pMenu->addAction(tr("CollapseAll"));
        connect(m_pActExpandAll, &QAction::triggered, this, &CExpandTreeView::OnMenuTriggered);
        connect(m_pActCollapseAll, &QAction::triggered, this, &CExpandTreeView::OnMenuTriggered);
    }
    return m_pMenu;
}

void CExpandTreeView::OnShowMenu(const QPoint& screenPos)
{
    GetMenu()->popup(screenPos);
}

void CExpandTreeView::OnMenuTriggered()
{
    QObject* from = sender();
    // Both action pointers may still be null before the menu is built, so a null sender is ruled
    // out first; a direct call of this slot then does nothing.
    if (from && from == m_pActExpandAll)
        SetAllExpand(true);
    else if (from && from == m_pActCollapseAll)
        SetAllExpand(false);
}

void CExpandTreeView::SetAllExpand(bool expand)
{
    if (expand)
        expandAll();
    else
        collapseAll();
    emit SignalAllExpanded(expand);
}

void CExpandTreeView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    expandAll();
}

void CExpandTreeView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    // Rows under a parent open only that branch, including the parent itself. New top-level rows
    // have no valid parent, so the whole tree is expanded, and branches the user had collapsed
    // open again.
    if (parent.isValid())
        expandRecursively(parent);
    else
        expandAll();
}

void CExpandTreeView::reset()
{
    // The base reset forgets which branches were open, so expanding must come after it.
    QTreeView::reset();
    expandAll();
}

void CExpandTreeView::CloseDefaultContextMenu(bool close)
{
    m_bDefaultMenuClosed = close;
}

void CExpandTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_bDefaultMenuClosed) {
        // Accepting the event keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}

} // namespace Dorvane
