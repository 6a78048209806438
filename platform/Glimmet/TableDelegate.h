#pragma once

// The toolkit's delegate of editable tables whose cells carry their choices:
// a cell with a list under ChoiceListRole is edited in a CComboBox of those
// choices; any other cell is edited as the styled delegate edits it.

#include <QtWidgets/QStyledItemDelegate>

namespace Glimmet {

class CTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTableDelegate)

public:
    explicit CTableDelegate(QObject* parent = nullptr);
    ~CTableDelegate() override = default;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace Glimmet
