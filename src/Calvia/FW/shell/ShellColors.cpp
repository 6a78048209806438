/*
 * Looks up home tab colours in the toolkit's colour manager, reading the skin afresh on each call.
 */
#include "src/Calvia/FW/shell/ShellColors.h"

#include "platform/Glimmet/ColorManager.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace clientframework::shellcolors {

QString homeTabNorTxtColor()
{
    return Glimmet::CColorManager::Instance()->getHomeTabNorTxtColor(CClientConfigManager::getInstance()->getSkin());
}

QString homeTabHovTxtColor()
{
    return Glimmet::CColorManager::Instance()->getHomeTabHovTxtColor(CClientConfigManager::getInstance()->getSkin());
}

QString homeTabSelBorderColor()
{
    // Uses the toolkit's own skin type, while the two functions above pass the skin from the
    // client settings.
    return Glimmet::CColorManager::Instance()->getHomeTabSelBorderColor(Glimmet::getSkinType());
}

} // namespace clientframework::shellcolors
