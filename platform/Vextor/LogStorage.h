#pragma once

#include <easylogging++.h>

namespace tirel {

// Makes this library write into the host's log files.
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace tirel
