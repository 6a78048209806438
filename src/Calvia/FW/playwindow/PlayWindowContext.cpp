#include "src/Calvia/FW/playwindow/PlayWindowContext.h"

#include "platform/orvo7731/ILocalDataManager.h"

CPlayWindowContext* CPlayWindowContext::Instance()
{
    // Function-local static: created once under the runtime's lock, also
    // when the first call comes before the start-up.
    static CPlayWindowContext context;
    return &context;
}

orvo7731::ISystemConfig* CPlayWindowContext::GetSystemConfig() const
{
    return m_pLocalDataManager ? m_pLocalDataManager->getSystemConfig() : nullptr;
}
