#pragma once

#include <QtCore/QString>

namespace clientframework {

// Whether `password` is the logged-in user's: its digest equals, byte for
// byte, the digest kept in the current user record since that user's
// log-in. False without a user configuration or a current user.
bool IsCurrentUserPassword(const QString& password);

// Whether there is a current user whose password could match.
bool HasCurrentUser();

} // namespace clientframework
