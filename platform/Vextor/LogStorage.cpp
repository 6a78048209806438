/*
 * Replaces this library's Easylogging++ storage with the one passed in.
 */
#include "platform/Vextor/LogStorage.h"

namespace tirel {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace tirel
