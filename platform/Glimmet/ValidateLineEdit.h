#pragma once

// The toolkit's line edit. Input is checked by the validator set on it; the
// look comes from the skin (selector Glimmet--CValidateLineEdit).

#include <QtWidgets/QLineEdit>

namespace Glimmet {

class CValidateLineEdit : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CValidateLineEdit)

public:
    explicit CValidateLineEdit(QWidget* parent = nullptr);
    ~CValidateLineEdit() override = default;
};

} // namespace Glimmet
