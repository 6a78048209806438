/*
 * Turns mouse, keyboard and drag input on a tree of groups into selection changes and signals. A
 * press stores its position and row through remember(); a later move beyond the drag distance
 * starts a drag from that stored row, and a drop coming from the same tree takes it as the row
 * dragged. While a drag hovers, marks are written into the model, and they are cleared on leaving
 * and on dropping. Renames are tracked from edit() to closeEditor(), which then reports the edited
 * row.
 */
#include "src/Calvia/FW/resources/GroupTreeView.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/Label.h"
#include "platform/Glimmet/TreeViewWithRightPixmapDelegate.h"

namespace clientframework {

namespace {

constexpr int kNodeKindRole = 657;
constexpr int kElementTypeRole = 664;

// An invalid index is neither a top-level row nor a child: both helpers return false for it, so
// !topLevelRow(x) does not mean isChild(x).
bool topLevelRow(const QModelIndex& index)
{
    return index.isValid() && !index.parent().isValid();
}

bool isChild(const QModelIndex& index)
{
    return index.isValid() && index.parent().isValid();
}

} // namespace

CGrabWidget::CGrabWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(10, 0, 2, 0);
    m_pLabel = new Glimmet::CLabel(this);
    m_pLabel->setStyleSheet(QStringLiteral("QLabel{font-size: 12px; color: #ffffff;}"));
    layout->addWidget(m_pLabel);
    setWindowOpacity(0.8);
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(QColor(0, 0, 0, 178), Qt::SolidPattern));
    setPalette(pal);
    // A child widget does not paint its own Window brush by default; without this the black at
    // alpha 178 of 255, about 70 percent, would be missing from the grabbed picture.
    setAutoFillBackground(true);
}

void CGrabWidget::setText(const QString& text)
{
    if (m_pLabel)
        m_pLabel->setText(text);
}

CGroupTreeView::CGroupTreeView(QWidget* parent) : Dorvane::CExpandTreeView(parent)
{
    header()->hide();
    m_pDelegate = new Glimmet::CTreeViewWithRightPixmapDelegate(this);
    setItemDelegate(m_pDelegate);
    connect(m_pDelegate, &Glimmet::CTreeViewWithRightPixmapDelegate::SignalClicked, this,
        [this](const QModelIndex& index, Glimmet::CItemDataRole role) { emit SignalClicked(index, role); });
    m_pGrabWidget = new CGrabWidget(this);
    m_pGrabWidget->hide();
}

void CGroupTreeView::setMultiSelection(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void CGroupTreeView::markSelectedRows()
{
    QAbstractItemModel* m = model();
    if (!m)
        return;
    for (int row = 0; row < m->rowCount(); ++row) {
        const QModelIndex index = m->index(row, 0);
        if (auto* d = qobject_cast<Glimmet::CTreeViewWithRightPixmapDelegate*>(itemDelegate(index))) {
            d->SetGroupTreeSelectionMark(false);
            update(index);
        }
    }
    if (!selectionModel())
        return;
    QModelIndexList rows = selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end());
    for (const QModelIndex& index : rows) {
        if (auto* d = qobject_cast<Glimmet::CTreeViewWithRightPixmapDelegate*>(itemDelegate(index))) {
            d->SetGroupTreeSelectionMark(true);
            update(index);
        }
    }
}

// An invalid index is stored as well, so a press on blank space leaves no row to drag. The
// persistent index follows its row if the model inserts or removes rows between press and drop.
void CGroupTreeView::remember(const QPoint& pos, const QModelIndex& index)
{
    m_pressPoint = pos;
    m_pressedIndex = index;
}

// Covers all columns of the row but leaves the current index where it is, which the Shift range in
// mousePressEvent relies on.
void CGroupTreeView::selectRow(const QModelIndex& index, bool select)
{
    if (!selectionModel() || !index.isValid())
        return;
    selectionModel()->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                        QItemSelectionModel::Rows);
}

// The branches are tried in order: no modifier, Control with a top-level or missing current row,
// Shift, then the rest. Those that call remember() change the row a later drag or Control click
// refers to; the others keep the earlier one.
void CGroupTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    const QModelIndex pressed = indexAt(pos);
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                             Qt::AltModifier | Qt::MetaModifier);
    const QModelIndex current = currentIndex();

    if (mods == Qt::NoModifier) {
        remember(pos, pressed);
        if (!pressed.isValid())
            return;
        m_pGrabWidget->resize(visualRect(pressed).size());
        m_pGrabWidget->setText(pressed.data(Qt::DisplayRole).toString());
        // A right click first reduces the selection to the row that was current before the press;
        // QTreeView then handles the press itself.
        if (event->button() == Qt::RightButton && selectionModel()) {
            selectionModel()->clearSelection();
            selectRow(current, true);
        }
        QTreeView::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    const bool control = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool currentTopOrNone = !current.isValid() || topLevelRow(current);
    if (control && currentTopOrNone) {
        remember(pos, pressed);
        if (isChild(pressed) && selectionModel()) {
            selectionModel()->clearSelection();
            selectRow(current, true);
        }
        QTreeView::mousePressEvent(event);
        return;
    }
    if (shift) {
        // Control is held only with a child current row here.
        if (isChild(current)) {
            if (pressed.parent() == current.parent())
                QTreeView::mousePressEvent(event);
            return;
        }
        if (topLevelRow(current)) {
            remember(pos, pressed);
            if (isChild(pressed) || !pressed.isValid())
                return;
            // The range is added and nothing is deselected: with current row 4 and a press on row
            // 1, rows 1 to 4 are selected. The current row stays 4, so the next Shift click
            // measures from there again.
            const int from = std::min(current.row(), pressed.row());
            const int to = std::max(current.row(), pressed.row());
            for (int row = from; row <= to; ++row)
                selectRow(model()->index(row, 0), true);
            return;
        }
        return;
    }
    if (!current.isValid()) {
        remember(pos, pressed);
        QTreeView::mousePressEvent(event);
        return;
    }
    if (selectionMode() == QAbstractItemView::ExtendedSelection && control && pressed.isValid() &&
        pressed.parent() == QModelIndex(m_pressedIndex).parent() && selectionModel()) {
        // NoUpdate moves the current row without touching the selection, so isSelected() still
        // answers for the state before the click and the next line flips it.
        selectionModel()->setCurrentIndex(pressed, QItemSelectionModel::NoUpdate);
        selectRow(pressed, !selectionModel()->isSelected(pressed));
    }
}

void CGroupTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        emit SignalItemDoubleClicked(index);
}

// QTreeView's handler is not called, so its own drag start and drag selection do not run; the drag
// begins from the remembered press, not from the row now under the pointer.
void CGroupTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->modifiers() != Qt::NoModifier)
        return;
    if (dragEnabled() && (event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex pressed = m_pressedIndex;
        if (!pressed.isValid() || !(pressed.flags() & Qt::ItemIsDragEnabled))
            return;
        if (topLevelRow(pressed)) {
            if (!m_bTopLevelDrag)
                return;
            collapseAll();
        }
        const int kind = pressed.data(kNodeKindRole).toInt();
        if (!(kind == 1 || (kind == 2 && pressed.data(kElementTypeRole).toInt() == 1)))
            return;
        auto* data = new QMimeData;
        // The payload is empty because the handlers of this view compare only the format name; a
        // drop in the same tree finds the dragged row through m_pressedIndex.
        data->setData(m_strDragFormat, QByteArray());
        const QPixmap picture = m_pGrabWidget ? m_pGrabWidget->grab(m_pGrabWidget->rect()) : QPixmap();
        execDrag(data, picture);
    }
    viewport()->update();
}

// QDrag takes ownership of the data, and exec() returns when the drag has ended. Its result is
// ignored: unlike Qt's own startDrag(), nothing is removed from the model after a move.
void CGroupTreeView::execDrag(QMimeData* data, const QPixmap& picture)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->exec(Qt::MoveAction);
}

QObject* CGroupTreeView::dropSource(const QDropEvent* event) const
{
    return event->source();
}

void CGroupTreeView::keyPressEvent(QKeyEvent* event)
{
    // Shift with a navigation key would extend the selection past the rules of mousePressEvent, so
    // these keys are refused and go on to the parent widget.
    if (event->modifiers() & Qt::ShiftModifier) {
        switch (event->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->ignore();
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CGroupTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid())
        emit SignalItemRightClicked(index);
    event->accept();
}

bool CGroupTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = Dorvane::CExpandTreeView::edit(index, trigger, event);
    if (editing)
        m_editedIndex = index;
    return editing;
}

void CGroupTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Copied and cleared before the base call: a hint such as EditNextItem can make the base class
    // open another editor, and edit() then stores a new row that a later reset would wipe out.
    const QModelIndex edited = m_editedIndex;
    m_editedIndex = QPersistentModelIndex();
    Dorvane::CExpandTreeView::closeEditor(editor, hint);
    if (edited.isValid())
        emit SignalEditingFinished(edited);
}

void CGroupTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(m_strDragFormat))
        event->acceptProposedAction();
}

void CGroupTreeView::clearDropMarks()
{
    QAbstractItemModel* m = model();
    if (!m)
        return;
    for (int row = 0; row < m->rowCount(); ++row)
        m->setData(m->index(row, 0), 0, Glimmet::DropMarkRole);
}

void CGroupTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    clearDropMarks();
    QTreeView::dragLeaveEvent(event);
}

bool CGroupTreeView::lowerHalf(const QRect& rect, const QPoint& pos)
{
    // A row from y 40 with height 20 has its middle at 50: 50 still counts as upper, 51 as lower.
    return pos.y() > rect.top() + rect.height() / 2;
}

void CGroupTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_strDragFormat.isEmpty() || !event->mimeData() || !event->mimeData()->hasFormat(m_strDragFormat)) {
        event->ignore();
        return;
    }
    const QModelIndex r = indexAt(event->pos());
    const QRect rect = visualRect(r);
    const bool lower = lowerHalf(rect, event->pos());
    // The base handler gets a copy of the event moved to the row's edge, so it judges the drag as
    // between rows rather than onto one; its verdict is copied back to the real event below.
    const QPoint at(event->pos().x(), lower ? rect.bottom() : rect.top());
    QDragMoveEvent copy(at, event->possibleActions(), event->mimeData(), event->mouseButtons(),
        event->keyboardModifiers());
    copy.setDropAction(event->dropAction());
    QAbstractItemModel* m = model();
    if (!m)
        return;
    clearDropMarks();
    const int top = m->rowCount();
    if (r.isValid() && r.row() != top) {
        // Value 1 marks the gap before a row, 2 the gap after the last one. With five top-level
        // rows, the lower half of row 2 puts 1 on row 3, and the lower half of row 4 puts 2 on row
        // 4 itself.
        if (!lower)
            m->setData(r.sibling(r.row(), 0), 1, Glimmet::DropMarkRole);
        else if (r.row() == top - 1)
            m->setData(r.sibling(r.row(), 0), 2, Glimmet::DropMarkRole);
        else
            m->setData(r.sibling(r.row() + 1, 0), 1, Glimmet::DropMarkRole);
    }
    QTreeView::dragMoveEvent(&copy);
    if (copy.isAccepted())
        event->accept();
    else
        event->ignore();
}

void CGroupTreeView::dropEvent(QDropEvent* event)
{
    QAbstractItemModel* m = model();
    if (m)
        clearDropMarks();
    if (!event->mimeData() || !event->mimeData()->hasFormat(m_strDragFormat)) {
        event->ignore();
        return;
    }
    const QModelIndex r = indexAt(event->pos());
    const int after = lowerHalf(visualRect(r), event->pos()) ? 1 : 0;
    if (dropSource(event) != this) {
        if (!r.isValid())
            return;
        if (isChild(r)) {
            emit SignalDragDropFromOther(r.row() + after, r.parent().row());
        } else if (!after) {
            // The gap above a group counts as the end of the group before it: the upper half of
            // row 3, with four elements in row 2, sends (4, 2). Above row 0 there is no such group
            // and nothing is sent.
            if (r.row() > 0) {
                const QModelIndex before = r.sibling(r.row() - 1, 0);
                emit SignalDragDropFromOther(m->rowCount(before), before.row());
            }
        } else if (isExpanded(r)) {
            emit SignalDragDropFromOther(0, r.row());
        } else {
            emit SignalDragDropFromOther(m->rowCount(r.sibling(r.row(), 0)), r.row());
        }
        return;
    }
    const QModelIndex d = m_pressedIndex;
    if (!d.isValid() || !r.isValid())
        return;
    if (isChild(d)) {
        if (isChild(r))
            emit SignalDrop(r.row() + after, r.parent().row());
        else
            emit SignalDrop(isExpanded(r) ? 0 : m->rowCount(r.sibling(r.row(), 0)), r.row());
        return;
    }
    // A dragged top-level row reports parent -1. The lower half of row 4 sends (5, -1), so the
    // position can equal the row count and receivers have to allow for that.
    emit SignalDrop(r.row() + after, -1);
}

} // namespace clientframework
