#pragma once

#include <memory>
#include <string>

#include "platform/Base/ObserverableWrap.h"
#include "platform/orvo7731/IBaseObserver.h"

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace clientframework {

class INotifyCenterManagerObserver : public orvo7731::IBaseObserver {
public:
    struct Param {
        std::string type; // the body's wire type name
        std::shared_ptr<protocol::IWebsocketData> data; // shared by every observer
    };
    virtual void onNotify(const Param& param) = 0;

protected:
    ~INotifyCenterManagerObserver() = default;
};

// The client notification centre: every push body of the service goes to
// all of its observers, in registration order, on the Notify loop.
class CNotifyCenterManager final
    : public Base::CObserverableWrap<CNotifyCenterManager, INotifyCenterManagerObserver> {
public:
    static CNotifyCenterManager* Instance();

    CNotifyCenterManager() = default;
    ~CNotifyCenterManager() { m_taskFactory.RevokeAll(); }
    CNotifyCenterManager(const CNotifyCenterManager&) = delete;
    CNotifyCenterManager& operator=(const CNotifyCenterManager&) = delete;

    // Posts one notification; nothing for a null body.
    void addNotify(std::shared_ptr<protocol::IWebsocketData> body);

private:
    void notifyObservers(const INotifyCenterManagerObserver::Param& param);

    Base::CScopedRunnableMethodFactory<CNotifyCenterManager> m_taskFactory{this};
};

} // namespace clientframework
