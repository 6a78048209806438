/*
 * Makes Easylogging++ in this library use the caller's log storage.
 */
#include "platform/Tambrel/LogStorage.h"

namespace Tambrel {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace Tambrel
