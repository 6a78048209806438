/*
 * Ties the JSON keys of the messages about configuration pages, shade frames, resource names,
 * component unloading, user switching and window jumps to their members. Each type's Keys() builds
 * its table once, on the first call, and returns the same table from then on. A member takes part
 * in a message only through its row, so a new field needs a row here as well as a declaration. The
 * first three tables pass KeyRecording::None, while the rest leave that argument out and take the
 * constructor's default.
 */
#include "Common/Protocol/JSONStruct/Component/ComponentFrameJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(SystemConfigPageChangedRequestData)

const KeyTable<SystemConfigPageChangedRequestData>& SystemConfigPageChangedRequestData::Keys()
{
    using T = SystemConfigPageChangedRequestData;
    static const KeyTable<T> keys(
        {
            {"id ", &T::id},
        },
        KeyRecording::None);
    // Returned by reference to a static, so callers may keep it; initialisation happens once even
    // when several threads arrive first together.
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SystemConfigPageChangedResponseData)

const KeyTable<SystemConfigPageChangedResponseData>& SystemConfigPageChangedResponseData::Keys()
{
    using T = SystemConfigPageChangedResponseData;
    // The reply has no key for the page id, so the receiver must know from the call itself which
    // page it answers.
    static const KeyTable<T> keys(
        {
            {"result", &T::result},
        },
        KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SystemConfigPageSaveRequestData)

const KeyTable<SystemConfigPageSaveRequestData>& SystemConfigPageSaveRequestData::Keys()
{
    using T = SystemConfigPageSaveRequestData;
    // KeyRecording::None is given per table, not inherited from the other page messages, so it has
    // to be repeated here.
    static const KeyTable<T> keys(
        {
            {"id", &T::id},
            {"save", &T::save},
        },
        KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SystemConfigPageSaveResponseData)

const KeyTable<SystemConfigPageSaveResponseData>& SystemConfigPageSaveResponseData::Keys()
{
    using T = SystemConfigPageSaveResponseData;
    // Unlike its request, this table leaves out the recording argument and so gets the default.
    // The result and each follow-up flag have their own key, so one reply can ask for several
    // follow-ups at once.
    static const KeyTable<T> keys(
        {
            {"result", &T::result},
            {"needReboot", &T::needReboot},
            {"needGetStream ", &T::needGetStream},
            {"needSearchRecord", &T::needSearchRecord},
            {"needSearchEvent", &T::needSearchEvent},
            {"needSearchVca", &T::needSearchVca},
            {"playPerformanceChanged", &T::playPerformanceChanged},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ShowDownloadProgressRequestData)

const KeyTable<ShowDownloadProgressRequestData>& ShowDownloadProgressRequestData::Keys()
{
    using T = ShowDownloadProgressRequestData;
    // The position travels in the same body as the show flag, so both can change in a single
    // message.
    static const KeyTable<T> keys(
        {
            {"show", &T::show},
            {"xPos", &T::xPos},
            {"yPos", &T::yPos},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ComponentStateNotifyRequestData)

const KeyTable<ComponentStateNotifyRequestData>& ComponentStateNotifyRequestData::Keys()
{
    using T = ComponentStateNotifyRequestData;
    // These keys are all lower case, unlike the mixed case of most other tables. JSON names are
    // case-sensitive, so they must stay as written.
    static const KeyTable<T> keys(
        {
            {"strappid", &T::strappid},
            {"brecover", &T::brecover},
            {"bsavestate", &T::bsavestate},
        });
    return keys;
}

// Carries the same type and id keys as HideShadeFrameRequestData, plus the title and the window id
// that only showing uses.
PROTOCOL_KEY_TABLE_METHODS(ShowShadeFrameRequestData)

const KeyTable<ShowShadeFrameRequestData>& ShowShadeFrameRequestData::Keys()
{
    using T = ShowShadeFrameRequestData;
    static const KeyTable<T> keys(
        {
            {"title", &T::title},
            {"type", &T::type},
            {"id", &T::id},
            {"wndId", &T::wndId},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(HideShadeFrameRequestData)

const KeyTable<HideShadeFrameRequestData>& HideShadeFrameRequestData::Keys()
{
    using T = HideShadeFrameRequestData;
    // With no window id here, type and id are all that a hide request has to say which frame is
    // meant.
    static const KeyTable<T> keys(
        {
            {"type", &T::type},
            {"id", &T::id},
        });
    return keys;
}

// Shares only the guid key with RefreshResourceResult; type and deviceGuid do not come back, so
// guid is the value by which an answer can be matched to what was asked.
PROTOCOL_KEY_TABLE_METHODS(RefreshResourceGuid)

const KeyTable<RefreshResourceGuid>& RefreshResourceGuid::Keys()
{
    using T = RefreshResourceGuid;
    static const KeyTable<T> keys(
        {
            {"type", &T::type},
            {"guid", &T::guid},
            {"deviceGuid", &T::deviceGuid},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RefreshResourceNameRequestData)

const KeyTable<RefreshResourceNameRequestData>& RefreshResourceNameRequestData::Keys()
{
    using T = RefreshResourceNameRequestData;
    // The body is a single list under one key, with no separate count to keep in step with it.
    static const KeyTable<T> keys(
        {
            {"refreshResourceGuidList", &T::refreshResourceGuidList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RefreshResourceResult)

const KeyTable<RefreshResourceResult>& RefreshResourceResult::Keys()
{
    using T = RefreshResourceResult;
    // The code stands beside guid and name, so an outcome is held for each resource.
    static const KeyTable<T> keys(
        {
            {"guid", &T::guid},
            {"name", &T::name},
            {"code", &T::code},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(RefreshResourceNameResponseData)

const KeyTable<RefreshResourceNameResponseData>& RefreshResourceNameResponseData::Keys()
{
    using T = RefreshResourceNameResponseData;
    // There is no overall code at this level: the outcome has to be read from the entries of the
    // list.
    static const KeyTable<T> keys(
        {
            {"refreshResourceResultList", &T::refreshResourceResultList},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(AppTabRemovedRequestData)

const KeyTable<AppTabRemovedRequestData>& AppTabRemovedRequestData::Keys()
{
    using T = AppTabRemovedRequestData;
    static const KeyTable<T> keys(
        {
            {"id", &T::id},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UnloadAllComponentsRequestData)

const KeyTable<UnloadAllComponentsRequestData>& UnloadAllComponentsRequestData::Keys()
{
    using T = UnloadAllComponentsRequestData;
    // The table fixes only the key; the unit of timeOut is not expressed here, so sender and
    // receiver have to agree on it.
    static const KeyTable<T> keys(
        {
            {"timeOut", &T::timeOut},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UnloadComponentsResponseData)

const KeyTable<UnloadComponentsResponseData>& UnloadComponentsResponseData::Keys()
{
    using T = UnloadComponentsResponseData;
    // Completion and percentage are separate keys, so neither is worked out from the other here.
    static const KeyTable<T> keys(
        {
            {"complete", &T::complete},
            {"componentUnloaded", &T::componentUnloaded},
            {"componentUnloadingPercent", &T::componentUnloadingPercent},
        });
    return keys;
}

// The two user-switching requests have one key each and share none, so a body made for one fills
// nothing in the other.
PROTOCOL_KEY_TABLE_METHODS(SwitchUserStopWorkingRequestData)

const KeyTable<SwitchUserStopWorkingRequestData>& SwitchUserStopWorkingRequestData::Keys()
{
    using T = SwitchUserStopWorkingRequestData;
    static const KeyTable<T> keys(
        {
            {"stopWorking", &T::stopWorking},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SwitchUserUpdateFrameRequestData)

const KeyTable<SwitchUserUpdateFrameRequestData>& SwitchUserUpdateFrameRequestData::Keys()
{
    using T = SwitchUserUpdateFrameRequestData;
    static const KeyTable<T> keys(
        {
            {"updateFrame", &T::updateFrame},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(JumpWndRequestData)

const KeyTable<JumpWndRequestData>& JumpWndRequestData::Keys()
{
    using T = JumpWndRequestData;
    // "secondayWnd" is spelled alike in the key and the member. The string is the wire text, so
    // changing it on one side alone would lose the value.
    static const KeyTable<T> keys(
        {
            {"wndType", &T::wndType},
            {"primaryWnd", &T::primaryWnd},
            {"secondayWnd", &T::secondayWnd},
            {"tertiaryWnd", &T::tertiaryWnd},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChangeLanguageTypeRequestData)

const KeyTable<ChangeLanguageTypeRequestData>& ChangeLanguageTypeRequestData::Keys()
{
    using T = ChangeLanguageTypeRequestData;
    static const KeyTable<T> keys(
        {
            {"languageType", &T::languageType},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CheckPasswordRequestData)

const KeyTable<CheckPasswordRequestData>& CheckPasswordRequestData::Keys()
{
    using T = CheckPasswordRequestData;
    // Only binds the key; the comparison of the password is not done by this type's table.
    static const KeyTable<T> keys(
        {
            {"password", &T::password},
        });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(TabSwitchRequestData)

const KeyTable<TabSwitchRequestData>& TabSwitchRequestData::Keys()
{
    using T = TabSwitchRequestData;
    // "frameID" and "pluginID" end in capitals, whereas the shade frame table has "wndId"; the
    // spelling differs by message and cannot be carried over from one table to another.
    static const KeyTable<T> keys(
        {
            {"frameID", &T::frameID},
            {"pluginID", &T::pluginID},
            {"visible", &T::visible},
        });
    return keys;
}

} // namespace protocol
