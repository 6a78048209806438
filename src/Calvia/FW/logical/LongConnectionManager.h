#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "src/Calvia/FW/logical/WebSocketClient.h"

namespace clientframework {

// Owns the push channel of the session: turns its frames into notification
// bodies for the notification centre, and decides, when the channel fails or
// closes, whether the session with the service is lost.
class CLongConnectionManager final : public IWebSocketClientObserver {
public:
    static CLongConnectionManager* getInstance();

    CLongConnectionManager();
    ~CLongConnectionManager();
    CLongConnectionManager(const CLongConnectionManager&) = delete;
    CLongConnectionManager& operator=(const CLongConnectionManager&) = delete;

    // Connects to the session's WebSocket address with a fresh SID on every
    // (re)connection. Always true: a failure arrives as a connection error.
    bool connect(const std::string& host, std::uint16_t port);
    void disconnect();

    void onWebSocketEvent(const Param& param) override;

    // Set by the shell just before it asks the service to close, so that the
    // loss of the channel that follows is not reported.
    std::atomic<bool> serverCloseExpected{false};

    CWebSocketClient& clientForTesting() { return m_client; }

private:
    void expectOwnClose();
    void onConnectionError();
    void onClosed();
    void parseNotification(const std::string& text);
    void onBinary(const std::string& message);

    CWebSocketClient m_client;
    // Guards m_host and m_port.
    std::mutex m_mutex;
    std::string m_host;
    std::uint16_t m_port = 0;
};

} // namespace clientframework
