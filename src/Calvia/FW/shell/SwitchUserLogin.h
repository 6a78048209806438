#pragma once

// The log-in pages the user menu opens.

class QWidget;
class UserInfoRecord;

namespace clientframework {

// Runs the log-in window in its normal mode for switching the user, with
// `parent` as parent, without the language box and with quitting the
// program allowed or not; its result (1 accepted).
int RunSwitchUserLogin(QWidget* parent, bool quitAllowed);

// Runs the password change dialog for `user`; its result is not used.
void RunModifyPasswordDialog(UserInfoRecord& user, QWidget* parent);

} // namespace clientframework
