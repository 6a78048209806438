/*
 * Looks the log-in handle up by GUID at each call, so it can change while the copied record does
 * not.
 */
#include "platform/Quarrin/DeviceDelegate.h"

#include "platform/Quarrin/DeviceUserIDManager.h"

namespace quarrin {

long CDeviceDelegate::getUserID() const
{
    return CDeviceUserIDManager::Instance().GetDeviceUserID(m_record.guid);
}

} // namespace quarrin
