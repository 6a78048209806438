#pragma once

#include <easylogging++.h>

namespace Tambrel {

// Makes this library write into the host's log files.
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace Tambrel
