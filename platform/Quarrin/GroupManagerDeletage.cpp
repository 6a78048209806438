#include "platform/Quarrin/GroupManagerDeletage.h"

namespace quarrin {

CGroupManagerDeletage::CGroupManagerDeletage() = default;

CGroupManagerDeletage::~CGroupManagerDeletage() = default;

} // namespace quarrin
