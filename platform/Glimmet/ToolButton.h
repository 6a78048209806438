#pragma once

// The toolkit's tool button; its look comes from the skin (selector
// Glimmet--CToolButton).

#include <QtWidgets/QToolButton>

namespace Glimmet {

class CToolButton : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToolButton)

public:
    explicit CToolButton(QWidget* parent = nullptr);
    ~CToolButton() override = default;
};

} // namespace Glimmet
