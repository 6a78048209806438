#include "platform/Caddon/Caddon.h"

#include "platform/Base/FileUtil.h"
#include "platform/Caddon/Service.h"

#ifdef CADDON_TEST_CONTROL
#include "platform/Caddon/Control.h"
#include "platform/Caddon/ControlState.h"
#endif

#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

// The host's callbacks. Registered by the host after the stages; called on
// the library's callback thread only.
struct Callbacks {
    CaddonRebootCallback reboot = nullptr;
    void* rebootContext = nullptr;
    CaddonCloseCallback close = nullptr;
    void* closeContext = nullptr;
    CaddonRegisterRccCallback rcc = nullptr;
    void* rccContext = nullptr;
    CaddonLanguageCallback language;
};

// True on the library's callback thread.
thread_local bool t_onWorker = false;

// The library's callback thread: the host's callbacks run here, never inside
// a call of the host and never on a server thread (a callback may stop the
// service). The queue owns each posted task until it ran.
class Worker final {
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

    // Waits until everything posted so far has run (at once on the thread itself).
    void drain()
    {
        if (t_onWorker)
            return;
        post([] {}).wait();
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
            try {
                fn();
            } catch (...) {
                // A host callback that throws must not end the thread.
            }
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

// Lock order: g_runMutex before g_mutex.
// g_runMutex serialises the stages and uninitFramework.
std::mutex g_runMutex;
// guards g_callbacks, g_service and g_run
std::mutex g_mutex;
Callbacks g_callbacks;
std::shared_ptr<caddon::CService> g_service;
// Counts the runs; a callback posted by one run is dropped once it ended.
std::uint64_t g_run = 0;
// The ports the host handed over (0: none, Setup.xml decides).
caddon::ServiceConfig g_hostPorts;

std::string ExeFileName()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "Brovin";
    const std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ComponentFolder()
{
#ifdef CADDON_TEST_CONTROL
    const std::string folder = caddon::control::detail::componentFolder();
    if (!folder.empty())
        return folder;
#endif
    return Base::FileUtil::GetCurExeDir() + "../UserData/" + ExeFileName() + "/";
}

// Posts `fn` to the callback thread for run `run`; dropped when that run has
// ended before the thread reaches it.
void PostForRun(std::uint64_t run, std::function<void(const Callbacks&)> fn)
{
    worker().post([run, fn = std::move(fn)] {
        Callbacks callbacks;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (run != g_run || !g_service)
                return;
            callbacks = g_callbacks;
        }
        fn(callbacks);
    });
}

std::shared_ptr<caddon::CService> Current()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_service;
}

void Record(const std::string& call)
{
#ifdef CADDON_TEST_CONTROL
    caddon::control::detail::record(call);
#else
    (void)call;
#endif
}

// A host that ends with exit() while the service runs (a GUI platform does
// so when its display goes away) has it stopped here, in order and while the
// logging lives: registered after the statics it uses were made, this runs
// before their destructors, which then find nothing running.
void StopService(bool keepObject);

void StopAtExit()
{
    if (Current())
        StopService(true);
}

// False when a test made this stage fail (the stage then does nothing).
bool StageAllowed(int index)
{
#ifdef CADDON_TEST_CONTROL
    return caddon::control::detail::stageResult(index);
#else
    (void)index;
    return true;
#endif
}

} // namespace

void setCaddonStoragePointer(el::base::type::StoragePointer storage)
{
    Record("setCaddonStoragePointer");
    if (storage)
        el::Helpers::setStorage(storage);
}

void setCaddonServerPorts(std::uint16_t httpPort, std::uint16_t webSocketPort)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hostPorts.httpPort = httpPort;
    g_hostPorts.webSocketPort = webSocketPort;
}

bool initFrameworkFirst(std::string backgroundSoftwareName)
{
    Record("initFrameworkFirst " + backgroundSoftwareName);
    worker(); // made before the stop at exit is registered, so it outlives it
    static const bool stopsAtExit = std::atexit(&StopAtExit) == 0;
    (void)stopsAtExit;
    std::lock_guard<std::mutex> runLock(g_runMutex);
    if (Current()) {
        LOG(WARNING) << "The service is running already; the first stage is ignored.";
        return false;
    }
    if (!StageAllowed(0))
        return false;
    std::uint64_t run = 0;
    caddon::ServiceConfig hostPorts;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        run = ++g_run;
        hostPorts = g_hostPorts;
    }
    caddon::CService::Events events;
    events.closeRequested = [run] {
        PostForRun(run, [](const Callbacks& c) {
            if (c.close)
                c.close(c.closeContext);
        });
    };
    events.languageChanged = [run](int language) {
        PostForRun(run, [language](const Callbacks& c) {
            if (c.language)
                c.language(language);
        });
    };
    auto service = std::make_shared<caddon::CService>(ComponentFolder(), std::move(events));
#ifdef CADDON_TEST_CONTROL
    service->HoldMigrationForTesting(caddon::control::detail::migrationHeld());
#endif
    if (hostPorts.httpPort != 0 && hostPorts.webSocketPort != 0)
        service->UsePorts(hostPorts);
    if (!service->StartFirst()) {
        service->Stop();
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_service = std::move(service);
    return true;
}

bool initFrameworkSecond()
{
    Record("initFrameworkSecond");
    if (!StageAllowed(1))
        return false;
    // Not under g_runMutex: a held migration must not block uninitFramework.
    const auto service = Current();
    return service && service->StartSecond();
}

bool initFrameworkLast(std::string backgroundSoftwareName)
{
    Record("initFrameworkLast " + backgroundSoftwareName);
    if (!StageAllowed(2))
        return false;
    std::lock_guard<std::mutex> runLock(g_runMutex);
    const auto service = Current();
    return service && service->StartLast();
}

namespace {

void StopService(bool keepObject)
{
    std::lock_guard<std::mutex> runLock(g_runMutex);
    std::shared_ptr<caddon::CService> service;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        service = std::move(g_service);
        g_service.reset();
        ++g_run; // callbacks still queued for the ended run are dropped
    }
    if (service)
        service->Stop();
    // A callback already running finishes before this returns.
    worker().drain();
    if (keepObject && service) {
        // At exit, objects made after the exit handler was registered (the
        // key store of the sessions among them) are already destroyed: the
        // stopped service is left to the end of the process, not destroyed
        // into them.
        new std::shared_ptr<caddon::CService>(std::move(service));
    }
}

} // namespace

void uninitFramework()
{
    Record("uninitFramework");
    StopService(false);
}

std::string frameworkStartFailure()
{
    const auto service = Current();
    return service ? service->startFailure() : std::string();
}

void stopFrameworkAtExit()
{
    Record("stopFrameworkAtExit");
    StopService(true);
}

void setRebootCallback(CaddonRebootCallback callback, void* context)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_callbacks.reboot = callback;
        g_callbacks.rebootContext = context;
    }
    Record("setRebootCallback");
}

void setCloseCallback(CaddonCloseCallback callback, void* context)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_callbacks.close = callback;
        g_callbacks.closeContext = context;
    }
    Record("setCloseCallback");
}

void setRegisterRccCallback(CaddonRegisterRccCallback callback, void* context)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_callbacks.rcc = callback;
        g_callbacks.rccContext = context;
    }
    Record("setRegisterRccCallback");
}

void setLanguageCallback(CaddonLanguageCallback callback)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_callbacks.language = std::move(callback);
    }
    Record("setLanguageCallback");
}

namespace caddon {
namespace detail {

std::shared_ptr<CService> CurrentService() { return Current(); }

#ifdef CADDON_TEST_CONTROL
// Runs one registered callback on the callback thread and waits for it.
bool FireOnWorker(const std::function<bool(const ::Callbacks&)>& fn)
{
    ::Callbacks callbacks;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        callbacks = g_callbacks;
    }
    bool fired = false;
    if (t_onWorker)
        fired = fn(callbacks);
    else
        worker().post([&] { fired = fn(callbacks); }).wait();
    return fired;
}
#endif

} // namespace detail

#ifdef CADDON_TEST_CONTROL
namespace control {

bool fireReboot()
{
    return caddon::detail::FireOnWorker([](const ::Callbacks& c) {
        if (!c.reboot)
            return false;
        detail::record("fireReboot");
        c.reboot(c.rebootContext);
        return true;
    });
}

bool fireClose()
{
    return caddon::detail::FireOnWorker([](const ::Callbacks& c) {
        if (!c.close)
            return false;
        detail::record("fireClose");
        c.close(c.closeContext);
        return true;
    });
}

bool fireRegisterRcc(const std::string& name)
{
    return caddon::detail::FireOnWorker([&name](const ::Callbacks& c) {
        if (!c.rcc)
            return false;
        detail::record("fireRegisterRcc " + name);
        c.rcc(name, c.rccContext);
        return true;
    });
}

bool fireLanguage(int language)
{
    return caddon::detail::FireOnWorker([language](const ::Callbacks& c) {
        if (!c.language)
            return false;
        detail::record("fireLanguage " + std::to_string(language));
        c.language(language);
        return true;
    });
}

} // namespace control
#endif

} // namespace caddon
