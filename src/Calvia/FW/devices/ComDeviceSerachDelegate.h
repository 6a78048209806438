#pragma once

// Draws and edits the table of found serial devices: only the name column
// (2) is edited, with a line edit of at most 32 characters, and a name that
// another row already holds is not taken.

#include <QtWidgets/QStyledItemDelegate>

namespace clientframework {

class CComDeviceSerachDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CComDeviceSerachDelegate)

public:
    static constexpr int kNameColumn = 2;
    static constexpr int kNameMaxLength = 32;

    explicit CComDeviceSerachDelegate(QObject* parent = nullptr);
    ~CComDeviceSerachDelegate() override = default;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

} // namespace clientframework
