#pragma once

// The list behind a toolkit combo box that offers the top-level rows of
// other models: one leading entry "All", then the top-level rows of each
// added model in the order the models were added. The rows follow their
// models (insertions, removals, changes and resets reach the combo box as
// such, so its current entry stays where it was). With the check boxes
// hidden the rows answer no check state and cannot be checked.

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QPointer>

namespace Glimmet {

class CComboBoxModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CComboBoxModel)

public:
    explicit CComboBoxModel(QObject* parent = nullptr);
    ~CComboBoxModel() override = default;

    void setCheckBoxHidden(bool hidden);
    bool isCheckBoxHidden() const { return m_bCheckBoxHidden; }
    // Appends the top-level rows of `model` (not owned; a model gone is
    // dropped). A model already added or null is ignored.
    void AddComboBoxModel(QAbstractItemModel* model);
    void RemoveComboBoxModel(QAbstractItemModel* model);

    // The index of an added model behind row `row`; invalid for the leading
    // entry and outside the rows.
    QModelIndex sourceIndex(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The row of this model where the rows of `model` start; -1 when it is
    // not one of the added models.
    int offsetOf(const QAbstractItemModel* model) const;
    void connectModel(QAbstractItemModel* model);

    QList<QPointer<QAbstractItemModel>> m_models;
    bool m_bCheckBoxHidden = false;
};

} // namespace Glimmet
