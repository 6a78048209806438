#include "src/Calvia/FW/shell/ShellColors.h"

namespace clientframework::shellcolors {

QString homeTabNorTxtColor()
{
    return QStringLiteral("#B4B4B4");
}

QString homeTabHovTxtColor()
{
    return QStringLiteral("#FFFFFF");
}

QString homeTabSelBorderColor()
{
    return QString();
}

} // namespace clientframework::shellcolors
