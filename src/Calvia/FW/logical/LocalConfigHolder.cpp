/*
 * Owns the system options and the user configuration from construction to destruction and passes
 * reload and shut-down on to them.
 */
#include "src/Calvia/FW/logical/LocalConfigHolder.h"

#include "platform/Dorvane/PermissionManager.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"

CLocalConfigHolder::CLocalConfigHolder()
    : m_systemConfig(new clientframework::CSystemConfig)
    , m_userConfig(new clientframework::CUserConfig)
{
    if (Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance())
        permissions->init(m_userConfig);
}

CLocalConfigHolder::~CLocalConfigHolder()
{
    delete m_systemConfig;
    delete m_userConfig;
}

void CLocalConfigHolder::reloadSystemConfig()
{
    // Null after swapSystemConfigForTesting was given null; a reload then does nothing.
    if (m_systemConfig)
        m_systemConfig->reload();
}

void CLocalConfigHolder::shutdown()
{
    if (m_userConfig)
        m_userConfig->shutdown();
}
