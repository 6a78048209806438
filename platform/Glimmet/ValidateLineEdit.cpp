#include "platform/Glimmet/ValidateLineEdit.h"

namespace Glimmet {

CValidateLineEdit::CValidateLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

} // namespace Glimmet
