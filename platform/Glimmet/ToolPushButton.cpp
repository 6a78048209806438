/*
 * Passes both constructor forms on to CPushButton and adds no setup of its own.
 */
#include "platform/Glimmet/ToolPushButton.h"

namespace Glimmet {

CToolPushButton::CToolPushButton(QWidget* parent)
    : CPushButton(parent)
{
}

CToolPushButton::CToolPushButton(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
}

} // namespace Glimmet
