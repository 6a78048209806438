#include "src/Calvia/FW/shell/SwitchUserLogin.h"

namespace clientframework {

int RunSwitchUserLogin(QWidget* parent, bool quitAllowed)
{
    (void)parent;
    (void)quitAllowed;
    return 0;
}

void RunModifyPasswordDialog(UserInfoRecord& user, QWidget* parent)
{
    (void)user;
    (void)parent;
}

} // namespace clientframework
