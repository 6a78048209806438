#pragma once

// A line edit for passwords: the text is never shown, offered in a context
// menu, copied, cut or dragged out of the field.

#include "platform/Glimmet/ValidateLineEdit.h"

namespace Glimmet {

class CPasswordLineEdit : public CValidateLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPasswordLineEdit)

public:
    explicit CPasswordLineEdit(QWidget* parent = nullptr);
    ~CPasswordLineEdit() override = default;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace Glimmet
