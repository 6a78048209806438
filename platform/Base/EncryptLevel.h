#pragma once

// Strength of a password chosen for a user, the one scale every password
// entry of the client shows and checks.

#include <string>

namespace Base {
namespace EncryptLevel {

// 0 refused, 1 weak, 2 medium, 3 strong. Both texts are UTF-8; the length is
// counted in code points. Kinds: digits, ASCII upper-case, ASCII lower-case,
// and every other character (space and non-ASCII included).
//  - 0: fewer than 8 or more than 16 code points, fewer than two kinds, or
//    the password equals the user name or the user name's bytes reversed.
//  - 1: two kinds and fewer than 12 code points.
//  - 2: two kinds and 12 or more, or three kinds and fewer than 12.
//  - 3: three kinds and 12 or more, or four kinds.
// More kinds or more length never lower the level.
int GetEnCryptLevel(const std::string& user, const std::string& password);

} // namespace EncryptLevel
} // namespace Base
