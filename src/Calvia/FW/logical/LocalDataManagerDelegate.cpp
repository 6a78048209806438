/*
 * Answers both lookups by asking the client's singletons on each call, so the delegate keeps no
 * pointers and owns neither of the objects it hands out.
 */
#include "src/Calvia/FW/logical/LocalDataManagerDelegate.h"

#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalFile.h"
#include "src/Calvia/FW/logical/LocalFileHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"

namespace clientframework {

orvo7731::ILocalFile* CLocalDataManagerDelegate::getLocalFile()
{
    return CLocalFileHolder::getInstance().getLocalFile();
}

orvo7731::ISystemConfig* CLocalDataManagerDelegate::getSystemConfig()
{
    return CClientConfigMgr::Instance()->getSystemConfig();
}

} // namespace clientframework
