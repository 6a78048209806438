/*
 * Keeps a hash from key text to raw item pointer; dropping an entry leaves the item itself alive,
 * and removing an unknown key does nothing.
 */
#include "platform/Glimmet/ModelKeyMapping.h"

namespace Glimmet {

void CModelKeyMapping::InsertKey(const QString& key, QStandardItem* item)
{
    m_mapItems.insert(key, item);
}

void CModelKeyMapping::RemoveKey(const QString& key)
{
    m_mapItems.remove(key);
}

QStandardItem* CModelKeyMapping::FindItemByKey(const QString& key) const
{
    return m_mapItems.value(key, nullptr);
}

void CModelKeyMapping::ClearKeys()
{
    m_mapItems.clear();
}

} // namespace Glimmet
