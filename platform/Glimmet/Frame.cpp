/*
 * Hands the parent and window flags to QFrame unchanged.
 */
#include "platform/Glimmet/Frame.h"

namespace Glimmet {

CFrame::CFrame(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
}

CFrame::~CFrame() = default;

} // namespace Glimmet
