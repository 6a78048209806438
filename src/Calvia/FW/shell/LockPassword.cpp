/*
 * Checks a typed password against the current user's record and handles the keys shared by the
 * unlock windows. The user is looked up anew on each call, so no record pointer is kept here.
 */
#include "src/Calvia/FW/shell/LockPassword.h"

#include <QtGui/QKeyEvent>

#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/login/PasswordRules.h"

namespace clientframework {

namespace {

UserInfoRecord* currentUser()
{
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    return users ? users->getCurrentUser() : nullptr;
}

} // namespace

bool HasCurrentUser()
{
    return currentUser() != nullptr;
}

bool IsCurrentUserPassword(const QString& password)
{
    UserInfoRecord* user = currentUser();
    if (!user)
        return false;
    // The record holds a digest, so the typed text is digested before the comparison.
    return CPasswordRules::digest(password).toStdString() == user->getPassword();
}

bool HandleUnlockKey(QKeyEvent* event, const std::function<void()>& confirm)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        confirm();
        return true;
    case Qt::Key_Escape:
        // CLockWidget and CLockWnd pass a key to their base class only on false; QDialog's own
        // handling of Escape would reject the dialog.
        event->accept();
        return true;
    default:
        return false;
    }
}

} // namespace clientframework
