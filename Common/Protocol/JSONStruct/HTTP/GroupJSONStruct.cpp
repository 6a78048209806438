/*
 * Maps the keys of groups, elements and their query conditions to struct members, and settles for
 * each body whether its list keys are recorded. GroupListData leads to Group and Group to Element,
 * while QueryElementsResult reaches the same Element with no group between. Bodies that own a list
 * pass KeyRecording::AllButLists; the others leave the argument out. Each table is a static, built
 * on the first call and shared afterwards.
 */
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(Element)

const KeyTable<Element>& Element::Keys()
{
    using T = Element;
    // extInfo is a string member, so the camera settings pass through here as one text value.
    // Their own keys are matched only when that text is parsed as a CameraExtInfo.
    static const KeyTable<T> keys({
        { "guid", &T::guid },
        { "name", &T::name },
        { "type", &T::type },
        { "sequence", &T::sequence },
        { "online", &T::online },
        { "enable", &T::enable },
        { "resourceNo", &T::resourceNo },
        { "resourceSubtype", &T::resourceSubtype },
        { "resourceGuid", &T::resourceGuid },
        { "deviceGuid", &T::deviceGuid },
        { "extInfo", &T::extInfo },
        { "ip", &T::ip },
        { "serialNo", &T::serialNo },
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CameraExtInfo)

const KeyTable<CameraExtInfo>& CameraExtInfo::Keys()
{
    using T = CameraExtInfo;
    // streamType is a plain number but streamTypeDisplay is a set of bits. The default 7 is 1 + 2
    // + 4 and offers types 0, 1 and 2; offering only 0 and 2 would be 1 + 4 = 5.
    static const KeyTable<T> keys({
        { "streamType", &T::streamType },
        { "protocolType", &T::protocolType },
        { "previewMode", &T::previewMode },
        { "showTemp", &T::showTemp },
        { "rotateType", &T::rotateType },
        { "streamProtocolType", &T::streamProtocolType },
        { "streamTypeDisplay", &T::streamTypeDisplay },
        { "enableAutoSwitchStreamType", &T::enableAutoSwitchStreamType },
        { "openRVStream", &T::openRVStream },
        { "deviceType", &T::deviceType },
        { "connectionType", &T::connectionType },
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Group)

const KeyTable<Group>& Group::Keys()
{
    using T = Group;
    // The four single-value keys are recorded when found and "elementList" is not. An absent list
    // and an empty one therefore look alike afterwards: an empty vector and no record.
    static const KeyTable<T> keys(
        {
            { "guid", &T::guid },
            { "sequence", &T::sequence },
            { "name", &T::name },
            { "elementType", &T::elementType },
            { "elementList", &T::elementList },
        },
        KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupListData)

const KeyTable<GroupListData>& GroupListData::Keys()
{
    using T = GroupListData;
    // The only key is a list, so this body has no recorded key even when groups arrive; look at
    // the vector itself.
    static const KeyTable<T> keys({ { "groupList", &T::groupList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(QueryGroupCondition)

const KeyTable<QueryGroupCondition>& QueryGroupCondition::Keys()
{
    using T = QueryGroupCondition;
    // The exception covers lists of plain strings too, so "additionalFieldList" leaves no record
    // while the other two keys do.
    static const KeyTable<T> keys(
        {
            { "containElements", &T::containElements },
            { "elementType", &T::elementType },
            { "additionalFieldList", &T::additionalFieldList },
        },
        KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementData)

const KeyTable<ElementData>& ElementData::Keys()
{
    using T = ElementData;
    // "element" is one object and not a list, so there is nothing to exempt from recording.
    static const KeyTable<T> keys({ { "element", &T::element } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(QueryElementsCondition)

const KeyTable<QueryElementsCondition>& QueryElementsCondition::Keys()
{
    using T = QueryElementsCondition;
    static const KeyTable<T> keys(
        { { "elementType", &T::elementType }, { "additionalFieldList", &T::additionalFieldList } },
        KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(QueryElementsResult)

const KeyTable<QueryElementsResult>& QueryElementsResult::Keys()
{
    using T = QueryElementsResult;
    // Unlike Group, this result has no guid, name or sequence: its elements are tied together by
    // their type alone.
    static const KeyTable<T> keys(
        { { "elementType", &T::elementType }, { "elementList", &T::elementList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(QueryElementsResultData)

const KeyTable<QueryElementsResultData>& QueryElementsResultData::Keys()
{
    using T = QueryElementsResultData;
    // The recording choice belongs to each table. This one holds a single object and needs no
    // exception, though the result inside it makes one.
    static const KeyTable<T> keys({ { "queryElementsResult", &T::queryElementsResult } });
    return keys;
}

} // namespace protocol
