// The one logging storage of a program. Libraries that are loaded into a
// program receive it through el::Helpers::setStorage.
#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP
