#pragma once

#include <easylogging++.h>

namespace Pellox {

// Makes this library write into the host's log files.
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace Pellox
