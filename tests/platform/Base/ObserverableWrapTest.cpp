// The observer list and the notification task: removals during a pass on
// another thread and from inside a notification, and tasks that outlive
// their subject. Run under ThreadSanitizer as well.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Base/MessageLoop.h"
#include "platform/Base/ObserverableWrap.h"

namespace {

struct Param {
    int value = 0;
};

class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void onEvent(const Param& param) = 0;
};

class CSubject;
using List = Base::CObserverableWrap<CSubject, IObserver>;

class CSubject final {
public:
    void notify(const Param& param) { list.NotifyObservers(&IObserver::onEvent, param); }
    Base::CScopedRunnableMethodFactory<CSubject> factory{this};
    List list;
};

// Records every call; a hook may act from inside the notification.
class CRecorder final : public IObserver {
public:
    explicit CRecorder(int id, std::vector<int>* order = nullptr) : m_id(id), m_order(order) {}
    void onEvent(const Param& param) override
    {
        calls.fetch_add(1);
        last.store(param.value);
        if (m_order)
            m_order->push_back(m_id);
        if (hook)
            hook();
    }
    std::atomic<int> calls{0};
    std::atomic<int> last{0};
    std::function<void()> hook;

private:
    int m_id;
    std::vector<int>* m_order;
};

// Blocks a pass inside its notification until released.
class CGate final {
public:
    void enterAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_released; });
    }
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex; // guards both flags
    std::condition_variable m_cv;
    bool m_entered = false;
    bool m_released = false;
};

} // namespace

TEST(ObserverableWrap, RegistrationOrderDuplicatesAndNulls)
{
    CSubject subject;
    std::vector<int> order;
    CRecorder a(1, &order), b(2, &order);
    EXPECT_FALSE(subject.list.RegisterObserver(nullptr));
    EXPECT_FALSE(subject.list.AsyncUnregisterObserver(nullptr));
    ASSERT_TRUE(subject.list.RegisterObserver(&b));
    ASSERT_TRUE(subject.list.RegisterObserver(&a));
    ASSERT_TRUE(subject.list.RegisterObserver(&b));
    subject.notify(Param{7});
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(b.last.load(), 7);

    EXPECT_TRUE(subject.list.SyncUnregisterObserver(&b)); // one entry of two
    order.clear();
    subject.notify(Param{8});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    CRecorder stranger(3);
    EXPECT_TRUE(subject.list.SyncUnregisterObserver(&stranger));
    EXPECT_TRUE(subject.list.AsyncUnregisterObserver(&stranger));
    EXPECT_EQ(subject.list.ObserverCountForTesting(), 2u);
}

// A pass is held inside the first observer while another thread removes
// the second one, synchronously or not.
TEST(ObserverableWrap, RemovalFromAnotherThreadDuringAPass)
{
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "sync" : "async");
        CSubject subject;
        CGate gate;
        CRecorder first(1), second(2);
        first.hook = [&] {
            if (first.calls.load() == 1)
                gate.enterAndWait();
        };
        subject.list.RegisterObserver(&first);
        subject.list.RegisterObserver(&second);

        std::thread pass([&] { subject.notify(Param{1}); });
        gate.waitEntered();
        auto removal = std::async(std::launch::async, [&] {
            return sync ? subject.list.SyncUnregisterObserver(&second)
                        : subject.list.AsyncUnregisterObserver(&second);
        });
        if (sync) {
            // Waits for the pass: still pending while the pass is held.
            EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        } else {
            ASSERT_EQ(removal.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        }
        gate.release();
        pass.join();
        EXPECT_TRUE(removal.get());
        // The asynchronous removal took effect within the running pass.
        EXPECT_EQ(second.calls.load(), sync ? 1 : 0);

        subject.notify(Param{2});
        EXPECT_EQ(first.calls.load(), 2);
        EXPECT_EQ(second.calls.load(), sync ? 1 : 0);
        EXPECT_EQ(subject.list.ObserverCountForTesting(), 1u);
    }
}

// An observer leaving from inside its own notification, both ways; the
// synchronous form must not wait on the lock its own pass holds.
TEST(ObserverableWrap, RemovalFromInsideOnesOwnNotification)
{
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "sync" : "async");
        CSubject subject;
        CRecorder leaving(1), staying(2), later(3);
        leaving.hook = [&] {
            EXPECT_TRUE(sync ? subject.list.SyncUnregisterObserver(&leaving)
                             : subject.list.AsyncUnregisterObserver(&leaving));
            // A later observer removed from inside the pass is skipped by it.
            subject.list.AsyncUnregisterObserver(&later);
        };
        subject.list.RegisterObserver(&leaving);
        subject.list.RegisterObserver(&staying);
        subject.list.RegisterObserver(&later);
        auto done = std::async(std::launch::async, [&] {
            subject.notify(Param{1});
            subject.notify(Param{2});
        });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "pass hangs";
        EXPECT_EQ(leaving.calls.load(), 1);
        EXPECT_EQ(staying.calls.load(), 2);
        EXPECT_EQ(later.calls.load(), 0);
        EXPECT_EQ(subject.list.ObserverCountForTesting(), 1u);
    }
}

TEST(ObserverableWrap, TasksReachOnlyALivingSubject)
{
    CRecorder observer(1);
    Base::CCancelableTask* orphan = nullptr;
    Base::CCancelableTask* cancelled = nullptr;
    {
        CSubject subject;
        subject.list.RegisterObserver(&observer);
        std::unique_ptr<Base::CCancelableTask> live(subject.factory.NewRunnableMethod(&CSubject::notify, Param{5}));
        live->Run();
        EXPECT_EQ(observer.last.load(), 5);
        orphan = subject.factory.NewRunnableMethod(&CSubject::notify, Param{6});
        cancelled = subject.factory.NewRunnableMethod(&CSubject::notify, Param{7});
        cancelled->Cancel();
        cancelled->Run();
    }
    orphan->Run(); // the subject is gone: nothing is called
    delete orphan;
    delete cancelled;
    EXPECT_EQ(observer.calls.load(), 1);
}

// Through a real loop thread: tasks posted while the subject lives reach
// the observers there; those still queued when it dies reach nothing.
TEST(ObserverableWrap, NotificationsRunOnTheLoopThread)
{
    Base::CMessageLoopWorkThread loop;
    ASSERT_TRUE(loop.Start());
    CRecorder observer(1);
    std::atomic<bool> onLoopThread{true};
    const auto caller = std::this_thread::get_id();
    observer.hook = [&] {
        if (std::this_thread::get_id() == caller)
            onLoopThread = false;
    };
    CGate gate;
    {
        CSubject subject;
        subject.list.RegisterObserver(&observer);
        loop.PostTask(subject.factory.NewRunnableMethod(&CSubject::notify, Param{1}));
        struct CBlock final : Base::CTask {
            explicit CBlock(CGate& g) : gate(g) {}
            void Run() override { gate.enterAndWait(); }
            CGate& gate;
        };
        loop.PostTask(new CBlock(gate));
        gate.waitEntered();
        for (int i = 0; i < 10; ++i)
            loop.PostTask(subject.factory.NewRunnableMethod(&CSubject::notify, Param{100 + i}));
        subject.list.SyncUnregisterObserver(&observer);
    } // dies with ten tasks queued
    gate.release();
    loop.Stop();
    EXPECT_EQ(observer.calls.load(), 1);
    EXPECT_EQ(observer.last.load(), 1);
    EXPECT_TRUE(onLoopThread.load());
}
