/*
 * Supplies the key tables that tie each administration body's one JSON key to the member it fills.
 */
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(ServerPort)

const KeyTable<ServerPort>& ServerPort::Keys()
{
    using T = ServerPort;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ makes this first initialisation thread-safe.
    static const KeyTable<T> keys({ { "nginxPort", &T::nginxPort } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ServerPortData)

const KeyTable<ServerPortData>& ServerPortData::Keys()
{
    using T = ServerPortData;
    // The member is itself a body with its own table, so a port of 8080 nests as
    // {"serverPort":{"nginxPort":8080}}.
    static const KeyTable<T> keys({ { "serverPort", &T::serverPort } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Reboot)

const KeyTable<Reboot>& Reboot::Keys()
{
    using T = Reboot;
    static const KeyTable<T> keys({ { "delaySecond", &T::delaySecond } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SkinInfo)

const KeyTable<SkinInfo>& SkinInfo::Keys()
{
    using T = SkinInfo;
    static const KeyTable<T> keys({ { "skinType", &T::skinType } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(Setserverlang)

const KeyTable<Setserverlang>& Setserverlang::Keys()
{
    using T = Setserverlang;
    static const KeyTable<T> keys({ { "langType", &T::langType } });
    return keys;
}

} // namespace protocol
