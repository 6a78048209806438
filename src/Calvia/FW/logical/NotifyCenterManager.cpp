/*
 * Passes push bodies from the calling thread to observers on the Notify loop. Adding a body packs
 * it with its type name and posts a task, which later calls the observers.
 */
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"

namespace clientframework {

CNotifyCenterManager* CNotifyCenterManager::Instance()
{
    static CNotifyCenterManager instance;
    return &instance;
}

void CNotifyCenterManager::addNotify(std::shared_ptr<protocol::IWebsocketData> body)
{
    if (!body) {
        return;
    }
    INotifyCenterManagerObserver::Param param;
    // The type is read before body is moved away, because body is null afterwards. A null type
    // name becomes an empty string, since a std::string cannot be built from null.
    const char* type = body->GetTypeName();
    param.type = type ? type : "";
    param.data = std::move(body);
    auto* task = m_taskFactory.NewRunnableMethod(&CNotifyCenterManager::notifyObservers, param);
    if (task) {
        Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(task);
    }
}

void CNotifyCenterManager::notifyObservers(const INotifyCenterManagerObserver::Param& param)
{
    NotifyObservers(&INotifyCenterManagerObserver::onNotify, param);
}

} // namespace clientframework
