/*
 * Offers one skin name, fixed when the library is compiled.
 */
#include "src/Calvia/plugins/SkinPlugin.h"

QStringList CSkinPlugin::skinNames() const
{
    return QStringList{QStringLiteral(ATELON_SKIN_PART_NAME)};
}
