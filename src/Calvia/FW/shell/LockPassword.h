#pragma once

#include <QtCore/QString>

#include <functional>

class QKeyEvent;

namespace clientframework {

// Whether `password` is the logged-in user's: its digest equals, byte for
// byte, the digest kept in the current user record since that user's
// log-in. False without a user configuration or a current user.
bool IsCurrentUserPassword(const QString& password);

// Whether there is a current user whose password could match.
bool HasCurrentUser();

// The keys of the windows that end a lock: Return, Enter and Select run
// `confirm`; Escape is taken and closes nothing, since only the right
// password ends the lock. True when the key was one of these.
bool HandleUnlockKey(QKeyEvent* event, const std::function<void()>& confirm);

} // namespace clientframework
