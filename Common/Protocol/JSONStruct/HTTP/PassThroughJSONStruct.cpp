#include "Common/Protocol/JSONStruct/HTTP/PassThroughJSONStruct.h"

namespace protocol {

const KeyTable<SdkPassThrough>& SdkPassThrough::Keys()
{
    using T = SdkPassThrough;
    static const KeyTable<T> keys({
        {"func", &T::func},
        {"commandType", &T::commandType},
        {"channelNo", &T::channelNo},
        {"inBufferBase64", &T::inBufferBase64},
    });
    return keys;
}

const KeyTable<SdkPassThroughResponse>& SdkPassThroughResponse::Keys()
{
    using T = SdkPassThroughResponse;
    static const KeyTable<T> keys({
        {"outBufferBase64", &T::outBufferBase64},
    });
    return keys;
}

const KeyTable<SdkPassThroughResponseData>& SdkPassThroughResponseData::Keys()
{
    using T = SdkPassThroughResponseData;
    static const KeyTable<T> keys({
        {"sdkPassThroughResponse", &T::sdkPassThroughResponse},
    });
    return keys;
}

} // namespace protocol
