/*
 * Makes Easylogging++ in this library use the caller's log storage.
 */
#include "platform/Sirrow/LogStorage.h"

namespace Sirrow {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace Sirrow
