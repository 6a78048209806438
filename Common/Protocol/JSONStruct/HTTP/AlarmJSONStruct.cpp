#include "Common/Protocol/JSONStruct/HTTP/AlarmJSONStruct.h"

namespace protocol {

const KeyTable<AlarmRegistered>& AlarmRegistered::Keys()
{
    using T = AlarmRegistered;
    static const KeyTable<T> keys({
        {"linkageType", &T::linkageType},
        {"alarmClass", &T::alarmClass},
        {"needImage", &T::needImage},
        {"componentId", &T::componentId},
    });
    return keys;
}

const KeyTable<AlarmUnRegistered>& AlarmUnRegistered::Keys()
{
    using T = AlarmUnRegistered;
    static const KeyTable<T> keys({
        {"componentId", &T::componentId},
    });
    return keys;
}

const KeyTable<AlarmCallBack>& AlarmCallBack::Keys()
{
    using T = AlarmCallBack;
    static const KeyTable<T> keys({
        {"connectType", &T::connectType},
        {"command", &T::command},
        {"deviceGuid", &T::deviceGuid},
        {"alarmInfo", &T::alarmInfo},
        {"len", &T::len},
    });
    return keys;
}

const KeyTable<TimeImage>& TimeImage::Keys()
{
    using T = TimeImage;
    static const KeyTable<T> keys({
        {"guid", &T::guid},
    });
    return keys;
}

const KeyTable<EssCallBack>& EssCallBack::Keys()
{
    using T = EssCallBack;
    static const KeyTable<T> keys({
        {"fileName", &T::fileName},
        {"fileBuf", &T::fileBuf},
        {"fileLen", &T::fileLen},
        {"url", &T::url},
    });
    return keys;
}

} // namespace protocol
