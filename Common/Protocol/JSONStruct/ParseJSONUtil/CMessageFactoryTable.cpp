// The table of creators: one registration for every message of the client's
// vocabulary. Kept apart from the factory's lookups because it is the one
// place that includes every body header.

#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"

#include "Common/Protocol/JSONStruct/Component/ComponentAlarmJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentFrameJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentGuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentImportJSONStruct.h"
#include "Common/Protocol/JSONStruct/Component/ComponentLoadJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/TempNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"

namespace protocol {

// Fills creators, which is already constructed and empty when this body runs. A registration only
// stores a lambda; no message body is made until Create calls it, so a class named here must be
// default-constructible and convertible to IJSONStruct. The first entry for a key wins, so a
// second line with the same name and kind would be dropped without notice. getInstance runs this
// constructor while initialising its static factory, so nothing here may call getInstance:
// re-entering that initialisation is undefined behaviour.
CMessageFactory::CMessageFactory()
{
    // Component messages, in the order the hosts registered them.
    Register<LoadComponentsRequestData>("loadComponents", ComponentRequest);
    // Request and response of one method are separate entries, "loadComponents0" and
    // "loadComponents1". A caller that passes the wrong kind therefore gets a valid body of the
    // wrong class, not null.
    Register<LoadComponentsResponseData>("loadComponents", ComponentResponse);
    Register<GetWndHandleRequestData>("getWndHandle", ComponentRequest);
    Register<GetWndHandleResponseData>("getWndHandle", ComponentResponse);
    // Lookup goes by the string alone, so a class may be named differently from its message, as
    // here. Renaming the class changes nothing for callers, but changing the string makes lookups
    // by the old name return null.
    Register<PermissionCodeRequestData>("getPermCode", ComponentRequest);
    Register<PermissionCodeResponseData>("getPermCode", ComponentResponse);
    // Registered as a response only: Create("componentClosed", 0) looks for "componentClosed0",
    // finds nothing and returns null.
    Register<ComponentClosedResponseData>("componentClosed", ComponentResponse);
    Register<ImportGroupRequestData>("importGroup", ComponentRequest);
    Register<ImportGroupResponseData>("importGroup", ComponentResponse);
    Register<SystemConfigPageChangedRequestData>("systemConfigPageChanged", ComponentRequest);
    Register<SystemConfigPageChangedResponseData>("systemConfigPageChanged", ComponentResponse);
    Register<SystemConfigPageSaveRequestData>("systemConfigPageSave", ComponentRequest);
    Register<SystemConfigPageSaveResponseData>("systemConfigPageSave", ComponentResponse);
    // The reverse case, a request without a response body. Create("showWnd", 1) returns null, so
    // callers have to test the result before using it.
    Register<ShowWndRequestData>("showWnd", ComponentRequest);
    Register<GetDeviceInfoRequestData>("getDeviceInfo", ComponentRequest);
    Register<GetDeviceInfoResponseData>("getDeviceInfo", ComponentResponse);
    Register<ShowDownloadProgressRequestData>("showDownloadProgress", ComponentRequest);
    Register<ComponentStateNotifyRequestData>("componentStateNotify", ComponentRequest);
    Register<ShowShadeFrameRequestData>("showShadeFrame", ComponentRequest);
    Register<HideShadeFrameRequestData>("hideShadeFrame", ComponentRequest);
    Register<RefreshResourceNameRequestData>("refreshResourceName", ComponentRequest);
    Register<RefreshResourceNameResponseData>("refreshResourceName", ComponentResponse);
    Register<AppTabRemovedRequestData>("appTabRemoved", ComponentRequest);
    Register<UnloadAllComponentsRequestData>("unloadAllComponents", ComponentRequest);
    // The name is not that of the request above, which is "unloadAllComponents". Neither name has
    // an entry for the other kind, so changing only the kind under one name yields null.
    Register<UnloadComponentsResponseData>("unloadComponents", ComponentResponse);
    Register<FrameWindStatusNotifyRequestData>("frameWindStatusNotify", ComponentRequest);
    Register<SwitchUserStopWorkingRequestData>("switchUserStopWorking", ComponentRequest);
    Register<SwitchUserUpdateFrameRequestData>("switchUserUpdateFrame", ComponentRequest);
    Register<JumpWndRequestData>("jumpWnd", ComponentRequest);
    Register<ChangeLanguageTypeRequestData>("changeLanguageType", ComponentRequest);
    Register<CheckPasswordRequestData>("checkPassword", ComponentRequest);
    Register<TabSwitchRequestData>("tabSwitch", ComponentRequest);
    Register<DeviceGuardRequestData>("deviceGuard", ComponentRequest);
    Register<DeviceGuardResponseData>("deviceGuard", ComponentResponse);
    Register<GetGuardDevicesResponseData>("getGuardDevices", ComponentResponse);
    Register<CameraCaptureRequestData>("cameraCapture", ComponentRequest);
    Register<CameraCaptureResponseData>("cameraCapture", ComponentResponse);
    // The same name returns among the notifications with another class: "alarmMessage0" makes
    // AlarmMessageRequestData and "alarmMessage2" makes AlarmMessageNotifyData. Only the kind
    // digit keeps them apart.
    Register<AlarmMessageRequestData>("alarmMessage", ComponentRequest);
    Register<AlarmPictureRequestData>("alarmPicture", ComponentRequest);
    Register<AlarmEventSDKPassResponseData>("alarmEventSDKPass", ComponentResponse);
    Register<AlarmEventSDKPassRequestData>("alarmEventSDKPass", ComponentRequest);
    // The hosts send the video-parameter change as a pass-through call.
    Register<AlarmEventSDKPassRequestData>("videoParamChanged", ComponentResponse);
    // Both kinds of this name make the same class, so a caller that asks for kind 1 must cast the
    // result to AlarmEventSDKPassRequestData and not to a response class.
    Register<AlarmEventSDKPassRequestData>("videoParamChanged", ComponentRequest);

    // Notifications pushed by the service; four names begin with a capital.
    Register<GroupAddedNotifyData>("groupAdded", Notification);
    // The one-argument Create supplies the kind of this group, so Create("groupRemoved") looks up
    // "groupRemoved2".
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
    // Keys are compared with their case, so "networkPerformance" would find nothing. The same goes
    // for LogUpdateUserInfo, RealTempMessage and HistoricalTempMessage below.
    Register<NetworkPerformanceNotifyData>("NetworkPerformance", Notification);
    Register<DeviceToGroupFailedNotifyData>("deviceToGroupFailed", Notification);
    Register<LogUpdateUserInfoNotifyData>("LogUpdateUserInfo", Notification);
    Register<RealTempMessageNotifyData>("RealTempMessage", Notification);
    Register<HistoricalTempMessageNotifyData>("HistoricalTempMessage", Notification);
    Register<AlarmMessageNotifyData>("alarmMessage", Notification);
    Register<AlarmImageNotifyData>("alarmImage", Notification);
    Register<DeviceAddedNotifyData>("deviceAdded", Notification);
    Register<DeviceRemovedNotifyData>("deviceRemoved", Notification);
    Register<DeviceModifiedNotifyData>("deviceModified", Notification);
    Register<DeviceLoginNotifyData>("deviceLogin", Notification);
    // The whole key has to match, never a prefix, so "deviceLoginFailed2" cannot be mistaken for
    // "deviceLogin2".
    Register<DeviceLoginFailedNotifyData>("deviceLoginFailed", Notification);
    Register<DeviceLogoutNotifyData>("deviceLogout", Notification);
    Register<ElementRefreshNotifyData>("elementRefresh", Notification);
    Register<ElementRefreshFailedNotifyData>("elementRefreshFailed", Notification);
    Register<ChannelAddedNotifyData>("channelAdded", Notification);
    Register<ChannelRemovedNotifyData>("channelRemoved", Notification);
    Register<ChannelNameChangedNotifyData>("channelNameChanged", Notification);
    Register<ChannelOnlineStateNotifyData>("channelOnlineState", Notification);
    Register<ChannelEnableStateNotifyData>("channelEnableState", Notification);
    // Name and kind are joined without a separator, so "a1" with kind 2 and "a" with kind 12 would
    // both give "a12". The keys here stay distinct because no name in the table ends in a digit
    // and the kinds are 0 to 2; a new name should keep to that.
    Register<ChannelNoChangedNotifyData>("channelNoChanged", Notification);
}

} // namespace protocol
