#include "platform/Glimmet/ToolButton.h"

namespace Glimmet {

CToolButton::CToolButton(QWidget* parent)
    : QToolButton(parent)
{
}

} // namespace Glimmet
