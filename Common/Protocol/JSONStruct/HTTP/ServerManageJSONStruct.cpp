#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"

namespace protocol {

const KeyTable<ServerPort>& ServerPort::Keys()
{
    using T = ServerPort;
    static const KeyTable<T> keys({ { "nginxPort", &T::nginxPort } });
    return keys;
}

const KeyTable<ServerPortData>& ServerPortData::Keys()
{
    using T = ServerPortData;
    static const KeyTable<T> keys({ { "serverPort", &T::serverPort } });
    return keys;
}

const KeyTable<Reboot>& Reboot::Keys()
{
    using T = Reboot;
    static const KeyTable<T> keys({ { "delaySecond", &T::delaySecond } });
    return keys;
}

const KeyTable<SkinInfo>& SkinInfo::Keys()
{
    using T = SkinInfo;
    static const KeyTable<T> keys({ { "skinType", &T::skinType } });
    return keys;
}

const KeyTable<Setserverlang>& Setserverlang::Keys()
{
    using T = Setserverlang;
    static const KeyTable<T> keys({ { "langType", &T::langType } });
    return keys;
}

} // namespace protocol
