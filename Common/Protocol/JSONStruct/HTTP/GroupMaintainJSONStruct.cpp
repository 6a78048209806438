/*
 * Connects the keys of the requests that add, change, delete or import groups and elements, and of
 * their results, with the struct members. Delete requests carry plain guid lists, and their
 * results come as lists of records with a code for each item. An import result is nested deeper:
 * wrapper, result, then a list of ElementResult. Keys() hands out one static table per type, and
 * the second constructor argument, where given, keeps list keys out of the record.
 */
#include "Common/Protocol/JSONStruct/HTTP/GroupMaintainJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DeviceID)

const KeyTable<DeviceID>& DeviceID::Keys()
{
    using T = DeviceID;
    static const KeyTable<T> keys({ { "deviceGuid", &T::deviceGuid }, { "componentID", &T::componentID } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupAdd)

const KeyTable<GroupAdd>& GroupAdd::Keys()
{
    using T = GroupAdd;
    // Adding AllButLists here to match the neighbouring tables would stop "deviceIDList" from
    // being recorded, and code that goes by recorded keys would no longer see it.
    static const KeyTable<T> keys({
        { "defaultName", &T::defaultName }, { "name", &T::name },
        { "deviceIDList", &T::deviceIDList }, // the one list key of these bodies that is recorded
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupModify)

const KeyTable<GroupModify>& GroupModify::Keys()
{
    using T = GroupModify;
    static const KeyTable<T> keys({ { "name", &T::name }, { "insertSequence", &T::insertSequence } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupDelete)

const KeyTable<GroupDelete>& GroupDelete::Keys()
{
    using T = GroupDelete;
    // With its one key exempt, a delete request never shows a recorded key, so an empty record
    // does not mean that no guids were given.
    static const KeyTable<T> keys({ { "groupGuidList", &T::groupGuidList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupDeleteResult)

const KeyTable<GroupDeleteResult>& GroupDeleteResult::Keys()
{
    using T = GroupDeleteResult;
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "name", &T::name }, { "code", &T::code } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupDeleteResultListData)

const KeyTable<GroupDeleteResultListData>& GroupDeleteResultListData::Keys()
{
    using T = GroupDeleteResultListData;
    static const KeyTable<T> keys(
        { { "groupDeleteResultList", &T::groupDeleteResultList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementModify)

const KeyTable<ElementModify>& ElementModify::Keys()
{
    using T = ElementModify;
    // All three keys are single values and are recorded. extInfo counts as one value because it is
    // text, whatever number of camera settings that text holds.
    static const KeyTable<T> keys(
        { { "name", &T::name }, { "insertSequence", &T::insertSequence }, { "extInfo", &T::extInfo } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementDelete)

const KeyTable<ElementDelete>& ElementDelete::Keys()
{
    using T = ElementDelete;
    static const KeyTable<T> keys({ { "elementGuidList", &T::elementGuidList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementDeleteResult)

const KeyTable<ElementDeleteResult>& ElementDeleteResult::Keys()
{
    using T = ElementDeleteResult;
    // The keys equal those of GroupDeleteResult, but pointers to members belong to one struct, so
    // the two types cannot share a table.
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "name", &T::name }, { "code", &T::code } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementDeleteResultListData)

const KeyTable<ElementDeleteResultListData>& ElementDeleteResultListData::Keys()
{
    using T = ElementDeleteResultListData;
    static const KeyTable<T> keys(
        { { "elementDeleteResultList", &T::elementDeleteResultList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupImport)

const KeyTable<GroupImport>& GroupImport::Keys()
{
    using T = GroupImport;
    // Only "guid" and "name" are recorded for the import itself. The keys inside each list item
    // are governed by the table of Element, which records them.
    static const KeyTable<T> keys(
        { { "guid", &T::guid }, { "name", &T::name }, { "elementList", &T::elementList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementResult)

const KeyTable<ElementResult>& ElementResult::Keys()
{
    using T = ElementResult;
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "resourceGuid", &T::resourceGuid }, { "code", &T::code } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupImportResult)

const KeyTable<GroupImportResult>& GroupImportResult::Keys()
{
    using T = GroupImportResult;
    // The same exemption as in the delete result lists: whether any outcomes came is read from the
    // vector, not from the record.
    static const KeyTable<T> keys({ { "elementResultList", &T::elementResultList } }, KeyRecording::AllButLists);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupImportResultData)

const KeyTable<GroupImportResultData>& GroupImportResultData::Keys()
{
    using T = GroupImportResultData;
    static const KeyTable<T> keys({ { "groupImportResult", &T::groupImportResult } });
    return keys;
}

} // namespace protocol
