#pragma once

// What reached the client's notification centre, in order, for the acceptance
// programs: waits by type or by total, the bodies cast to their class.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace acceptance {

// The default wait for a push that must come.
constexpr int kPushWaitMs = 10000;

struct PushRecorder final : clientframework::INotifyCenterManagerObserver {
    void onNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        types.push_back(param.type);
        bodies.push_back(param.data);
        cv.notify_all();
    }
    // Until `n` pushes of `type` arrived.
    bool waitFor(const std::string& type, std::size_t n = 1, int timeoutMs = kPushWaitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return countLocked(type) >= n; });
    }
    // Until `n` pushes of any type arrived.
    bool waitForTotal(std::size_t n, int timeoutMs = kPushWaitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return types.size() >= n; });
    }
    // The first push of `type` at or after position `from` (see size()), cast
    // to its body, within the wait; null when none came or it is of another
    // class.
    template <class Body = protocol::IWebsocketData>
    std::shared_ptr<Body> nextAfter(const std::string& type, std::size_t from, int timeoutMs = kPushWaitMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        std::shared_ptr<protocol::IWebsocketData> found;
        cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (std::size_t i = from; i < types.size() && !found; ++i)
                if (types[i] == type)
                    found = bodies[i];
            return found != nullptr;
        });
        return std::dynamic_pointer_cast<Body>(found);
    }
    std::size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return types.size();
    }
    std::size_t count(const std::string& type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return countLocked(type);
    }
    // The body at one position, cast to its class; null when there is none.
    template <class Body>
    std::shared_ptr<Body> at(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return i < bodies.size() ? std::dynamic_pointer_cast<Body>(bodies[i]) : nullptr;
    }
    // The bodies of one type, cast to their class.
    template <class Body>
    std::vector<std::shared_ptr<Body>> all(const std::string& type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<Body>> out;
        for (std::size_t i = 0; i < types.size(); ++i)
            if (types[i] == type)
                if (auto body = std::dynamic_pointer_cast<Body>(bodies[i]))
                    out.push_back(body);
        return out;
    }
    std::vector<std::string> typeList()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return types;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        types.clear();
        bodies.clear();
    }

    std::mutex mutex; // guards types and bodies
    std::condition_variable cv;
    std::vector<std::string> types;
    std::vector<std::shared_ptr<protocol::IWebsocketData>> bodies;

private:
    std::size_t countLocked(const std::string& type) const
    {
        std::size_t n = 0;
        for (const std::string& t : types)
            n += t == type;
        return n;
    }
};

} // namespace acceptance
