/*
 * Switches easylogging++ to the caller's storage; a null pointer changes nothing.
 */
#include "platform/Base/LogStorage.h"

namespace Base {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    if (storage) {
        el::Helpers::setStorage(storage);
    }
}

} // namespace Base
