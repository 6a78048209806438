/*
 * Builds each dialog on the stack and blocks in exec() until it closes, so the log-in window's
 * mode and permissions must be set before that call.
 */
#include "src/Calvia/FW/shell/SwitchUserLogin.h"

#include "src/Calvia/FW/login/LoginFrame.h"
#include "src/Calvia/FW/login/ModifyPasswordDlg.h"

namespace clientframework {

int RunSwitchUserLogin(QWidget* parent, bool quitAllowed)
{
    CLoginFrame window(parent);
    window.setQuitAllowed(quitAllowed);
    window.setLoginMode(CLoginFrame::kLogin);
    window.setLanguageComboVisible(false);
    window.setServerConnected(true);
    return window.exec();
}

void RunModifyPasswordDialog(UserInfoRecord& user, QWidget* parent)
{
    CModifyPasswordDlg dialog(&user, parent);
    dialog.exec();
}

} // namespace clientframework
