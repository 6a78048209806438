/*
 * Binds the single key "picUrl" to its member, through one table that serves both the request and
 * the reply side.
 */
#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(PicStorageSource)

const KeyTable<PicStorageSource>& PicStorageSource::Keys()
{
    using T = PicStorageSource;
    static const KeyTable<T> keys({
        {"picUrl", &T::picUrl},
    }, KeyRecording::None);
    return keys;
}

} // namespace protocol
