/*
 * Shared steps of the option pages: a page fetches the system configuration, changes it and hands
 * it to commit(), which saves it and turns a failure into a text the caller can show.
 */
#include "src/Calvia/FW/sysoptions/BaseSysOpt.h"

#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"

namespace clientframework {

CBaseSysOpt::CBaseSysOpt(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : QWidget(nullptr)
    , m_pUi(ui)
    , m_pOwner(owner)
{
}

CSystemConfig* CBaseSysOpt::config()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

QWidget* CBaseSysOpt::ownerWidget() const
{
    return m_pOwner;
}

bool CBaseSysOpt::commit(CSystemConfig* config, SaveResult* result)
{
    m_strErrorInfo.clear();
    if (config->save())
        return true;
    // save() reports only success or failure; the reason is the last recorded error, so it is
    // fetched before anything else runs.
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    m_strErrorInfo = Base::CSingleton<Dorvane::CErrorInfoMgr>::Instance().GetErrorInfoByCode(error.module, error.code);
    if (result)
        result->code = -1;
    return false;
}

} // namespace clientframework
