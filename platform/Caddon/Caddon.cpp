#include "platform/Caddon/Caddon.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace {

struct State {
    // guards every field below
    std::mutex mutex;
    std::vector<std::string> calls;
    bool stageOk[3] = {true, true, true};
    bool envRead = false;
    CaddonRebootCallback reboot = nullptr;
    void* rebootContext = nullptr;
    CaddonCloseCallback close = nullptr;
    void* closeContext = nullptr;
    CaddonRegisterRccCallback rcc = nullptr;
    void* rccContext = nullptr;
    CaddonLanguageCallback language;
};

State& state()
{
    static State s;
    return s;
}

// True on the library's own thread.
thread_local bool t_onWorker = false;

// The library's own thread: callbacks run here, never inside the caller.
class Worker {
public:
    Worker() : m_thread([this] { loop(); }) {}
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

    std::future<void> post(std::function<void()> fn)
    {
        auto task = std::make_shared<std::packaged_task<void()>>(std::move(fn));
        auto future = task->get_future();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.emplace_back([task] { (*task)(); });
        }
        m_cv.notify_one();
        return future;
    }

private:
    void loop()
    {
        t_onWorker = true;
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                fn = std::move(m_queue.front());
                m_queue.pop_front();
            }
            fn();
        }
    }

    std::mutex m_mutex; // guards m_queue and m_stop
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

Worker& worker()
{
    static Worker w;
    return w;
}

void readEnvLocked(State& s)
{
    if (s.envRead)
        return;
    s.envRead = true;
    if (const char* fail = std::getenv("CADDON_FAIL_STAGE")) {
        const std::string f = fail;
        if (f == "first")
            s.stageOk[0] = false;
        else if (f == "second")
            s.stageOk[1] = false;
        else if (f == "last")
            s.stageOk[2] = false;
    }
}

void record(const std::string& call)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    readEnvLocked(s);
    s.calls.push_back(call);
    if (const char* trace = std::getenv("CADDON_TRACE")) {
        std::ofstream out(trace, std::ios::app);
        out << call << "\n";
    }
}

bool stageResult(int index)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    readEnvLocked(s);
    return s.stageOk[index];
}

void fireFromEnvironment()
{
    const char* fire = std::getenv("CADDON_FIRE");
    if (!fire || !*fire)
        return;
    const std::string what = fire;
    // Posted, not waited for: the caller is the service's own start-up.
    worker().post([what] {
        if (what == "close")
            caddon::fireClose();
        else if (what == "reboot")
            caddon::fireReboot();
        else if (what.rfind("rcc:", 0) == 0)
            caddon::fireRegisterRcc(what.substr(4));
        else if (what.rfind("language:", 0) == 0)
            caddon::fireLanguage(std::atoi(what.c_str() + 9));
    });
}

} // namespace

void setCaddonStoragePointer(el::base::type::StoragePointer storage)
{
    record("setCaddonStoragePointer");
    if (storage)
        el::Helpers::setStorage(storage);
}

bool initFrameworkFirst(std::string backgroundSoftwareName)
{
    record("initFrameworkFirst " + backgroundSoftwareName);
    return stageResult(0);
}

bool initFrameworkSecond()
{
    record("initFrameworkSecond");
    return stageResult(1);
}

bool initFrameworkLast(std::string backgroundSoftwareName)
{
    record("initFrameworkLast " + backgroundSoftwareName);
    return stageResult(2);
}

void uninitFramework() { record("uninitFramework"); }

void setRebootCallback(CaddonRebootCallback callback, void* context)
{
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.reboot = callback;
        s.rebootContext = context;
    }
    record("setRebootCallback");
}

void setCloseCallback(CaddonCloseCallback callback, void* context)
{
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.close = callback;
        s.closeContext = context;
    }
    record("setCloseCallback");
}

void setRegisterRccCallback(CaddonRegisterRccCallback callback, void* context)
{
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.rcc = callback;
        s.rccContext = context;
    }
    record("setRegisterRccCallback");
}

void setLanguageCallback(CaddonLanguageCallback callback)
{
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.language = std::move(callback);
    }
    record("setLanguageCallback");
    fireFromEnvironment();
}

namespace caddon {

std::vector<std::string> recordedCalls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

void clearRecordedCalls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

void setStageResult(Stage stage, bool ok)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    readEnvLocked(s);
    s.stageOk[static_cast<int>(stage)] = ok;
}

namespace {
// Runs fn on the library thread and waits, unless we already are on it.
bool runOnWorker(std::function<void()> fn)
{
    if (t_onWorker) {
        fn();
        return true;
    }
    worker().post(std::move(fn)).wait();
    return true;
}
} // namespace

bool fireReboot()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto cb = s.reboot;
    void* ctx = s.rebootContext;
    lock.unlock();
    if (!cb)
        return false;
    record("fireReboot");
    return runOnWorker([cb, ctx] { cb(ctx); });
}

bool fireClose()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto cb = s.close;
    void* ctx = s.closeContext;
    lock.unlock();
    if (!cb)
        return false;
    record("fireClose");
    return runOnWorker([cb, ctx] { cb(ctx); });
}

bool fireRegisterRcc(const std::string& name)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto cb = s.rcc;
    void* ctx = s.rccContext;
    lock.unlock();
    if (!cb)
        return false;
    record("fireRegisterRcc " + name);
    return runOnWorker([cb, ctx, name] { cb(name, ctx); });
}

bool fireLanguage(int language)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto cb = s.language;
    lock.unlock();
    if (!cb)
        return false;
    record("fireLanguage " + std::to_string(language));
    return runOnWorker([cb, language] { cb(language); });
}

} // namespace caddon
