#pragma once

// The toolkit's list of rows: a tree view without root decoration, for
// one-level models (user lists, permission lists).

#include "platform/Glimmet/TreeView.h"

namespace Glimmet {

class CTableView final : public CTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTableView)

public:
    explicit CTableView(QWidget* parent = nullptr);
    ~CTableView() override = default;
};

} // namespace Glimmet
