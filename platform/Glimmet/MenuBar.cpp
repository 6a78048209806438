#include "platform/Glimmet/MenuBar.h"

namespace Glimmet {

CMenuBar::CMenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    // Inside a title bar, never the platform's global menu bar.
    setNativeMenuBar(false);
}

} // namespace Glimmet
