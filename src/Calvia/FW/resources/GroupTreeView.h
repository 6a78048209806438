#pragma once

// The tree of groups and their elements that the group pages share. It adds
// to the expandable tree its own Control and Shift click rules, the start of
// a drag from a group or camera row with a picture of the row, the drop
// marks between top-level rows (role 619, drawn by the row delegate), and it
// turns a drop into a signal that names the target position. It never moves
// rows itself: the receivers of SignalDrop and SignalDragDropFromOther do.

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Glimmet/ItemDataRole.h"

class QDropEvent;
class QMimeData;

namespace Glimmet {
class CLabel;
class CTreeViewWithRightPixmapDelegate;
} // namespace Glimmet

namespace clientframework {

// The hidden label whose rendered image is a tree's drag picture.
class CGrabWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CGrabWidget)

public:
    explicit CGrabWidget(QWidget* parent = nullptr);
    ~CGrabWidget() override = default;

    void setText(const QString& text);
    Glimmet::CLabel* label() const { return m_pLabel; }

private:
    Glimmet::CLabel* m_pLabel = nullptr;
};

class CGroupTreeView : public Dorvane::CExpandTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CGroupTreeView)

public:
    explicit CGroupTreeView(QWidget* parent = nullptr);
    ~CGroupTreeView() override = default;

    using Dorvane::CExpandTreeView::edit;

    void setTopLevelDragEnabled(bool enabled) { m_bTopLevelDrag = enabled; }
    bool topLevelDragEnabled() const { return m_bTopLevelDrag; }
    void setDragFormat(const QString& format) { m_strDragFormat = format; }
    QString dragFormat() const { return m_strDragFormat; }
    // Extended selection for true, single for false.
    void setMultiSelection(bool multi);
    // Switches the delegate's selection marking off on every top-level row,
    // then on for the selected rows.
    void markSelectedRows();

    CGrabWidget* grabWidget() const { return m_pGrabWidget; }
    Glimmet::CTreeViewWithRightPixmapDelegate* rowDelegate() const { return m_pDelegate; }
    // The press the view remembers (position and row).
    QPoint pressPoint() const { return m_pressPoint; }
    QModelIndex pressedIndex() const { return m_pressedIndex; }

signals:
    void SignalItemRightClicked(QModelIndex miItem);
    void SignalItemDoubleClicked(QModelIndex miItem);
    void SignalDrop(int iChild, int iParent);
    void SignalDragDropFromOther(int iChild, int iParent);
    void SiganlItemRightOneClicked(QModelIndex miIndex);
    void SiganlItemRightTwoClicked(QModelIndex miIndex);
    // A click on an operation icon of a row, with the icon's role.
    void SignalClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole);
    // An in-place edit of that row ended (after its text was committed).
    void SignalEditingFinished(QModelIndex miIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    // Runs the drag the view starts (takes the data). Overridable so that
    // the start of a drag can be watched without a drag loop.
    virtual void execDrag(QMimeData* data, const QPixmap& picture);
    // The widget a drop comes from (null: another application).
    virtual QObject* dropSource(const QDropEvent* event) const;

private:
    void remember(const QPoint& pos, const QModelIndex& index);
    void selectRow(const QModelIndex& index, bool select);
    void clearDropMarks();
    // Whether `pos` lies in the lower half of `rect`.
    static bool lowerHalf(const QRect& rect, const QPoint& pos);

    QPoint m_pressPoint;
    QPersistentModelIndex m_pressedIndex;
    QPersistentModelIndex m_editedIndex;
    bool m_bTopLevelDrag = true;
    QString m_strDragFormat = QStringLiteral("Group/Stream");
    CGrabWidget* m_pGrabWidget = nullptr;
    Glimmet::CTreeViewWithRightPixmapDelegate* m_pDelegate = nullptr;
};

} // namespace clientframework
