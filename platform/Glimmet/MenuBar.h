#pragma once

// The toolkit's menu bar, placed inside title bars; skin selector
// Glimmet--CMenuBar.

#include <QtWidgets/QMenuBar>

namespace Glimmet {

class CMenuBar final : public QMenuBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMenuBar)

public:
    explicit CMenuBar(QWidget* parent = nullptr);
    ~CMenuBar() override = default;
};

} // namespace Glimmet
