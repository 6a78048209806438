#pragma once

// Finds the item of a key (the text a model keeps under kKeyRole) without a
// scan of the model. The model that owns the items fills the mapping as it
// adds rows and clears it with them; an item is never owned here.

#include <QtCore/QHash>
#include <QtCore/QString>

class QStandardItem;

namespace Glimmet {

class CModelKeyMapping {
public:
    // Qt::UserRole + 1: the key of a row.
    static constexpr int kKeyRole = Qt::UserRole + 1;

    // Remembers `item` under `key`; a later item of the same key wins.
    void InsertKey(const QString& key, QStandardItem* item);
    void RemoveKey(const QString& key);
    // The item of `key`, or null.
    QStandardItem* FindItemByKey(const QString& key) const;
    void ClearKeys();
    int KeyCount() const { return m_mapItems.size(); }

protected:
    CModelKeyMapping() = default;
    ~CModelKeyMapping() = default;

private:
    QHash<QString, QStandardItem*> m_mapItems;
};

} // namespace Glimmet
