#pragma once

#include <QtCore/QString>

namespace orvo7731 {
class ISystemConfig;
}

namespace clientframework {

// The sign a temperature is shown with, by the unit of the system: "℉" for
// 1, "K" for 2, "℃" for 0 and for any unit the client does not know.
QString TempUnitSign(int unit);

// The unit in use: the one last loaded from the service (an edited unit
// waits for the restart its change asks for); 0 (Celsius) without options.
int TempUnitInUse(orvo7731::ISystemConfig* config);

// The sign of the unit in use.
QString TempUnitSignInUse(orvo7731::ISystemConfig* config);

} // namespace clientframework
