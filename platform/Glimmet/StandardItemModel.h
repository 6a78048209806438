#pragma once

// The toolkit's item model: a QStandardItemModel with its key mapping.
// clearRows empties both together, so that no key outlives its item.

#include <QtGui/QStandardItemModel>

#include "platform/Glimmet/ModelKeyMapping.h"

namespace Glimmet {

class CStandardItemModel : public QStandardItemModel, public CModelKeyMapping {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStandardItemModel)

public:
    explicit CStandardItemModel(QObject* parent = nullptr);
    ~CStandardItemModel() override = default;

    // Removes every row (the header data stays) and forgets every key.
    void clearRows();
};

} // namespace Glimmet
