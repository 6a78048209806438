/*
 * Sets up a flat, icon-only button that takes focus by Tab, not by click.
 */
#include "platform/Glimmet/IconToolButton.h"

namespace Glimmet {

CIconToolButton::CIconToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

} // namespace Glimmet
