#pragma once

// Dotted IPv4 text.

#include <QtCore/QString>

namespace Glimmet {

// True when `text` is four decimal parts of 0 to 255 joined by "." with
// nothing else: no blanks, signs, empty parts or more than three digits in
// a part. On success `address` (when given) holds the address with the first
// part in the highest byte; on failure it is left as it was.
bool ParseIp4(const QString& text, quint32* address = nullptr);

} // namespace Glimmet
