/*
 * Both constructors hand their arguments to CPushButton and add nothing of their own.
 */
#include "platform/Glimmet/SecondaryButton.h"

namespace Glimmet {

CSecondaryButton::CSecondaryButton(QWidget* parent)
    : CPushButton(parent)
{
}

CSecondaryButton::CSecondaryButton(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

} // namespace Glimmet
