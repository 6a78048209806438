#pragma once

#include "platform/Base/Singleton.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace comm_method {

class IQssReloadNotifyMgrObserver {
public:
    struct Param {
        std::string strName;
    };

    virtual ~IQssReloadNotifyMgrObserver() = default;
    // Called on the notifier's own thread: observers that touch widgets hand
    // the work to the GUI thread themselves.
    virtual void onQssReload(const Param& param) = 0;
};

// Tells every registered observer that the skin was loaded again. The
// notifier owns the notification thread: announcements are queued to it and
// delivered there one after another, in order.
class CQssReloadNotifyMgr final : public Base::CSingleton<CQssReloadNotifyMgr> {
public:
    bool RegisterObserver(IQssReloadNotifyMgrObserver* observer);
    // Returns once no notification is being delivered to the observer and
    // none will be.
    bool SyncUnregisterObserver(IQssReloadNotifyMgrObserver* observer);
    // Queues one notification and returns at once.
    void notifyQssReload(const std::string& name);

    // Ends the notification thread; queued notifications are dropped. Called
    // at shut-down (and by the destructor).
    void stop();

private:
    friend class Base::CSingleton<CQssReloadNotifyMgr>;
    CQssReloadNotifyMgr();
    ~CQssReloadNotifyMgr();

    void dispatchQssReload(const IQssReloadNotifyMgrObserver::Param& param);
    void loop();

    // Lock order: m_removeMutex, then m_listMutex; m_queueMutex alone.
    std::mutex m_removeMutex; // serialises removals
    std::mutex m_listMutex;   // guards m_observers; held for a whole notification
    std::list<IQssReloadNotifyMgrObserver*> m_observers;

    std::mutex m_queueMutex; // guards m_queue, m_stopping
    std::condition_variable m_queueCv;
    std::deque<IQssReloadNotifyMgrObserver::Param> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace comm_method
