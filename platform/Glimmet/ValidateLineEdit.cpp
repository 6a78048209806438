/*
 * Forwards textChanged as SignalTextChanged and emits SignalFocusOut once the base class has
 * handled the focus loss.
 */
#include "platform/Glimmet/ValidateLineEdit.h"

namespace Glimmet {

CValidateLineEdit::CValidateLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CValidateLineEdit::SignalTextChanged);
}

void CValidateLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit SignalFocusOut();
}

} // namespace Glimmet
