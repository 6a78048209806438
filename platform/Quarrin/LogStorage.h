#pragma once

#include <easylogging++.h>

namespace quarrin {

// Makes this library write into the host's log files.
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace quarrin
