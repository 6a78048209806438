#include "src/Calvia/FW/logical/ClientConfigMgr.h"

#include <memory>
#include <mutex>

#include "src/Calvia/FW/logical/LocalConfigHolder.h"

CLocalConfigHolder* CClientConfigMgr::Instance()
{
    // Created once, also when the first calls come from several threads at
    // the same time; deleted with the other statics at program exit.
    static std::unique_ptr<CLocalConfigHolder> holder;
    static std::once_flag created;
    std::call_once(created, [] { holder.reset(new CLocalConfigHolder); });
    return holder.get();
}
