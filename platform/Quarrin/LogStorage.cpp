/*
 * Points this library's easylogging++ at the storage passed in.
 */
#include "platform/Quarrin/LogStorage.h"

namespace quarrin {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace quarrin
