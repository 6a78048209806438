#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"

#include "Common/Protocol/JSONStruct/Component/ComponentLoadJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"

namespace protocol {

CMessageFactory* CMessageFactory::getInstance()
{
    // Initialised once under the runtime's own lock: every thread that gets
    // the factory sees it with every registration done.
    static CMessageFactory factory;
    return &factory;
}

std::string CMessageFactory::MakeKey(const std::string& name, int kind) { return name + IntToString(kind); }

std::shared_ptr<IJSONStruct> CMessageFactory::Create(const std::string& typeName) const
{
    return Create(typeName, Notification);
}

std::shared_ptr<IJSONStruct> CMessageFactory::Create(const std::string& name, int kind) const
{
    const auto it = creators.find(MakeKey(name, kind));
    if (it == creators.end())
        return nullptr;
    return it->second();
}

std::vector<std::string> CMessageFactory::RegisteredKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(creators.size());
    for (const auto& entry : creators)
        keys.push_back(entry.first);
    return keys;
}

CMessageFactory::CMessageFactory()
{
    // Component messages.
    Register<LoadComponentsRequestData>("loadComponents", ComponentRequest);
    Register<LoadComponentsResponseData>("loadComponents", ComponentResponse);
    Register<GetWndHandleRequestData>("getWndHandle", ComponentRequest);
    Register<GetWndHandleResponseData>("getWndHandle", ComponentResponse);
    Register<PermissionCodeRequestData>("getPermCode", ComponentRequest);
    Register<PermissionCodeResponseData>("getPermCode", ComponentResponse);
    Register<ComponentClosedResponseData>("componentClosed", ComponentResponse);
    Register<ShowWndRequestData>("showWnd", ComponentRequest);

    // Notifications.
    Register<GroupAddedNotifyData>("groupAdded", Notification);
    Register<GroupRemovedNotifyData>("groupRemoved", Notification);
    Register<GroupNameChangedNotifyData>("groupNameChanged", Notification);
    Register<GroupOrderChangedNotifyData>("groupOrderChanged", Notification);
    Register<ElementNameChangedNotifyData>("elementNameChanged", Notification);
    Register<ElementAddedNotifyData>("elementAdded", Notification);
    Register<ElementRemovedNotifyData>("elementRemoved", Notification);
    Register<ElementOrderChangedNotifyData>("elementOrderChanged", Notification);
    Register<ElementOnlineChangedNotifyData>("elementOnlineChanged", Notification);
    Register<ElementEnableChangedNotifyData>("elementEnableChanged", Notification);
    Register<ElementExtInfoChangedNotifyData>("elementExtInfoChanged", Notification);
    Register<ElementResourceNoChangedNotifyData>("elementResourceNoChanged", Notification);
    Register<AlarmMessageNotifyData>("alarmMessage", Notification);
    Register<AlarmImageNotifyData>("alarmImage", Notification);
}

} // namespace protocol
