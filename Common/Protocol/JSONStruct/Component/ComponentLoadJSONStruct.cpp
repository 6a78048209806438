/*
 * Ties the JSON keys of the component loading and window messages to struct members. Keys() builds
 * its table once and returns a reference to it on later calls. The tables pass KeyRecording::None,
 * except for ShowWndRequestData, which takes the default and so records the keys it finds. A new
 * table has to make that choice deliberately, because leaving the argument out switches recording
 * on.
 */
#include "Common/Protocol/JSONStruct/Component/ComponentLoadJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(Component)

const KeyTable<Component>& Component::Keys()
{
    using T = Component;
    // With KeyRecording::None a missing "arguments" and an empty one both leave an empty text, and
    // no record of found keys tells them apart.
    static const KeyTable<T> keys({{"id", &T::id}, {"arguments", &T::arguments}, {"filePath", &T::filePath}},
                                  KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(LoadComponentsRequestData)

const KeyTable<LoadComponentsRequestData>& LoadComponentsRequestData::Keys()
{
    using T = LoadComponentsRequestData;
    // Mixes a list of objects with a plain number: {"componentList": [{"id": "a"}], "timeOut": 30}
    // takes the inner key from Component::Keys().
    static const KeyTable<T> keys({{"componentList", &T::componentList}, {"timeOut", &T::timeOut}},
                                  KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(LoadComponentsResponseData)

const KeyTable<LoadComponentsResponseData>& LoadComponentsResponseData::Keys()
{
    using T = LoadComponentsResponseData;
    // The percentage key is "componentsLoadingPercent", with a plural, whereas the unloading
    // answer has a member componentUnloadingPercent; do not derive one name from the other.
    static const KeyTable<T> keys(
        {
            {"complete", &T::complete},
            {"componentLoaded", &T::componentLoaded},
            {"componentUnloaded", &T::componentUnloaded},
            {"componentsLoadingPercent", &T::componentsLoadingPercent},
        },
        KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GetWndHandleRequestData)

const KeyTable<GetWndHandleRequestData>& GetWndHandleRequestData::Keys()
{
    using T = GetWndHandleRequestData;
    // Has the same two keys as ShowWndRequestData but without recording, so the two tables are not
    // interchangeable.
    static const KeyTable<T> keys({{"type", &T::type}, {"id", &T::id}}, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GetWndHandleResponseData)

const KeyTable<GetWndHandleResponseData>& GetWndHandleResponseData::Keys()
{
    using T = GetWndHandleResponseData;
    static const KeyTable<T> keys({{"wndId", &T::wndId}}, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PermissionCodeRequestData)

const KeyTable<PermissionCodeRequestData>& PermissionCodeRequestData::Keys()
{
    using T = PermissionCodeRequestData;
    static const KeyTable<T> keys({{"url", &T::url}, {"method", &T::method}}, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PermissionCodeResponseData)

const KeyTable<PermissionCodeResponseData>& PermissionCodeResponseData::Keys()
{
    using T = PermissionCodeResponseData;
    static const KeyTable<T> keys({{"pcode", &T::pcode}}, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ComponentClosedResponseData)

const KeyTable<ComponentClosedResponseData>& ComponentClosedResponseData::Keys()
{
    using T = ComponentClosedResponseData;
    static const KeyTable<T> keys({{"id", &T::id}}, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ShowWndRequestData)

const KeyTable<ShowWndRequestData>& ShowWndRequestData::Keys()
{
    using T = ShowWndRequestData;
    // The missing second argument is what turns recording on. Adding KeyRecording::None for
    // uniformity would lose the difference between an absent "type" and an explicit 0.
    static const KeyTable<T> keys({{"type", &T::type}, {"id", &T::id}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ShowMenuWndRequestData)

const KeyTable<ShowMenuWndRequestData>& ShowMenuWndRequestData::Keys()
{
    using T = ShowMenuWndRequestData;
    static const KeyTable<T> keys({{"id", &T::id}}, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(WidgetOperationRequestData)

const KeyTable<WidgetOperationRequestData>& WidgetOperationRequestData::Keys()
{
    using T = WidgetOperationRequestData;
    // "type" and "command" are both int members, so exchanged pointers would compile and silently
    // swap the two values.
    static const KeyTable<T> keys({{"type", &T::type}, {"command", &T::command}, {"id", &T::id}},
                                  KeyRecording::None);
    return keys;
}

} // namespace protocol
