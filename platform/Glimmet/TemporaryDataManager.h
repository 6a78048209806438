#pragma once

// Values the client keeps for the rest of its run and never writes to disk,
// such as the credentials of the last device added, which the next add form
// offers again.

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "platform/Glimmet/UiSingleton.h"

namespace Glimmet {

class CTemporaryDataManager final : public CUiSingleton<CTemporaryDataManager> {
public:
    // The value stored under `key`, or `def` when none is.
    QVariant GetValue(const QString& key, const QVariant& def = {});
    // Stores `value` under `key`; an invalid value removes the key.
    void SetValue(const QString& key, const QVariant& value);
    // Forgets every value (a fresh client run, for tests).
    void ClearForTesting();

private:
    friend class CUiSingleton<CTemporaryDataManager>;
    CTemporaryDataManager() = default;
    ~CTemporaryDataManager() override = default;

    // Guards m_values: tasks of the wait dialog may read while the GUI writes.
    QMutex m_mutex;
    QHash<QString, QVariant> m_values;
};

} // namespace Glimmet
