#include "src/Calvia/FW/logical/SwitchUserMgr.h"

#include <utility>

#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"

namespace clientframework {

CSwitchUserMgr* CSwitchUserMgr::Instance()
{
    // The function-local static is created once under the compiler's lock
    // and destroyed at exit.
    static CSwitchUserMgr instance;
    return &instance;
}

void CSwitchUserMgr::updateFrame(std::string userName)
{
    CSwitchUserMgrObserver::Param param;
    param.kind = CSwitchUserMgrObserver::kUpdateFrame;
    param.userName = std::move(userName);
    // The loop owns the task from PostTask on (and deletes a refused one).
    auto* task = m_taskFactory.NewRunnableMethod(&CSwitchUserMgr::notifyObservers, param);
    if (task) {
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }
}

void CSwitchUserMgr::stopWorking()
{
    CSwitchUserMgrObserver::Param param;
    param.kind = CSwitchUserMgrObserver::kStopWorking;
    auto* task = m_taskFactory.NewRunnableMethod(&CSwitchUserMgr::notifyObservers, param);
    if (task) {
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }
}

void CSwitchUserMgr::notifyObservers(const CSwitchUserMgrObserver::Param& param)
{
    const CSwitchUserMgrObserver::Param copy = param;
    NotifyObservers(&CSwitchUserMgrObserver::onNotify, copy);
}

} // namespace clientframework
