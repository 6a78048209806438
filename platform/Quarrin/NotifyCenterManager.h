#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/Base/Singleton.h"

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace quarrin {

// The client-logic library's notification centre: the device models and the
// other library observers are fed from it. It has no observers yet; a body
// handed to it is counted and kept until the next one.
class CNotifyCenterManager final : public Base::CSingleton<CNotifyCenterManager> {
public:
    CNotifyCenterManager() = default;

    void addNotify(std::shared_ptr<protocol::IWebsocketData> data);

    std::size_t receivedCountForTesting() const;
    std::shared_ptr<protocol::IWebsocketData> lastReceivedForTesting() const;
    void resetForTesting();

private:
    mutable std::mutex m_mutex; // guards the two members below
    std::size_t m_received = 0;
    std::shared_ptr<protocol::IWebsocketData> m_last;
};

} // namespace quarrin
