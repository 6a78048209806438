/*
 * Keeps run-time values in one mutex-guarded hash, which each method locks for its whole body.
 */
#include "platform/Glimmet/TemporaryDataManager.h"

#include <QtCore/QMutexLocker>

namespace Glimmet {

QVariant CTemporaryDataManager::GetValue(const QString& key, const QVariant& def)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_values.constFind(key);
    // The result is copied before the locker releases the mutex, so callers hold no reference into
    // the hash.
    return it == m_values.constEnd() ? def : it.value();
}

void CTemporaryDataManager::SetValue(const QString& key, const QVariant& value)
{
    QMutexLocker locker(&m_mutex);
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

void CTemporaryDataManager::ClearForTesting()
{
    QMutexLocker locker(&m_mutex);
    m_values.clear();
}

} // namespace Glimmet
