#pragma once

// The service's add request for an add-device record, one for every mode
// of the network page: address or domain, address range (every address of
// the range in one request), cloud pass-through.

#include <QtCore/QStringList>

struct LDEVICE_LOGIN_INFO;

namespace protocol {
struct DeviceAddReq;
}

namespace clientframework {

// The addresses of the record's range: the start's first three parts and
// every last part from the start's to the end's, ascending. Empty unless
// both are dotted addresses with the end's last part not below the start's.
QStringList DeviceAddressRange(const QString& start, const QString& end);

// False for a record whose mode has no such request (0, 4, ...), which
// leaves `req` alone.
bool MakeDeviceAddReq(const LDEVICE_LOGIN_INFO& record, protocol::DeviceAddReq& req);

} // namespace clientframework
