#pragma once

// The toolkit's push button; its look comes from the skin (selector Glimmet--CPushButton).

#include <QtWidgets/QPushButton>

namespace Glimmet {

class CPushButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPushButton)

public:
    explicit CPushButton(QWidget* parent = nullptr);
    explicit CPushButton(const QString& text, QWidget* parent = nullptr);
    ~CPushButton() override = default;
};

} // namespace Glimmet
