#pragma once

// The network-parameters text of a device ("address:port"; the address or
// serial port alone for a serial device or one without port) and a key that
// sorts it (numeric IPv4 addresses by value, then by port, every other
// address after them by its text), as the device lists show them.

#include <QtCore/QString>

#include "platform/orvo7731/IAbstractDevice.h"

namespace Dorvane {

QString DeviceNetworkText(const orvo7731::IAbstractDevice& device);
QString DeviceNetworkSortKey(const orvo7731::IAbstractDevice& device);

} // namespace Dorvane
