#pragma once

// The toolkit's combo box of the forms. Its pop-up is a plain list view, so
// that the skin's style sheet reaches the items (selector Glimmet--CComboBox).

#include <QtWidgets/QComboBox>

namespace Glimmet {

class CComboBox : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CComboBox)

public:
    explicit CComboBox(QWidget* parent = nullptr);
    ~CComboBox() override = default;
};

} // namespace Glimmet
