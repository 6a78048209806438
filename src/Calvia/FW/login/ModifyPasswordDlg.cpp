/*
 * Lets a user's password be changed on the service, with the typed texts turned into digests
 * before they are handed over. The constructor compares the logged-in user with the target and
 * decides whether the old password is asked for. Typing in the new-password field drives the
 * strength meter, and confirming runs checkInput() first, using the same rating. Only then does
 * the user record attempt the change; success is logged, announced and closes the dialog, while
 * failure shows the error and keeps it open.
 */
#include "src/Calvia/FW/login/ModifyPasswordDlg.h"

#include "ui_ModifyPasswordDlg.h"

#include "platform/Base/Encrypt.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/login/PasswordLevelWidget.h"
#include "src/Calvia/FW/login/PasswordRules.h"

namespace clientframework {

namespace {

constexpr int kValidatorKind = 16;
constexpr int kDialogWidth = 420;
constexpr int kDialogHeight = 340;
constexpr int kOperationLogUserChanged = 1902;
constexpr int kElementTypeUser = 1;
constexpr int kNoDeviceCategory = -1;
constexpr unsigned kChineseLanguage = 1;

// Focus moves to the field first, so the user can correct it at once. The tip is placed at the
// field's top-left corner in global coordinates.
void showTip(QWidget* field, const QString& text)
{
    field->setFocus();
    Glimmet::CToolTip::ShowText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

} // namespace

CModifyPasswordDlg::CModifyPasswordDlg(UserInfoRecord* user, QWidget* parent)
    : Glimmet::CBaseDialogWithBottom(parent), m_ui(new Ui::ModifyPasswordDlg), m_pUser(user)
{
    m_ui->setupUi(GetSetUpUiWidget());
    m_ui->m_pPassword->setValidator(new Glimmet::CRegExpValidator(kValidatorKind, this));
    m_ui->m_pVerifyPassword->setValidator(new Glimmet::CRegExpValidator(kValidatorKind, this));
    // Takes away the right-click menu with its copy and paste entries; keyboard shortcuts are not
    // affected.
    m_ui->m_pPassword->setContextMenuPolicy(Qt::NoContextMenu);
    m_ui->m_pVerifyPassword->setContextMenuPolicy(Qt::NoContextMenu);
    if (m_pUser)
        m_ui->m_pLabelUserName->setText(QString::fromUtf8(m_pUser->getName().c_str()));

    // A null at any step leaves `current` null, and the old password is then asked for. Equal
    // types ask for it too: type 1 changing type 2 skips the field, type 2 changing type 2 does
    // not.
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    CUserConfig* users = holder ? holder->getUserConfig() : nullptr;
    UserInfoRecord* current = users ? users->getCurrentUser() : nullptr;
    // A user who outranks the other (a smaller type number) sets a new
    // password without knowing the old one.
    if (current && m_pUser && current->getType() < m_pUser->getType()) {
        m_ui->m_pLabelOldPassword->hide();
        m_ui->m_pLineEditOriginPassword->hide();
        m_ui->m_pPassword->setFocus();
    } else {
        m_ui->m_pLineEditOriginPassword->setFocus();
    }
    setFixedSize(kDialogWidth, kDialogHeight);
    ReConnect(this, SLOT(OnConfirmBtnClicked()));
    connect(m_ui->m_pPassword, &QLineEdit::textChanged, this, &CModifyPasswordDlg::OnTextChanged);
    SetCloseBtnVisible(true);
    SetTitle(tr("ChangePassword"));
    m_ui->m_RightSpacelabel->setVisible(CClientConfigManager::getInstance()->getTranslator() == kChineseLanguage);
}

// Clearing a filled new-password field emits textChanged, which runs OnTextChanged() and reads
// m_ui, so m_ui must be deleted last.
CModifyPasswordDlg::~CModifyPasswordDlg()
{
    m_ui->m_pLineEditOriginPassword->clear();
    m_ui->m_pPassword->clear();
    m_ui->m_pVerifyPassword->clear();
    delete m_ui;
}

// The user name goes into the rating as well, so the same text can rate differently for another
// user.
void CModifyPasswordDlg::OnTextChanged(QString strText)
{
    m_ui->m_pWidgetPasswordLevel->setLevel(CPasswordRules::level(m_ui->m_pLabelUserName->text(), strText));
}

// Stops at the first failed check and shows one tip at the field concerned. isHidden() reports an
// explicit hide(), so the test also holds while the dialog itself is not on screen; isVisible()
// would not.
bool CModifyPasswordDlg::checkInput()
{
    if (!m_ui->m_pLineEditOriginPassword->isHidden() && m_ui->m_pLineEditOriginPassword->text().isEmpty()) {
        showTip(m_ui->m_pLineEditOriginPassword, tr("TheOldPasswordCannotBeEmpty"));
        return false;
    }
    const QString password = m_ui->m_pPassword->text();
    if (password.isEmpty()) {
        showTip(m_ui->m_pPassword, tr("TheNewPasswordCannotBeEmpty"));
        return false;
    }
    const QString confirmation = m_ui->m_pVerifyPassword->text();
    if (confirmation.isEmpty()) {
        showTip(m_ui->m_pVerifyPassword, tr("TheConfirmPasswordIsRequired"));
        return false;
    }
    const QString user = m_ui->m_pLabelUserName->text();
    // Level 0 is the refused rating, the one for which the meter shows no lit bar. It is tested
    // before the comparison, so a refused password gets its own message even if the confirmation
    // differs too.
    if (CPasswordRules::level(user, password) == 0) {
        showTip(m_ui->m_pPassword, tr(CPasswordRules::refusedMessageKey(user, password)));
        return false;
    }
    if (password != confirmation) {
        showTip(m_ui->m_pVerifyPassword, tr("PasswordsDontMatch"));
        return false;
    }
    return true;
}

void CModifyPasswordDlg::OnConfirmBtnClicked()
{
    if (!m_pUser || !checkInput())
        return;
    const QString oldText = m_ui->m_pLineEditOriginPassword->text();
    // An empty old field, as when it is hidden, is passed on as an empty string, not as the digest
    // of an empty text.
    const std::string oldDigest = oldText.isEmpty() ? std::string() : CPasswordRules::digest(oldText).toStdString();
    const std::string newDigest = CPasswordRules::digest(m_ui->m_pPassword->text()).toStdString();
    // On failure the dialog stays open with its fields filled, so the user can try again.
    if (!m_pUser->modifyPassword(oldDigest, newDigest)) {
        Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("ChangingPasswordFailed") + Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(), parentWidget(), false,
            false, false, false, false);
        return;
    }
    // The name enters the log entry only in encrypted form. Without an AES object it stays empty,
    // and the entry is still written with the user's guid.
    std::string encryptedName;
    if (std::shared_ptr<Base::Encrypt::CAES> aes = CSessionKeyManager::getInstance()->getAES())
        aes->Encrypt(m_pUser->getName(), encryptedName);
    Dorvane::CLocalLogManager::Instance().writeOperationLog(kOperationLogUserChanged, std::string(), kNoDeviceCategory,
        std::string(), encryptedName, kElementTypeUser, m_pUser->getGuid(), std::string(), std::string(),
        std::string());
    // The notice gets the dialog's parent, not the dialog, which accept() closes next.
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
        tr("PasswordChanged"), parentWidget(), false, false, false, false, false);
    accept();
}

} // namespace clientframework
