#include "platform/Quarrin/SwitchUserNotifyMgr.h"

#include "platform/Base/MessageLoop.h"

namespace quarrin {

void CSwitchUserNotifyMgr::updateFrame()
{
    ISwitchUserNotifyMgrObserver::Param param;
    param.kind = ISwitchUserNotifyMgrObserver::kUpdateFrame;
    // The loop owns the task from PostTask on (and deletes a refused one).
    auto* task = m_taskFactory.NewRunnableMethod(&CSwitchUserNotifyMgr::notifyObservers, param);
    if (task) {
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }
}

void CSwitchUserNotifyMgr::notifyObservers(const ISwitchUserNotifyMgrObserver::Param& param)
{
    NotifyObservers(&ISwitchUserNotifyMgrObserver::onNotify, param);
}

} // namespace quarrin
