#pragma once

// The address texts of a device add ("addressList" entries, a modified
// "address"): a dotted IPv4 address or a host name, anything else refused.
// The check runs before any look-up, so no text from outside reaches the site
// or the store unchecked.

#include <string>

namespace caddon {

enum class AddressKind { Invalid, IPv4, HostName };

struct DeviceAddress {
    AddressKind kind = AddressKind::Invalid;
    // The canonical text: four decimal parts without leading zeros, or the
    // host name in lower case; empty when invalid.
    std::string text;
};

// Leading and trailing blanks are dropped. An IPv4 address has four parts of
// one to three digits each 0..255 (a part with a leading zero is refused, as
// it reads as octal elsewhere); a host name has labels of 1..63 letters,
// digits and "-" (not first or last), 253 characters at most, and at least
// one letter.
DeviceAddress ParseDeviceAddress(const std::string& text);

} // namespace caddon
