/*
 * Lists, for each push about a group or an element of a group, which JSON key belongs to which
 * member. The tables are function-local statics: the first call of Keys builds one and later calls
 * return the same object by reference. The key guid changes its meaning with the push: it is the
 * group in the group pushes and the element in the element pushes, where groupGuid names the
 * group. A change push carries these identifiers and the one value that changed.
 */
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(GroupAddedNotifyData)

const KeyTable<GroupAddedNotifyData>& GroupAddedNotifyData::Keys()
{
    using T = GroupAddedNotifyData;
    // The full set of group fields; the name and order pushes below later replace single values of
    // it.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"name", &T::name},
        {"sequence", &T::sequence},
        {"byDevice", &T::byDevice},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupRemovedNotifyData)

const KeyTable<GroupRemovedNotifyData>& GroupRemovedNotifyData::Keys()
{
    using T = GroupRemovedNotifyData;
    // One pair still needs both pairs of braces: the outer one is the list of entries, the inner
    // one the entry.
    static const KeyTable<T> keys({{"guid", &T::guid}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupNameChangedNotifyData)

const KeyTable<GroupNameChangedNotifyData>& GroupNameChangedNotifyData::Keys()
{
    using T = GroupNameChangedNotifyData;
    // The old name has no key, so the group must be found by guid.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"name", &T::name}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(GroupOrderChangedNotifyData)

const KeyTable<GroupOrderChangedNotifyData>& GroupOrderChangedNotifyData::Keys()
{
    using T = GroupOrderChangedNotifyData;
    // Uses the same sequence key as the added push, so both have to be renamed together.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"sequence", &T::sequence}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementAddedNotifyData)

const KeyTable<ElementAddedNotifyData>& ElementAddedNotifyData::Keys()
{
    using T = ElementAddedNotifyData;
    // Here type is an ordinary data key of the element, not the name of the push, which comes from
    // GetTypeName.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"groupGuid", &T::groupGuid},
        {"name", &T::name},
        {"sequence", &T::sequence},
        {"type", &T::type},
        {"byDevice", &T::byDevice},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementRemovedNotifyData)

const KeyTable<ElementRemovedNotifyData>& ElementRemovedNotifyData::Keys()
{
    using T = ElementRemovedNotifyData;
    // Both identifiers are present, so the element can be looked for within its group.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"groupGuid", &T::groupGuid}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementNameChangedNotifyData)

const KeyTable<ElementNameChangedNotifyData>& ElementNameChangedNotifyData::Keys()
{
    using T = ElementNameChangedNotifyData;
    // The key name is the same as in the group push; only the push type tells whose name it is.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"groupGuid", &T::groupGuid}, {"name", &T::name}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementOrderChangedNotifyData)

const KeyTable<ElementOrderChangedNotifyData>& ElementOrderChangedNotifyData::Keys()
{
    using T = ElementOrderChangedNotifyData;
    // The sequence belongs to the element, while groupGuid only says in which group.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"groupGuid", &T::groupGuid}, {"sequence", &T::sequence}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementOnlineChangedNotifyData)

const KeyTable<ElementOnlineChangedNotifyData>& ElementOnlineChangedNotifyData::Keys()
{
    using T = ElementOnlineChangedNotifyData;
    // The state is sent as a value, so the same table serves both directions.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"groupGuid", &T::groupGuid}, {"online", &T::online}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementEnableChangedNotifyData)

const KeyTable<ElementEnableChangedNotifyData>& ElementEnableChangedNotifyData::Keys()
{
    using T = ElementEnableChangedNotifyData;
    // Differs from the online table in its last key alone, and mixing the two up would still
    // compile, as both members are bool.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"groupGuid", &T::groupGuid}, {"enable", &T::enable}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementExtInfoChangedNotifyData)

const KeyTable<ElementExtInfoChangedNotifyData>& ElementExtInfoChangedNotifyData::Keys()
{
    using T = ElementExtInfoChangedNotifyData;
    // The whole extInfo value goes to one member; its content has no keys in this table.
    static const KeyTable<T> keys({{"guid", &T::guid}, {"groupGuid", &T::groupGuid}, {"extInfo", &T::extInfo}});
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ElementResourceNoChangedNotifyData)

const KeyTable<ElementResourceNoChangedNotifyData>& ElementResourceNoChangedNotifyData::Keys()
{
    using T = ElementResourceNoChangedNotifyData;
    // The identifiers are the same as in the other element changes, and resourceNo is the value to
    // take over.
    static const KeyTable<T> keys(
        {{"guid", &T::guid}, {"groupGuid", &T::groupGuid}, {"resourceNo", &T::resourceNo}});
    return keys;
}

} // namespace protocol
