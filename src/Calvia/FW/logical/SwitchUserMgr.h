#pragma once

#include <string>

#include "platform/Base/Noncopyable.h"
#include "platform/Base/ObserverableWrap.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace clientframework {

// A page that refreshes what it shows or guards when a user logs in.
class CSwitchUserMgrObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        int kind = 0; // 0 stop working, 1 update frame
        std::string userName; // update frame: who logged in
    };
    enum Kind : int { kStopWorking = 0, kUpdateFrame = 1 };

    virtual void onNotify(const Param& param) = 0;

protected:
    ~CSwitchUserMgrObserver() = default;
};

// The process-wide switch-user notifier of the client's pages. updateFrame
// returns at once; the one delivery it causes runs on the Notify loop and
// reaches every page registered when it runs, in registration order.
class CSwitchUserMgr final : public Base::CObserverableWrap<CSwitchUserMgr, CSwitchUserMgrObserver>,
                             public Base::CNonThreadSafe {
public:
    // Created on first use (under a lock), deleted at exit.
    static CSwitchUserMgr* Instance();

    CSwitchUserMgr() = default;
    // A delivery still queued after this runs as a no-op.
    ~CSwitchUserMgr() { m_taskFactory.RevokeAll(); }

    // Posts one kind-1 delivery with the name.
    void updateFrame(std::string userName);
    // Posts one kind-0 delivery: the user is about to leave, the pages stop
    // what they run for that user.
    void stopWorking();

    // The delivery pass; run by the posted task on the Notify loop.
    void notifyObservers(const CSwitchUserMgrObserver::Param& param);

private:
    Base::CScopedRunnableMethodFactory<CSwitchUserMgr> m_taskFactory{this};
};

} // namespace clientframework
