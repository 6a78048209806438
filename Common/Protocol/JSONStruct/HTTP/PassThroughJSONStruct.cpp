/*
 * Binds the JSON keys of the pass-through request and its reply to their members, through tables
 * built once on first use and shared by all instances.
 */
#include "Common/Protocol/JSONStruct/HTTP/PassThroughJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(SdkPassThrough)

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

PROTOCOL_KEY_TABLE_METHODS(SdkPassThroughResponse)

const KeyTable<SdkPassThroughResponse>& SdkPassThroughResponse::Keys()
{
    using T = SdkPassThroughResponse;
    static const KeyTable<T> keys({
        {"outBufferBase64", &T::outBufferBase64},
    });
    return keys;
}

// Adds one level around the response, so the buffer sits at {"sdkPassThroughResponse":
// {"outBufferBase64": text}}, and not directly in the outer object.
PROTOCOL_KEY_TABLE_METHODS(SdkPassThroughResponseData)

const KeyTable<SdkPassThroughResponseData>& SdkPassThroughResponseData::Keys()
{
    using T = SdkPassThroughResponseData;
    static const KeyTable<T> keys({
        {"sdkPassThroughResponse", &T::sdkPassThroughResponse},
    });
    return keys;
}

} // namespace protocol
