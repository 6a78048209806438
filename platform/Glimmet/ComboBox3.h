#pragma once

// The toolkit's combo box. Its pop-up is a plain list view, so that the
// skin's style sheet reaches the items (selector Glimmet--C3ComboBox).

#include <QtWidgets/QComboBox>

namespace Glimmet {

class C3ComboBox final : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(C3ComboBox)

public:
    explicit C3ComboBox(QWidget* parent = nullptr);
    ~C3ComboBox() override = default;
};

} // namespace Glimmet
