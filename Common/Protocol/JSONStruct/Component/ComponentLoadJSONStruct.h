/*
 * Declares the bodies for loading components, following their progress and working with their
 * windows. Most are default constructed and start from in-class defaults, whereas the menu and
 * widget requests can also be built straight from a cJSON object. Component is the one element
 * type here and is carried by the loading request. The remaining structs are whole messages that
 * name their method.
 */
#pragma once

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

// Component messages that load components and deal with their windows. None
// of these bodies records the keys it finds except ShowWndRequestData.

namespace protocol {

// One component to load (element of "componentList").
struct Component final : ILPCData {
    Component() { Parse(nullptr); }
    std::string id;
    std::string arguments;
    std::string filePath;
    PROTOCOL_KEY_TABLE(Component)
};

struct LoadComponentsRequestData final : ILPCData {
    LoadComponentsRequestData() { Parse(nullptr); }
    std::vector<Component> componentList;
    // Starts at 0 with no unit or range stated, so sender and receiver must agree on what 0 means.
    int timeOut = 0;
    PROTOCOL_KEY_TABLE(LoadComponentsRequestData)
    const char* GetMethodName() const override { return "loadComponents"; }
};

struct LoadComponentsResponseData final : ILPCData {
    LoadComponentsResponseData() { Parse(nullptr); }
    bool complete = false;
    // Holds texts and not Component objects, as does componentUnloaded. Nothing keeps an entry
    // from standing in both lists, so code that fills them must see to that.
    std::vector<std::string> componentLoaded;
    std::vector<std::string> componentUnloaded;
    int componentsLoadingPercent = 0;
    PROTOCOL_KEY_TABLE(LoadComponentsResponseData)
    const char* GetMethodName() const override { return "loadComponents"; }
};

struct GetWndHandleRequestData final : ILPCData {
    GetWndHandleRequestData() { Parse(nullptr); }
    int type = 0;
    std::string id;
    PROTOCOL_KEY_TABLE(GetWndHandleRequestData)
    const char* GetMethodName() const override { return "getWndHandle"; }
};

struct GetWndHandleResponseData final : ILPCData {
    GetWndHandleResponseData() { Parse(nullptr); }
    // On a 64-bit platform a pointer-sized handle is wider than int, so it needs a deliberate
    // conversion before it is stored here. 0 is the unset value.
    int wndId = 0;
    PROTOCOL_KEY_TABLE(GetWndHandleResponseData)
    const char* GetMethodName() const override { return "getWndHandle"; }
};

struct PermissionCodeRequestData final : ILPCData {
    PermissionCodeRequestData() { Parse(nullptr); }
    std::string url;
    int method = 0; // a number on the wire, not a text
    PROTOCOL_KEY_TABLE(PermissionCodeRequestData)
    const char* GetMethodName() const override { return "getPermCode"; }
};

struct PermissionCodeResponseData final : ILPCData {
    PermissionCodeResponseData() { Parse(nullptr); }
    std::string pcode;
    PROTOCOL_KEY_TABLE(PermissionCodeResponseData)
    const char* GetMethodName() const override { return "getPermCode"; }
};

struct ComponentClosedResponseData final : ILPCData {
    ComponentClosedResponseData() { Parse(nullptr); }
    std::string id;
    PROTOCOL_KEY_TABLE(ComponentClosedResponseData)
    const char* GetMethodName() const override { return "componentClosed"; }
};

struct ShowWndRequestData final : ILPCData {
    ShowWndRequestData() { Parse(nullptr); }
    // 0 is also the default, so the value alone does not show whether the key was sent; the
    // recorded keys do.
    int type = 0;
    std::string id;
    PROTOCOL_KEY_TABLE(ShowWndRequestData)
    const char* GetMethodName() const override { return "showWnd"; }
};

// Not created by the factory; built from an object by its host.
struct ShowMenuWndRequestData final : ILPCData {
    // Also serves as the default constructor, passing a null item to Parse. explicit stops a bare
    // cJSON pointer from turning into a request unnoticed, and also rules out the form
    // "ShowMenuWndRequestData r = {};".
    explicit ShowMenuWndRequestData(const cJSON* item = nullptr) { Parse(item); }
    std::string id;
    PROTOCOL_KEY_TABLE(ShowMenuWndRequestData)
    const char* GetMethodName() const override { return "showMenuWnd"; }
};

// Not created by the factory; built from an object by its host.
struct WidgetOperationRequestData final : ILPCData {
    // item points to const data, so the tree stays the caller's to release. Members get their
    // defaults before Parse(item) runs, which lets it start from type 0, command 0 and an empty
    // id.
    explicit WidgetOperationRequestData(const cJSON* item = nullptr) { Parse(item); }
    int type = 0;
    int command = 0;
    std::string id;
    PROTOCOL_KEY_TABLE(WidgetOperationRequestData)
    const char* GetMethodName() const override { return "widgetOperation"; }
};

} // namespace protocol
