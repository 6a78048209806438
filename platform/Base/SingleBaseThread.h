#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Base/Noncopyable.h"

namespace Base {

// One thread that calls the periodic operation once per cycle until
// EndThread. The first call comes one cycle after BeginThread; a false result
// of the operation ends the thread.
//
// The periodic operation has two spellings, runOnce and keepAliveTick; the
// thread calls runOnce, whose default forwards to keepAliveTick, so a class
// overrides whichever one its callers name.
//
// A derived class must call EndThread in its own destructor: by the time this
// base's destructor runs, the derived operation is gone.
class CSingleBaseThread : public CNonThreadSafe {
public:
    CSingleBaseThread() = default;
    virtual ~CSingleBaseThread();
    CSingleBaseThread(const CSingleBaseThread&) = delete;
    CSingleBaseThread& operator=(const CSingleBaseThread&) = delete;

    // Starts the thread with the cycle in milliseconds (0: no wait between
    // calls). While the thread runs, a further call keeps it and returns true.
    // False for a negative cycle or when no thread can be created.
    bool BeginThread(int cycleMs);
    // Stops the thread and waits for it. Called from the thread itself (from
    // inside the periodic operation) it only asks the thread to end.
    void EndThread();
    bool IsThreadRunning() const { return m_running.load(); }

protected:
    virtual bool runOnce();
    virtual bool keepAliveTick();

private:
    void threadMain(int cycleMs);

    // Guards m_stop and m_thread; m_wake wakes the cycle wait at EndThread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

} // namespace Base
