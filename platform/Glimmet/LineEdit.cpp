/*
 * Hands the parent to QLineEdit and adds no behaviour of its own.
 */
#include "platform/Glimmet/LineEdit.h"

namespace Glimmet {

CLineEdit::CLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

} // namespace Glimmet
