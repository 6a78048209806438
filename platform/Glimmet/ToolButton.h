#pragma once

// The toolkit's tool button: an icon button of the panels and picture panes
// (save, add, delete, move); its look comes from the skin (selector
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
