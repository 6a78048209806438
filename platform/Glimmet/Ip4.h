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
