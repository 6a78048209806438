#pragma once

// The client side of the acceptance programs: what reached the client's
// notification centre (waits by type or by total, the bodies cast to their
// class), the wait for the client's push channel, and tirel started on the
// client's HTTP and encryption adapters.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Caddon/Control.h"
#include "platform/SimSite/Site.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/GroupComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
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

// Until the client's push channel is connected and the service holds its
// session.
inline bool waitForPushChannel(int timeoutMs = kPushWaitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!clientframework::CLongConnectionManager::getInstance()->clientForTesting().isConnected()
        || caddon::control::sessionIds().empty()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// tirel sending through the client's own HTTP and encryption adapters, from
// start() until this object goes.
class ClientTirel final {
public:
    ClientTirel() = default;
    ClientTirel(const ClientTirel&) = delete;
    ClientTirel& operator=(const ClientTirel&) = delete;
    ~ClientTirel() { stop(); }

    bool start()
    {
        m_http = clientframework::makeHTTPClientWrapForTesting();
        m_encryption = clientframework::makeEncryptionWrapForTesting();
        tirel::VextorInitParams params;
        params.httpClient = m_http.get();
        params.encryption = m_encryption.get();
        m_started = tirel::VextorInit(params);
        return m_started;
    }
    void stop()
    {
        if (m_started)
            tirel::VextorUnInit();
        m_started = false;
    }
    tirel::IHTTPClient* http() const { return m_http.get(); }
    tirel::IEncryption* encryption() const { return m_encryption.get(); }

private:
    std::unique_ptr<tirel::IHTTPClient> m_http;
    std::unique_ptr<tirel::IEncryption> m_encryption;
    bool m_started = false;
};

// Adds the site device `id` (its address, port and credentials from the
// site) through the client's add request; it must be added under its GUID.
inline void addSiteDevice(const std::string& id, bool importGroup = false)
{
    const simsite::Site::DeviceRef site = simsite::Site::instance().deviceById(id);
    ASSERT_TRUE(site);
    protocol::DeviceAddReq add;
    add.alias = id;
    add.addMode = protocol::kAddByAddress;
    add.addressList = {site->ipv4};
    add.port = site->port;
    add.username = site->user;
    add.password = site->password;
    add.importGroup = importGroup;
    protocol::DeviceResultListData results;
    ASSERT_TRUE(tirel::CAddDevice::request(results, add));
    ASSERT_EQ(results.deviceResultList.size(), 1u);
    ASSERT_EQ(results.deviceResultList[0].code, "0-0");
    ASSERT_EQ(results.deviceResultList[0].guid, site->guid);
}

// "name:sequence[elements]" of every group, read with CGetAllGroupsComm.
inline std::string groupListing()
{
    protocol::QueryGroupCondition cond;
    cond.containElements = true;
    cond.elementType = 1;
    protocol::GroupListData list;
    if (!tirel::CGetAllGroupsComm::request(list, cond))
        return "<failed>";
    std::string out;
    for (const protocol::Group& g : list.groupList) {
        out += g.name + ":" + std::to_string(g.sequence) + "[";
        for (const protocol::Element& e : g.elementList)
            out += e.name + ",";
        out += "] ";
    }
    return out;
}

} // namespace acceptance
