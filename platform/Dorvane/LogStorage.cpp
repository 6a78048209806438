/*
 * Makes the given storage the one Easylogging++ uses here.
 */
#include "platform/Dorvane/LogStorage.h"

namespace Dorvane {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace Dorvane
