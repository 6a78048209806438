/*
 * Makes Easylogging++ use the log storage the caller passes in.
 */
#include "platform/Lantor/LogStorage.h"

namespace Lantor {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace Lantor
