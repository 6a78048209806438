#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Common/CommonMethod/InnerTask.h"
#include "platform/Base/Error.h"
#include "platform/Base/ObserverableWrap.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace brantix {
struct WebsocketRecv;
} // namespace brantix

namespace clientframework {

enum WebSocketEventCode : int {
    WS_EVENT_ESTABLISHED = 0,
    WS_EVENT_ERROR = 1,
    WS_EVENT_CLOSED = 2,
    WS_EVENT_TEXT = 3,
    WS_EVENT_BINARY = 4,
};

class IWebSocketClientObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        int code = WS_EVENT_ESTABLISHED; // WebSocketEventCode
        std::string message; // the whole frame payload for codes 3 and 4
        Base::Error::ErrorCode error; // {64, n} for codes 1
    };
    virtual void onWebSocketEvent(const Param& param) = 0;

protected:
    ~IWebSocketClientObserver() = default;
};

namespace details {

// Releases one library handle on a pool worker, never on the library's own
// callback thread.
class CDestroyWebSocketClientHandleTask final : public comm_method::CInnerTask {
public:
    explicit CDestroyWebSocketClientHandleTask(int handle);
    void run() override;

private:
    int m_handle = -1;
};

} // namespace details

// The client's end of the service's push channel: at most one library
// connection, whose events are posted as records to the Notify loop and
// handed there to the observers.
class CWebSocketClient final : public Base::CObserverableWrap<CWebSocketClient, IWebSocketClientObserver> {
public:
    using ParamProvider = std::function<std::map<std::string, std::string>()>;

    // Creation record values: connect, idle, reconnect delay and ping interval.
    static constexpr std::int32_t kConnectTimeoutMs = 5000;
    static constexpr std::int32_t kIdleTimeoutMs = 30000;
    static constexpr std::int32_t kReconnectDelayMs = 2000;
    static constexpr std::int32_t kPingIntervalMs = 3000;

    CWebSocketClient() = default;
    ~CWebSocketClient();
    CWebSocketClient(const CWebSocketClient&) = delete;
    CWebSocketClient& operator=(const CWebSocketClient&) = delete;

    // Closes any open connection, then creates and starts a new one; false
    // (with {64, n} and a code-1 record) when it cannot be created.
    bool connect(const std::string& host, std::uint16_t port, ParamProvider provider);
    // Stops and forgets the connection; a code-2 record when one existed.
    bool close();
    bool send(const std::string& text);
    bool isConnected() const { return m_handle.load() != -1 && m_established.load(); }
    bool isClosed() const { return m_handle.load() == -1; }

    // The values of the next creation record (tests shorten the delays).
    void setReconnectDelayForTesting(std::int32_t ms) { m_reconnectDelayMs = ms; }
    void setIdleTimeoutForTesting(std::int32_t idleMs, std::int32_t pingIntervalMs)
    {
        m_idleTimeoutMs = idleMs;
        m_pingIntervalMs = pingIntervalMs;
    }

    // The library's callback: `userData` is the client.
    static void onLibraryEvent(int handle, const brantix::WebsocketRecv& recv, void* userData);

private:
    void handleEvent(int handle, const brantix::WebsocketRecv& recv);
    void applyParams(int handle);
    void post(int code, std::string message, const Base::Error::ErrorCode& error);
    void notifyObservers(const IWebSocketClientObserver::Param& param);

    // The handle is exchanged, never just stored, so that close and the
    // library's CLOSE_MSG never both stop one handle.
    std::atomic<int> m_handle{-1};
    std::atomic<bool> m_established{false};
    // Guards m_provider: set by connect and close, called on the library's
    // thread after a reconnection.
    std::mutex m_providerMutex;
    ParamProvider m_provider;
    std::int32_t m_reconnectDelayMs = kReconnectDelayMs;
    std::int32_t m_idleTimeoutMs = kIdleTimeoutMs;
    std::int32_t m_pingIntervalMs = kPingIntervalMs;
    Base::CScopedRunnableMethodFactory<CWebSocketClient> m_taskFactory{this};
};

// Start and end of the network library.
bool startBrantix();
bool stopBrantix();

} // namespace clientframework
