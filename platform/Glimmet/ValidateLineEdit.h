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

signals:
    // The focus left the field.
    void SignalFocusOut();
    // The text changed, by the user or by the program.
    void SignalTextChanged(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace Glimmet
