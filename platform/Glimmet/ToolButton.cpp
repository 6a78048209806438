/*
 * Configures a flat, icon-only button; without a focus policy, clicking it leaves keyboard focus
 * where it was.
 */
#include "platform/Glimmet/ToolButton.h"

namespace Glimmet {

CToolButton::CToolButton(QWidget* parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

} // namespace Glimmet
