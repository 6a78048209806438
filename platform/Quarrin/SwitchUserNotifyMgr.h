#pragma once

#include "platform/Base/ObserverableWrap.h"
#include "platform/Base/Singleton.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace quarrin {

// A listener of the client-logic library's switch-user notifier.
class ISwitchUserNotifyMgrObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        int kind = 0; // 0 stop working, 1 update frame (a new user logged in)
    };
    enum Kind : int { kStopWorking = 0, kUpdateFrame = 1 };

    virtual void onNotify(const Param& param) = 0;

protected:
    ~ISwitchUserNotifyMgrObserver() = default;
};

// The client-logic library's own announcement of a user switch. Each
// updateFrame posts one notification of kind 1 to the Notify loop, where
// every observer registered at that moment receives it in registration
// order, with the list lock held.
class CSwitchUserNotifyMgr final
    : public Base::CSingleton<CSwitchUserNotifyMgr>,
      public Base::CObserverableWrap<CSwitchUserNotifyMgr, ISwitchUserNotifyMgrObserver> {
public:
    CSwitchUserNotifyMgr() = default;
    // Tasks still queued for the notifier run as no-ops from here on.
    ~CSwitchUserNotifyMgr() { m_taskFactory.RevokeAll(); }

    // Returns at once; the delivery runs on the Notify loop.
    void updateFrame();

    // The delivery pass; run by the posted task.
    void notifyObservers(const ISwitchUserNotifyMgrObserver::Param& param);

private:
    Base::CScopedRunnableMethodFactory<CSwitchUserNotifyMgr> m_taskFactory{this};
};

} // namespace quarrin
