#include "Common/Protocol/JSONStruct/HTTP/PicStorageSource.h"

namespace protocol {

const KeyTable<PicStorageSource>& PicStorageSource::Keys()
{
    using T = PicStorageSource;
    static const KeyTable<T> keys({
        {"picUrl", &T::picUrl},
    }, KeyRecording::None);
    return keys;
}

} // namespace protocol
