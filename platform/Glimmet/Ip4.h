#pragma once

// Dotted IPv4 text.

#include <QtCore/QString>

namespace Glimmet {

// True when `text` is four decimal parts of 0 to 255 joined by "." with
// nothing else: no blanks, signs, empty parts or more than three digits in
// a part. On success `address` (when given) holds the address with the first
// part in the highest byte; on failure it is left as it was.
bool ParseIp4(const QString& text, quint32* address = nullptr);

// As ParseIp4, and no part of more than one digit starts with "0" ("010"
// is refused, "0" is not): the service refuses such addresses, and a reader
// could take them for octal.
bool ParseIp4Strict(const QString& text, quint32* address = nullptr);

} // namespace Glimmet

namespace Glimmet {

// As ParseIp4, and the address is not 0.0.0.0: a device address needs
// a host.
bool ParseIp4Detach0(const QString& text);

// True for IPv6 text (RFC 4291 forms, "::" shortening and a dotted IPv4
// tail included; no scope, no brackets, no blanks).
bool ParseIpv6(const QString& text);

// True for a dotted IPv4 mask whose set bits are contiguous from the top
// (255.255.255.0), neither 0.0.0.0 nor 255.255.255.255.
bool IsNetMask(const QString& text);

// The address with every part at full width, so that texts sort as the
// addresses do: IPv4 (ParseIp4) as "010.000.000.002", IPv6 as eight groups
// of four lower-case hex digits. Empty when text is neither.
QString IPToFullString(const QString& text);

} // namespace Glimmet
