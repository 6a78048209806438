#pragma once

// The toolkit's ListWidget class; its look comes from the skin (selector
// Glimmet--CListWidget).

#include <QtWidgets/QListWidget>

namespace Glimmet {

class CListWidget final : public QListWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CListWidget)

public:
    explicit CListWidget(QWidget* parent = nullptr) : QListWidget(parent) {}
    ~CListWidget() override = default;
};

} // namespace Glimmet
