/*
 * Passes construction on to CPushButton; the subclass adds a class name, not behaviour.
 */
#include "platform/Glimmet/CommandButton.h"

namespace Glimmet {

CCommandButton::CCommandButton(QWidget* parent)
    : CPushButton(parent)
{
}

CCommandButton::CCommandButton(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

} // namespace Glimmet
