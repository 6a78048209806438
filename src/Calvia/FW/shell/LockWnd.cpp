/*
 * A dialog that is accepted once the current user's password is entered. The constructor fills in
 * the user's name; the unlock button and the confirming keys both lead to OnUnLock, which accepts
 * the dialog on a match and otherwise leaves it open for another try.
 */
#include "src/Calvia/FW/shell/LockWnd.h"

#include <QtGui/QKeyEvent>

#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/shell/LockPassword.h"
#include "src/Calvia/FW/shell/TitlePictures.h"
#include "ui_CLockWnd.h"

namespace clientframework {

namespace {

constexpr int kWidth = 318;
constexpr int kHeight = 160;
// The validator kind of every password field of the client.
constexpr int kPasswordValidatorKind = 16;

} // namespace

CLockWnd::CLockWnd(QWidget* parent) : Glimmet::CBaseDialog(parent), m_ui(new Ui::CLockWnd)
{
    initTitlePictures();
    m_ui->setupUi(GetSetUpUiWidget());
    SetTitle(tr("Unlock"));
    SetCloseBtnVisible(true);
    // Closing this dialog as the last visible window must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kWidth, kHeight);
    // Each validator is a child of its field and is deleted with it.
    m_ui->pUserEdit->setValidator(new Glimmet::CRegExpValidator(kPasswordValidatorKind, m_ui->pUserEdit));
    m_ui->pPassword->setValidator(new Glimmet::CRegExpValidator(kPasswordValidatorKind, m_ui->pPassword));
    connect(m_ui->pUnLockBtn, SIGNAL(clicked()), this, SLOT(OnUnLock()));
    m_ui->pUserEdit->clear();
    m_ui->pPassword->clear();
    // Without a user configuration or a current user the name stays empty, and OnUnLock then
    // accepts no password.
    if (CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig()) {
        if (UserInfoRecord* user = users->getCurrentUser())
            m_ui->pUserEdit->setText(QString::fromStdString(user->getName()));
    }
}

CLockWnd::~CLockWnd()
{
    // Frees only the form object that holds the pointers; the widgets belong to their Qt parents.
    delete m_ui;
}

void CLockWnd::OnUnLock()
{
    if (IsCurrentUserPassword(m_ui->pPassword->text())) {
        Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemScreenUnlocked);
        accept();
        return;
    }
    m_ui->pPassword->setFocus();
    m_ui->pPassword->clear();
}

void CLockWnd::keyPressEvent(QKeyEvent* event)
{
    if (!HandleUnlockKey(event, [this] { OnUnLock(); }))
        Glimmet::CBaseDialog::keyPressEvent(event);
}

} // namespace clientframework
