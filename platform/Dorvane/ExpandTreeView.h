#pragma once

#include <QtWidgets/QTreeView>

namespace Dorvane {

// A tree view that shows its model fully expanded: every branch is opened
// when the model is set, reset or gains rows.
class CExpandTreeView final : public QTreeView {
    Q_OBJECT

public:
    explicit CExpandTreeView(QWidget* parent = nullptr);
    ~CExpandTreeView() override = default;

    void setModel(QAbstractItemModel* model) override;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;
};

} // namespace Dorvane
