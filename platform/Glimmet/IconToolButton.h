#pragma once

// A small tool button that shows only its icon (its text, if any, is the
// tool tip's business); skin selector Glimmet--CIconToolButton.

#include <QtWidgets/QToolButton>

namespace Glimmet {

class CIconToolButton final : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CIconToolButton)

public:
    explicit CIconToolButton(QWidget* parent = nullptr);
    ~CIconToolButton() override = default;
};

} // namespace Glimmet
