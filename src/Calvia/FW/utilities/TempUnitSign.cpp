/*
 * Turns the unit number held by the system options into a sign; a null config gives unit 0, which
 * the default case shows as Celsius.
 */
#include "src/Calvia/FW/utilities/TempUnitSign.h"

#include "platform/orvo7731/ISystemConfig.h"

namespace clientframework {

QString TempUnitSign(int unit)
{
    switch (unit) {
    case 1:
        return QStringLiteral("\u2109");
    case 2:
        return QStringLiteral("K");
    default:
        return QStringLiteral("\u2103");
    }
}

int TempUnitInUse(orvo7731::ISystemConfig* config)
{
    return config ? config->getServiceTempUnit() : 0;
}

QString TempUnitSignInUse(orvo7731::ISystemConfig* config)
{
    return TempUnitSign(TempUnitInUse(config));
}

} // namespace clientframework
