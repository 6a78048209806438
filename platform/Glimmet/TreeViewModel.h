#pragma once

// The toolkit's item model for its tree and table views: rows are
// CTreeViewItem objects that hold their values by column and role (children
// of an item are the rows below it), and the header holds its values by
// column and role too (texts, alignment, pictures under HeaderPixmapRole).
// A value asked under Qt::EditRole or SortKeyRole and not set answers the
// display value.

#include <map>
#include <utility>
#include <vector>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtCore/QVariant>

namespace Glimmet {

class CTreeViewModel;

class CTreeViewItem final {
public:
    CTreeViewItem() = default;
    ~CTreeViewItem();
    CTreeViewItem(const CTreeViewItem&) = delete;
    CTreeViewItem& operator=(const CTreeViewItem&) = delete;

    void setData(int column, int role, const QVariant& value);
    QVariant data(int column, int role) const;
    // The column's display text.
    QString text(int column) const { return data(column, Qt::DisplayRole).toString(); }
    void setText(int column, const QString& text) { setData(column, Qt::DisplayRole, text); }

    // Takes the child over; placed at the end.
    void appendChild(CTreeViewItem* child);
    int childCount() const { return static_cast<int>(m_children.size()); }
    CTreeViewItem* child(int row) const;
    CTreeViewItem* parent() const { return m_parent; }
    // The row under its parent; -1 without one.
    int row() const;

private:
    friend class CTreeViewModel;
    // By column, the few roles of each cell in the order they were set.
    std::vector<std::vector<std::pair<int, QVariant>>> m_values;
    std::vector<CTreeViewItem*> m_children;
    CTreeViewItem* m_parent = nullptr;
};

class CTreeViewModel : public QAbstractItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTreeViewModel)

public:
    explicit CTreeViewModel(QObject* parent = nullptr);
    ~CTreeViewModel() override;

    // The number of columns; header values beyond it are kept but not shown.
    void setColumnCount(int count);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Top-level rows. The model takes the items over.
    void appendRow(CTreeViewItem* item);
    void insertItems(int position, const QList<CTreeViewItem*>& items);
    // Removes and frees every row (a model reset).
    void clear();
    CTreeViewItem* item(int row) const;
    CTreeViewItem* itemFromIndex(const QModelIndex& index) const;

private:
    CTreeViewItem m_root;
    std::map<int, std::map<int, QVariant>> m_header;
    int m_columnCount = 0;
};

} // namespace Glimmet
