#include "platform/Dorvane/GroupSource.h"

#include "platform/Quarrin/GroupManagerDeletage.h"

namespace Dorvane {

void InstallGroupSource() {}

void UninstallGroupSource()
{
    quarrin::SetGroupSource(quarrin::GroupSource());
}

} // namespace Dorvane
