/*
 * Declares the data bodies that components and their hosting frame exchange as JSON, with a struct
 * for a request or an answer. A body takes its in-class defaults first, then its constructor calls
 * Parse(nullptr), while the key table macro ties JSON keys to the members. A request and its
 * answer return the same GetMethodName text, except for the unloading pair. Structs that serve as
 * list elements declare no method name and travel inside the body that holds them.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Component messages about the hosting frame: configuration pages, download progress, component state, shade frames, resource names, tabs, unloading, switching the user, the language and the password check.

namespace protocol {

struct SystemConfigPageChangedRequestData final : ILPCData {
    // Member initialisers run before the constructor body, so Parse meets members that already
    // hold their defaults. A call made from a constructor resolves within this class, and final
    // rules out a deeper override.
    SystemConfigPageChangedRequestData() { Parse(nullptr); }
    // The blank is part of the JSON name: {"id ": "5"} and {"id": "5"} hold two different names,
    // so trimming it on one side alone would break the exchange.
    std::string id; // key "id " ends in a blank
    PROTOCOL_KEY_TABLE(SystemConfigPageChangedRequestData)
    const char* GetMethodName() const override { return "systemConfigPageChanged"; }
};

// Uses the same method name as its request, so the name alone does not tell the two apart.
struct SystemConfigPageChangedResponseData final : ILPCData {
    SystemConfigPageChangedResponseData() { Parse(nullptr); }
    bool result = false;
    PROTOCOL_KEY_TABLE(SystemConfigPageChangedResponseData)
    const char* GetMethodName() const override { return "systemConfigPageChanged"; }
};

struct SystemConfigPageSaveRequestData final : ILPCData {
    SystemConfigPageSaveRequestData() { Parse(nullptr); }
    std::string id;
    // false is both the starting value and a real content, so the value alone cannot separate an
    // unset member from an explicit false.
    bool save = false;
    PROTOCOL_KEY_TABLE(SystemConfigPageSaveRequestData)
    const char* GetMethodName() const override { return "systemConfigPageSave"; }
};

struct SystemConfigPageSaveResponseData final : ILPCData {
    SystemConfigPageSaveResponseData() { Parse(nullptr); }
    bool result = false;
    // The flags from here down are independent members: nothing derives one from another or from
    // result, so a reader has to test them one by one.
    bool needReboot = false;
    bool needGetStream = false; // key "needGetStream " ends in a blank
    bool needSearchRecord = false;
    bool needSearchEvent = false;
    bool needSearchVca = false;
    bool playPerformanceChanged = false;
    PROTOCOL_KEY_TABLE(SystemConfigPageSaveResponseData)
    const char* GetMethodName() const override { return "systemConfigPageSave"; }
};

struct ShowDownloadProgressRequestData final : ILPCData {
    ShowDownloadProgressRequestData() { Parse(nullptr); }
    bool show = false;
    // Signed, so a negative position such as -20 fits. The position is not tied to show: a body
    // with show = false still carries 0, 0.
    int xPos = 0;
    int yPos = 0;
    PROTOCOL_KEY_TABLE(ShowDownloadProgressRequestData)
    const char* GetMethodName() const override { return "showDownloadProgress"; }
};

struct ComponentStateNotifyRequestData final : ILPCData {
    ComponentStateNotifyRequestData() { Parse(nullptr); }
    std::string strappid;
    // brecover and bsavestate can be set in all four combinations; the struct rejects none of
    // them.
    bool brecover = false;
    bool bsavestate = false;
    PROTOCOL_KEY_TABLE(ComponentStateNotifyRequestData)
    const char* GetMethodName() const override { return "componentStateNotify"; }
};

struct ShowShadeFrameRequestData final : ILPCData {
    ShowShadeFrameRequestData() { Parse(nullptr); }
    std::string title;
    int type = 0;
    std::string id;
    int wndId = 0;
    PROTOCOL_KEY_TABLE(ShowShadeFrameRequestData)
    const char* GetMethodName() const override { return "showShadeFrame"; }
};

// Carries type and id but neither title nor wndId of the show request, so those two values are
// what a receiver has to find the frame.
struct HideShadeFrameRequestData final : ILPCData {
    HideShadeFrameRequestData() { Parse(nullptr); }
    int type = 0;
    std::string id;
    PROTOCOL_KEY_TABLE(HideShadeFrameRequestData)
    const char* GetMethodName() const override { return "hideShadeFrame"; }
};

// One resource whose name is to be refreshed.
struct RefreshResourceGuid final : ILPCData {
    RefreshResourceGuid() { Parse(nullptr); }
    int type = 0;
    std::string guid;
    std::string deviceGuid;
    PROTOCOL_KEY_TABLE(RefreshResourceGuid)
};

// Handles resources in a batch: one message can name several, and an empty list is a valid state
// of the struct.
struct RefreshResourceNameRequestData final : ILPCData {
    RefreshResourceNameRequestData() { Parse(nullptr); }
    std::vector<RefreshResourceGuid> refreshResourceGuidList;
    PROTOCOL_KEY_TABLE(RefreshResourceNameRequestData)
    const char* GetMethodName() const override { return "refreshResourceName"; }
};

// The refreshed name of one resource.
struct RefreshResourceResult final : ILPCData {
    RefreshResourceResult() { Parse(nullptr); }
    // The answer repeats neither type nor deviceGuid, so guid is the link back to the requested
    // resource.
    std::string guid;
    std::string name;
    std::string code;
    PROTOCOL_KEY_TABLE(RefreshResourceResult)
};

struct RefreshResourceNameResponseData final : ILPCData {
    RefreshResourceNameResponseData() { Parse(nullptr); }
    std::vector<RefreshResourceResult> refreshResourceResultList;
    PROTOCOL_KEY_TABLE(RefreshResourceNameResponseData)
    const char* GetMethodName() const override { return "refreshResourceName"; }
};

struct AppTabRemovedRequestData final : ILPCData {
    AppTabRemovedRequestData() { Parse(nullptr); }
    std::string id;
    PROTOCOL_KEY_TABLE(AppTabRemovedRequestData)
    const char* GetMethodName() const override { return "appTabRemoved"; }
};

struct UnloadAllComponentsRequestData final : ILPCData {
    UnloadAllComponentsRequestData() { Parse(nullptr); }
    // 0 is the value when the sender sets nothing, and the unit is not fixed here, so both ends
    // must agree on the two.
    int timeOut = 0;
    PROTOCOL_KEY_TABLE(UnloadAllComponentsRequestData)
    const char* GetMethodName() const override { return "unloadAllComponents"; }
};

// The answer to "unloadAllComponents", under its own method name.
struct UnloadComponentsResponseData final : ILPCData {
    // Pairing by equal method names fails for this body: the request returns "unloadAllComponents"
    // and this one "unloadComponents".
    UnloadComponentsResponseData() { Parse(nullptr); }
    // Not computed from the percentage: complete = false with componentUnloadingPercent = 100 can
    // be represented, so read this flag to learn about completion.
    bool complete = false;
    std::vector<std::string> componentUnloaded;
    int componentUnloadingPercent = 0;
    PROTOCOL_KEY_TABLE(UnloadComponentsResponseData)
    const char* GetMethodName() const override { return "unloadComponents"; }
};

struct SwitchUserStopWorkingRequestData final : ILPCData {
    SwitchUserStopWorkingRequestData() { Parse(nullptr); }
    bool stopWorking = false;
    PROTOCOL_KEY_TABLE(SwitchUserStopWorkingRequestData)
    const char* GetMethodName() const override { return "switchUserStopWorking"; }
};

// Separate from the stop-working message, since neither body has room for the other's flag; a host
// that needs both sends two messages.
struct SwitchUserUpdateFrameRequestData final : ILPCData {
    SwitchUserUpdateFrameRequestData() { Parse(nullptr); }
    bool updateFrame = false;
    PROTOCOL_KEY_TABLE(SwitchUserUpdateFrameRequestData)
    const char* GetMethodName() const override { return "switchUserUpdateFrame"; }
};

struct JumpWndRequestData final : ILPCData {
    JumpWndRequestData() { Parse(nullptr); }
    int wndType = 0;
    // The three levels are independent texts that start empty. Nothing here checks that
    // secondayWnd is filled before tertiaryWnd.
    std::string primaryWnd;
    std::string secondayWnd;
    std::string tertiaryWnd;
    PROTOCOL_KEY_TABLE(JumpWndRequestData)
    const char* GetMethodName() const override { return "jumpWnd"; }
};

struct ChangeLanguageTypeRequestData final : ILPCData {
    ChangeLanguageTypeRequestData() { Parse(nullptr); }
    int languageType = 0;
    PROTOCOL_KEY_TABLE(ChangeLanguageTypeRequestData)
    const char* GetMethodName() const override { return "changeLanguageType"; }
};

// The password is carried to the host only; it is never written to a log.
struct CheckPasswordRequestData final : ILPCData {
    CheckPasswordRequestData() { Parse(nullptr); }
    // This body has a key table like its neighbours, so code that prints bodies generically must
    // leave it out to keep the rule above.
    std::string password;
    PROTOCOL_KEY_TABLE(CheckPasswordRequestData)
    const char* GetMethodName() const override { return "checkPassword"; }
};

struct TabSwitchRequestData final : ILPCData {
    TabSwitchRequestData() { Parse(nullptr); }
    std::string frameID;
    std::string pluginID;
    // One message serves both directions: true and false travel under "tabSwitch", unlike the
    // shade frame with its separate show and hide methods.
    bool visible = false;
    PROTOCOL_KEY_TABLE(TabSwitchRequestData)
    const char* GetMethodName() const override { return "tabSwitch"; }
};

} // namespace protocol
