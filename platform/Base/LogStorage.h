#pragma once

#include <easylogging++.h>

namespace Base {

// Makes this library log into the given logging storage (the program's
// loggers and files).
void setStoragePointer(el::base::type::StoragePointer storage);

} // namespace Base
