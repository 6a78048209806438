// The configuration, skin and style steps of the application's start-up,
// over the loaders of SkinLoader.h.
#include "src/Calvia/FW/shell/OrvoApplication.h"

#include "src/Calvia/FW/shell/SkinLoader.h"

namespace clientframework {

bool COrvoApplication::LoadConfigFile()
{
    return clientframework::LoadConfigFile();
}

void COrvoApplication::LoadSkin()
{
    clientframework::LoadSkin();
}

void COrvoApplication::LoadStyle()
{
    clientframework::LoadStyle(this);
}

void COrvoApplication::InitGuiToolKit()
{
    clientframework::InitGuiToolKit(this);
}

} // namespace clientframework
