/*
 * Holds the settings a test makes and carries out its orders on the running service. Settings live
 * in process-wide variables, so they outlast one service run: the stage results, the folder and
 * the migration hold sit under g_mutex and are read through the detail functions, the clock is one
 * atomic, and the transaction pauses have a mutex and a condition variable of their own. The
 * remaining calls look up the current service each time and, when there is none, do nothing or
 * return false, 0 or an empty list. g_mutex is released before the service is called.
 */
#include "platform/Caddon/Control.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/ControlState.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/SteadyClock.h"
#include "platform/Caddon/Store.h"
#include "platform/SimSite/Clock.h"

#include <cjson/cJSON.h>

#include <atomic>
#include <condition_variable>
#include <set>
#include <memory>
#include <mutex>

namespace caddon {
namespace control {

namespace {

// guards every field of State
std::mutex g_mutex;
struct State {
    std::vector<std::string> calls;
    // Indexed by Stage cast to int (First 0, Second 1, Last 2), so an index passed to stageResult
    // must be 0 to 2 and a new stage needs a larger array.
    bool stageOk[3] = {true, true, true};
    std::string folder;
    bool holdMigration = false;
};
State g_state;

std::atomic<std::int64_t> g_clockMs {0};

// guards g_paused (the transaction names that wait before their commit) and
// g_heldCallback (told when one of them starts waiting)
std::mutex g_pauseMutex;
std::condition_variable g_pauseCv;
std::set<std::string> g_paused;
std::function<void(const std::string&)> g_heldCallback;

// A push body given as JSON text: built back as the same object.
struct RawPushData final : protocol::IWebsocketData {
    // Takes ownership of `object`; copying is barred because two owners would both delete the
    // tree.
    explicit RawPushData(cJSON* object) : m_object(object) {}
    ~RawPushData() override { cJSON_Delete(m_object); }
    RawPushData(const RawPushData&) = delete;
    RawPushData& operator=(const RawPushData&) = delete;
    void Parse(const cJSON*) override {}
    // Gives a deep copy, so the tree in m_object stays with this object and its destructor frees
    // it once.
    cJSON* Build() const override { return cJSON_Duplicate(m_object, 1); }

private:
    cJSON* m_object;
};

} // namespace

namespace detail {

void record(const std::string& call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.calls.push_back(call);
}

bool stageResult(int index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.stageOk[index];
}

std::string componentFolder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.folder;
}

bool migrationHeld()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.holdMigration;
}

} // namespace detail

void setComponentFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The folder is kept with a closing slash, so a file name can be appended directly: "/tmp/a"
    // becomes "/tmp/a/". The empty test comes first because back() on an empty string is
    // undefined.
    g_state.folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

void setStageResult(Stage stage, bool ok)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.stageOk[static_cast<int>(stage)] = ok;
}

std::vector<std::string> recordedCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.calls;
}

void clearRecordedCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.calls.clear();
}

// The flag serves a service that starts later, the call the one running now.
void holdMigration(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_state.holdMigration = hold;
    }
    if (auto service = caddon::detail::CurrentService())
        service->HoldMigrationForTesting(hold);
}

void setClockMs(std::int64_t msSinceEpoch)
{
    g_clockMs = msSinceEpoch;
    // The installed function reads g_clockMs at each call, so a later store moves the clock at
    // once.
    simsite::Clock::set([] { return simsite::Clock::TimePoint(std::chrono::milliseconds(g_clockMs.load())); });
}

void advanceClockMs(std::int64_t deltaMs)
{
    // Not fixed yet: the moved clock starts from now.
    std::int64_t expected = 0;
    // The exchange happens only while the value is 0; a clock at 1000 advanced by 500 keeps its
    // base and ends at 1500.
    g_clockMs.compare_exchange_strong(expected, simsite::Clock::nowMs());
    g_clockMs += deltaMs;
    // Needed when the clock was never fixed, as no function reading g_clockMs is installed until
    // then.
    setClockMs(g_clockMs.load());
    AdvanceSteadyClockForTesting(deltaMs);
}

bool injectPush(const std::string& type, const std::string& dataJson, bool binary, const std::string& sessionId)
{
    const auto service = caddon::detail::CurrentService();
    if (!service || type.empty())
        return false;
    cJSON* data = cJSON_Parse(dataJson.c_str());
    // Arrays, plain values and text that does not parse are refused; cJSON_Delete accepts the null
    // of a failed parse.
    if (!data || !cJSON_IsObject(data)) {
        cJSON_Delete(data);
        return false;
    }
    // From here the RawPushData owns `data`, so nothing below deletes it.
    protocol::WebSocketNotifyData envelope(std::make_shared<RawPushData>(data));
    envelope.guid = Base::GuidUtil::CreateGuid();
    envelope.type = type;
    const std::string text = envelope.Serialise();
    CPushHub* hub = service->pushes();
    if (sessionId.empty())
        hub->Push(text, binary);
    else
        hub->PushTo(sessionId, text, binary);
    // True says that the envelope went to the hub, not that a session received it.
    return true;
}

void setTransactionHeldCallback(std::function<void(const std::string&)> callback)
{
    std::lock_guard<std::mutex> lock(g_pauseMutex);
    g_heldCallback = std::move(callback);
}

void pauseInTransaction(const std::string& name, bool pause)
{
    static std::once_flag installed;
    // The hook is installed once, on the first call; later calls only change g_paused, which the
    // hook reads before each commit.
    std::call_once(installed, [] {
        StoreHooks hooks;
        hooks.beforeCommit = [](const std::string& transaction) {
            std::unique_lock<std::mutex> lock(g_pauseMutex);
            // The callback runs with g_pauseMutex held, so it must not itself call
            // pauseInTransaction or setTransactionHeldCallback, which lock the same mutex.
            if (g_paused.count(transaction) != 0 && g_heldCallback)
                g_heldCallback(transaction);
            // The wait gives up the mutex while it sleeps, which lets the release in. Each woken
            // transaction tests its own name again, so releasing one leaves the others held; a
            // name that is not paused passes without waiting.
            g_pauseCv.wait(lock, [&] { return g_paused.count(transaction) == 0; });
        };
        CStore::SetHooksForTesting(std::move(hooks));
    });
    {
        std::lock_guard<std::mutex> lock(g_pauseMutex);
        if (pause)
            g_paused.insert(name);
        else
            g_paused.erase(name);
    }
    g_pauseCv.notify_all();
}

void runSiteTick()
{
    if (auto service = caddon::detail::CurrentService())
        service->RunSiteTick();
}

std::uint16_t httpPort()
{
    const auto service = caddon::detail::CurrentService();
    return service ? service->httpPort() : 0;
}

std::uint16_t webSocketPort()
{
    const auto service = caddon::detail::CurrentService();
    return service ? service->webSocketPort() : 0;
}

std::vector<std::string> sessionIds()
{
    std::vector<std::string> ids;
    const auto service = caddon::detail::CurrentService();
    if (!service)
        return ids;
    for (const SessionInfo& s : service->sessions()->Sessions())
        ids.push_back(s.sessionId);
    return ids;
}

} // namespace control
} // namespace caddon
