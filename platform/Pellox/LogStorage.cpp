/*
 * Passes the given storage to Easylogging++, replacing the one in use.
 */
#include "platform/Pellox/LogStorage.h"

namespace Pellox {

void setStoragePointer(el::base::type::StoragePointer storage)
{
    el::Helpers::setStorage(storage);
}

} // namespace Pellox
