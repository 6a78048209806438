/*
 * Drives the panel that shows one user with its fields and two permission trees, and saves it.
 * showUser is the entry: it picks the layout for an unsaved or a saved record and fills the
 * function model, then showCurrentResources rebuilds the resource tree for the first function row.
 * Edits collect in the function model's list until Save sends them through saveNewUser or
 * saveChangedUser. Unsaved records are tracked in m_mapNewUsers under a generated key that the
 * user list shares. The type box is disconnected while code changes it, because a type change
 * loads default permissions over the current selection.
 */
#include "src/Calvia/FW/login/WidgetUserConfig.h"

#include <algorithm>
#include <vector>

#include "platform/Base/EncryptLevel.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/ModifyPasswordDlg.h"
#include "src/Calvia/FW/login/UserComFunc.h"
#include "src/Calvia/FW/login/UserMgrModel.h"
#include "src/Calvia/FW/login/UserPmsDestModel.h"
#include "src/Calvia/FW/login/UserPmsModel.h"
#include "ui_CUserConfigWidget.h"


namespace clientframework {

namespace {

// The validator kind of the log-in window's fields.
constexpr int kFieldValidatorKind = 16;
constexpr int kUserManagementModule = 1;
constexpr int kUserManagementCode = 4;
// Another count gives another digest for the same password, so the number has to match wherever
// that password is digested again.
constexpr int kPasswordDigestRounds = 100;
constexpr int kLogUserAdded = 1900;
constexpr int kLogUserChanged = 1902;
constexpr int kLogElementUser = 1;
constexpr int kNoDeviceCategory = -1;

CUserConfig* userConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getUserConfig() : nullptr;
}

// Without a permission manager the answer is no, which leaves Save and Default disabled.
bool mayManageUsers(QWidget* asking)
{
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::Instance();
    return manager
        && manager->verityFunPermission(kUserManagementModule, kUserManagementCode, asking, Dorvane::kShowNoPrivilegeNone);
}

} // namespace

CWidgetUserConfig::CWidgetUserConfig(CUserMgrModel* pUserListModel, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::CUserConfigWidget), m_pUserListModel(pUserListModel)
{
    m_ui->setupUi(this);
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    connect(this, &CWidgetUserConfig::signalUpdateFramePermession, this, &CWidgetUserConfig::onUpdateFramePermession);

    m_ui->m_pUserName->setValidator(new Glimmet::CRegExpValidator(kFieldValidatorKind, this));
    m_ui->m_pPassword->setValidator(new Glimmet::CRegExpValidator(kFieldValidatorKind, this));
    m_ui->m_pVerifyPassword->setValidator(new Glimmet::CRegExpValidator(kFieldValidatorKind, this));
    m_ui->m_pPassword->setContextMenuPolicy(Qt::NoContextMenu);
    m_ui->m_pVerifyPassword->setContextMenuPolicy(Qt::NoContextMenu);

    // Without a user configuration no models are made and no buttons are connected, which is why
    // showUser and onPermissionChanged test m_pUserPmsModel before they use it.
    if (userConfig()) {
        m_bHasPermission = mayManageUsers(this);
        m_pUserPmsModel = new CUserPmsModel(m_ui->m_pLeftTreeView, m_bHasPermission);
        m_pUserPmsDestModel = new CUserPmsDestModel(m_ui->m_pRightTreeView, m_bHasPermission);
        m_ui->m_pLeftTreeView->setModel(m_pUserPmsModel);
        m_ui->m_pRightTreeView->setModel(m_pUserPmsDestModel);
        m_ui->m_pPushButtonSave->setEnabled(m_bHasPermission);
        m_ui->m_pPushButtonDefault->setEnabled(m_bHasPermission);
        // Has to precede the first tree build, since the resource tree checks its rows against the
        // function model's list.
        m_pUserPmsDestModel->setSourceModel(m_pUserPmsModel);
        m_ui->m_pRightTreeView->SetAutoChangeCheckbox(Glimmet::CTreeView::kAutoChangeNone);
        m_ui->m_pLeftTreeView->setCurrentIndex(m_pUserPmsModel->index(0, 0));
        m_ui->m_pRightTreeView->expand(m_pUserPmsDestModel->index(0, 0));
        m_ui->m_pLeftTreeView->GetHeaderView()->SetSortIndicatorShow(false);

        connect(m_ui->m_pLeftTreeView->GetHeaderView(), &Glimmet::CHeaderView::SignalHeadClicked, this,
            &CWidgetUserConfig::onLeftTreeHeaderChecked);
        connect(m_ui->m_pPushButtonSave, &QPushButton::clicked, this, &CWidgetUserConfig::onSaveBtnClicked);
        connect(m_ui->m_pPushButtonDefault, &QPushButton::clicked, this, &CWidgetUserConfig::onDefaultBtnClicked);
        connect(m_ui->m_pBtnModifyPassword, &QPushButton::clicked, this, &CWidgetUserConfig::onModifyPasswordClicked);
        connect(m_ui->m_pPushButtonCancel, &QPushButton::clicked, this, &CWidgetUserConfig::onCancelBtnClicked);
        connect(m_pUserPmsModel, &CUserPmsModel::signalSelectChanged, this, &CWidgetUserConfig::onLeftSelectionChanged);
        connect(m_pUserPmsModel, &CUserPmsModel::signalDestSelectChanged, m_pUserPmsDestModel,
            &CUserPmsDestModel::onUiSelectChanged);
        connectTypeChange();
        connect(m_ui->m_pLeftTreeView, &Glimmet::CTreeView::SignalClicked, this,
            [this](const QModelIndex& index) { onPerItemChanged(index); });
        connect(m_ui->m_pPassword, &QLineEdit::textChanged, this, &CWidgetUserConfig::onTextChanged);
        onPerItemChanged(m_pUserPmsModel->index(0, 0));
    }
}

CWidgetUserConfig::~CWidgetUserConfig()
{
    // The map holds plain pointers, so clearing it deletes no records. The observer is
    // unregistered before the controls go, because a later notification would reach a destroyed
    // widget.
    m_mapNewUsers.clear();
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    delete m_ui;
}

// Passed on as a signal rather than handled here: if the notification arrives in another thread,
// Qt queues the slot into the widget's own thread, where its controls may be touched.
void CWidgetUserConfig::onNotify(const Param& param)
{
    if (param.kind == kUpdateFrame)
        emit signalUpdateFramePermession();
}

void CWidgetUserConfig::onUpdateFramePermession()
{
    // A log-in refills the user configuration's cache without the records
    // of users never saved: their entries here would point at records the
    // configuration no longer lists.
    m_mapNewUsers.clear();
    const bool may = mayManageUsers(this);
    m_ui->m_pPushButtonSave->setEnabled(may);
    m_ui->m_pPushButtonDefault->setEnabled(may);
}

// The handle guards against a second connection, which would load the defaults twice per type
// change.
void CWidgetUserConfig::connectTypeChange()
{
    if (!m_typeChanged) {
        m_typeChanged = connect(m_ui->pUserType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CWidgetUserConfig::onDefaultPmsChanged);
    }
}

void CWidgetUserConfig::disconnectTypeChange()
{
    disconnect(m_typeChanged);
    m_typeChanged = QMetaObject::Connection();
}

// Clearing the box and adding its first item both change the current index, so a connected signal
// would load defaults in the middle of the filling. The type is stored as item data because
// showUser removes items, after which positions no longer equal types. Afterwards the box stands
// on type 0.
void CWidgetUserConfig::fillUserTypes()
{
    disconnectTypeChange();
    m_ui->pUserType->clear();
    for (int type = kLocalSuperUser; type <= kLocalOperator; ++type)
        m_ui->pUserType->addItem(CUserComFunc::userTypeName(type), type);
    connectTypeChange();
}

// A box without a current item counts as an operator, the lowest rank.
int CWidgetUserConfig::currentType() const
{
    const QVariant data = m_ui->pUserType->currentData();
    return data.isValid() ? data.toInt() : kLocalOperator;
}

// Searches by pointer, because an unsaved record has no guid to go by. An empty result means that
// the record is not pending.
std::string CWidgetUserConfig::pendingKeyOf(const UserInfoRecord* record) const
{
    for (const auto& entry : m_mapNewUsers) {
        if (entry.second == record)
            return entry.first;
    }
    return std::string();
}

// The mode alone does not decide the layout: a record without a guid gets the new-user fields even
// in kModeGivenUser, so a pending user can be shown again. Both branches set the visibility of the
// password controls, since the widget is reused and keeps what the previous user left.
void CWidgetUserConfig::showUser(int nMode, UserInfoRecord* pUser)
{
    CUserConfig* config = userConfig();
    if (!config || !m_pUserPmsModel)
        return;
    m_nMode = nMode;
    m_pUser = pUser;
    fillUserTypes();
    UserInfoRecord* login = config->getCurrentUser();
    const int loginType = login ? login->getType() : kLocalOperator;

    const bool newLayout = nMode == kModeNewUser || (pUser && pUser->getGuid().empty());
    if (newLayout) {
        // The box holds types 0, 1 and 2. For a super user 1 and 2 remain and 1 becomes current;
        // for an administrator just 2 is left. loadDefaultPermissions below reads the result
        // through currentType(), so the removal has to come first.
        disconnectTypeChange();
        // Nobody creates a super user here; an administrator only operators.
        m_ui->pUserType->removeItem(m_ui->pUserType->findData(kLocalSuperUser));
        if (loginType == kLocalAdministrator)
            m_ui->pUserType->removeItem(m_ui->pUserType->findData(kLocalAdministrator));
        connectTypeChange();
        m_ui->m_pLabelOriginPwd->hide();
        m_ui->m_pBtnModifyPassword->hide();
        m_ui->m_pLabelPassword->show();
        m_ui->m_pPassword->show();
        m_ui->m_pWidgetPasswordLevel->show();
        m_ui->m_pLabelVerity->show();
        m_ui->m_pVerifyPassword->show();
        m_ui->pUserType->setEnabled(m_bHasPermission);
        m_ui->m_pUserName->setEnabled(m_bHasPermission);
        m_pUserPmsModel->loadDefaultPermissions(currentType());
        // pUser cannot be null in this mode, because it was its empty guid that selected this
        // layout.
        if (nMode == kModeGivenUser) {
            m_ui->m_pUserName->setText(QString::fromStdString(pUser->getName()));
        } else {
            const std::string name = config->makeUniqueUserName(tr("NewUser").toStdString());
            UserInfoRecord* record = config->insertUserRecord(name, std::string(), kLocalAdministrator);
            if (!record)
                return;
            m_pUser = record;
            m_ui->m_pUserName->setText(QString::fromStdString(name));
            m_ui->m_pPassword->clear();
            m_ui->m_pVerifyPassword->clear();
            // Until the user is saved this key takes the place of the guid in the map and in the
            // list row; saveNewUser uses it to find the row and then drops it.
            const std::string key = Base::GuidUtil::CreateGuid();
            m_mapNewUsers[key] = record;
            if (m_pUserListModel)
                m_pUserListModel->appendUser(key, record);
            emit signalAddUser();
        }
        m_ui->m_pPushButtonCancel->show();
    } else {
        if (!pUser)
            return;
        m_ui->m_pLabelOriginPwd->show();
        m_ui->m_pBtnModifyPassword->show();
        m_ui->m_pLabelPassword->hide();
        m_ui->m_pPassword->hide();
        m_ui->m_pWidgetPasswordLevel->hide();
        m_ui->m_pLabelVerity->hide();
        m_ui->m_pVerifyPassword->hide();
        m_ui->m_pUserName->setText(QString::fromStdString(pUser->getName()));
        // Renaming takes a strictly higher rank, that is a smaller number: a 1 may rename a 2, but
        // neither another 1 nor itself.
        m_ui->m_pUserName->setEnabled(loginType < pUser->getType() && m_bHasPermission);
        m_ui->m_pPassword->clear();
        m_ui->m_pVerifyPassword->clear();
        disconnectTypeChange();
        // The box is locked for a saved user but still has to show the right type, because
        // saveChangedUser sends currentType() together with the name.
        const int index = m_ui->pUserType->findData(pUser->getType());
        if (index >= 0)
            m_ui->pUserType->setCurrentIndex(index);
        connectTypeChange();
        m_ui->pUserType->setEnabled(false);
        m_pUserPmsModel->showUserPermissions(pUser);
        m_ui->m_pPushButtonCancel->hide();
    }
    // Has to follow the rebuilding of the function rows, which reset the model's current index and
    // left the resource tree showing the previous selection.
    showCurrentResources();
    updatePasswordControls(login);
}

void CWidgetUserConfig::showCurrentResources()
{
    m_ui->m_pLeftTreeView->setCurrentIndex(m_pUserPmsModel->index(0, 0));
    m_ui->m_pRightTreeView->setCurrentIndex(m_pUserPmsDestModel->index(0, 0));
    onPerItemChanged(m_pUserPmsModel->index(0, 0));
}

// One's own password button stays open even without the right to manage users. The coverage test
// applies when someone other than a super user is shown a given user of lower rank. If the manager
// holds {a, b} and the user {a, c}, then c is missing and both the fields and the button are
// closed.
void CWidgetUserConfig::updatePasswordControls(UserInfoRecord* login)
{
    if (!m_pUser)
        return;
    const bool own = login && login->getGuid() == m_pUser->getGuid();
    bool fields = m_bHasPermission;
    bool button = m_bHasPermission || own;
    if (m_nMode == kModeGivenUser && login && login->getType() != kLocalSuperUser
        && login->getType() < m_pUser->getType()) {
        std::vector<std::string> shown;
        std::vector<std::string> held;
        m_pUser->getUserAllInfo(shown);
        login->getUserAllInfo(held);
        // A user who holds what the manager lacks keeps the password.
        const bool covered = std::all_of(shown.begin(), shown.end(), [&held](const std::string& entry) {
            return std::find(held.begin(), held.end(), entry) != held.end();
        });
        if (!covered) {
            fields = false;
            button = false;
        }
    }
    m_ui->m_pPassword->setEnabled(fields);
    m_ui->m_pVerifyPassword->setEnabled(fields);
    m_ui->m_pBtnModifyPassword->setEnabled(button);
}

// Just forgets the pending entry; the record and its list row are not touched here.
void CWidgetUserConfig::removeNewUser(const std::string& key)
{
    m_mapNewUsers.erase(key);
}

// Null for a key that is not pending, such as the guid of a saved user.
UserInfoRecord* CWidgetUserConfig::findNewUser(const std::string& key) const
{
    const auto it = m_mapNewUsers.find(key);
    return it == m_mapNewUsers.end() ? nullptr : it->second;
}

void CWidgetUserConfig::complain(QWidget* field, const QString& text)
{
    field->setFocus();
    Glimmet::CToolTip::ShowText(field->mapToGlobal(QPoint(0, 0)), text, this);
}

bool CWidgetUserConfig::isUserNameUsed(const std::string& name) const
{
    if (!m_pUserListModel)
        return false;
    std::string ownKey = m_pUser ? m_pUser->getGuid() : std::string();
    if (ownKey.empty()) {
        for (const auto& entry : m_mapNewUsers) {
            if (entry.second && entry.second->getName() == name) {
                ownKey = entry.first;
                break;
            }
        }
    }
    // Names are compared whole and case-sensitively with the texts in the user list. The row under
    // ownKey is passed over, so that saving without a rename is not refused.
    for (int row = 0; row < m_pUserListModel->rowCount(); ++row) {
        const QStandardItem* item = m_pUserListModel->item(row);
        if (item->text().toStdString() == name && m_pUserListModel->keyOfRow(row) != ownKey)
            return true;
    }
    return false;
}

// Stops at the first failing field, which gets the focus and the tip, so the user sees one
// complaint at a time.
bool CWidgetUserConfig::checkInput()
{
    const std::string name = m_ui->m_pUserName->text().toStdString();
    const std::string password = m_ui->m_pPassword->text().toStdString();
    const std::string verify = m_ui->m_pVerifyPassword->text().toStdString();
    if (name.empty()) {
        complain(m_ui->m_pUserName, tr("UserNameCannotBeEmpty"));
        return false;
    }
    if (isUserNameUsed(name)) {
        complain(m_ui->m_pUserName, tr("UsernameAlreadyExists"));
        return false;
    }
    // The password fields are hidden for a saved user, whose password is changed in the dialog
    // instead. isVisibleTo looks at the field relative to the panel, so the answer does not depend
    // on the panel itself being on screen.
    if (m_ui->m_pPassword->isVisibleTo(this)) {
        if (Base::EncryptLevel::GetEnCryptLevel(name, password) == 0) {
            // Level 0 has already refused the password; this comparison merely selects the
            // message. For the name abcd1234, a refused 4321dcba gets the text about the user
            // name, another refused password the text about length and character types.
            const std::string reversed(name.rbegin(), name.rend());
            if (password == name || password == reversed)
                complain(m_ui->m_pPassword, tr("ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed"));
            else
                complain(m_ui->m_pPassword,
                    tr("8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLetters"
                       "LowerCaseLettersSpecialCharactersAndSpace"));
            return false;
        }
        if (password != verify) {
            complain(m_ui->m_pVerifyPassword, tr("PasswordsDontMatch"));
            return false;
        }
    }
    return true;
}

void CWidgetUserConfig::showNotice(const QString& text)
{
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(text, this, false, false, false, false, false);
}

void CWidgetUserConfig::writeUserLog(int logType, const UserInfoRecord* record)
{
    // Without an AES object the name stays empty, but the entry is still written and its guid
    // identifies the user. The record must therefore have its guid by now, so new users are logged
    // after addUser.
    std::string encrypted;
    if (const auto aes = CSessionKeyManager::getInstance()->getAES())
        aes->Encrypt(record->getName(), encrypted);
    Dorvane::CLocalLogManager::Instance().writeOperationLog(logType, std::string(), kNoDeviceCategory,
        std::string(), encrypted, kLogElementUser, record->getGuid(), std::string(), std::string(), std::string());
}

void CWidgetUserConfig::onSaveBtnClicked()
{
    if (!checkInput() || !m_pUser || !userConfig())
        return;
    // An empty guid marks a record that has not been added yet.
    if (m_pUser->getGuid().empty())
        saveNewUser();
    else
        saveChangedUser();
}

void CWidgetUserConfig::saveChangedUser()
{
    const std::string name = m_ui->m_pUserName->text().toStdString();
    // Each answer is checked: a refused change is shown as refused, and the
    // permissions are not sent after a refused rename, so that nothing is
    // half applied behind a failure message.
    if (!m_pUser->modifyUserNameAndType(name, currentType(), true)
        || !m_pUser->modifyUserPermissions(m_pUserPmsModel->getSelectedPermissions())) {
        showNotice(Dorvane::CErrorInfoMgr::Instance().GetErrorInfo());
        return;
    }
    // A record that is still pending is listed under its generated key, another one under its
    // guid, so the map is tried first.
    bool updated = false;
    for (const auto& entry : m_mapNewUsers) {
        if (entry.second == m_pUser && m_pUserListModel) {
            m_pUserListModel->updateUser(entry.first, m_pUser);
            updated = true;
        }
    }
    if (!updated && m_pUserListModel)
        m_pUserListModel->updateUser(m_pUser->getGuid(), m_pUser);
    writeUserLog(kLogUserChanged, m_pUser);
    showNotice(tr("SaveSuccessful"));
}

void CWidgetUserConfig::saveNewUser()
{
    const std::string name = m_ui->m_pUserName->text().toStdString();
    const std::string digest =
        Base::Encrypt::Sha256AndBase64(m_ui->m_pPassword->text().toStdString(), kPasswordDigestRounds);
    // On a refusal the pending entry and the input fields are left alone, so the user can correct
    // them and press Save again.
    if (!m_pUser->addUser(name, digest, currentType())) {
        showNotice(Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLine());
        return;
    }
    // Copied before showUser below, which replaces the function model's list with what the record
    // holds.
    const std::vector<std::string> wanted = m_pUserPmsModel->getSelectedPermissions();
    const bool permissionsSent = m_pUser->modifyUserPermissions(wanted);
    // The error text is fetched right after the failed call, before logging and showUser make
    // calls of their own.
    const QString failure = permissionsSent ? QString() : Dorvane::CErrorInfoMgr::Instance().GetErrorInfo();
    writeUserLog(kLogUserAdded, m_pUser);
    UserInfoRecord* saved = m_pUser;
    // The generated key is still needed to find the list row, so the map entry is erased after
    // updateUser.
    const std::string key = pendingKeyOf(saved);
    if (!key.empty()) {
        if (m_pUserListModel)
            m_pUserListModel->updateUser(key, saved);
        m_mapNewUsers.erase(key);
    }
    showUser(kModeGivenUser, saved);
    if (!permissionsSent) {
        // The user exists on the service without its permissions: the panel
        // keeps the wanted ones, so that the next Save sends them.
        m_pUserPmsModel->setSelectedPermissions(wanted);
        // showUser built the resource tree from the reloaded list, so it has to be built again
        // from the restored one.
        showCurrentResources();
    }
    // Emitted even if the permissions were refused, since the user itself has been added.
    emit signalAddUserSuccess();
    showNotice(permissionsSent ? tr("SaveSuccessful") : failure);
}

void CWidgetUserConfig::onTextChanged(QString strText)
{
    // The name goes into the rating as well, just as in checkInput, so the level shown and the
    // later refusal agree.
    const int level =
        Base::EncryptLevel::GetEnCryptLevel(m_ui->m_pUserName->text().toStdString(), strText.toStdString());
    m_ui->m_pWidgetPasswordLevel->setLevel(level);
}

void CWidgetUserConfig::onModifyPasswordClicked()
{
    if (!m_pUser)
        return;
    CModifyPasswordDlg dialog(m_pUser, this);
    dialog.exec();
}

void CWidgetUserConfig::onDefaultBtnClicked()
{
    onPermissionChanged(QString());
}

void CWidgetUserConfig::onDefaultPmsChanged(int)
{
    onPermissionChanged(QString());
}

// Reached from the Default button and from a change of type. The selection made so far is
// discarded, but nothing is sent before Save.
void CWidgetUserConfig::onPermissionChanged(QString)
{
    if (!m_pUserPmsModel)
        return;
    // This silences the view, not the model. The former state is put back instead of false, so
    // that a block set further out stays in force.
    const bool blocked = m_ui->m_pRightTreeView->blockSignals(true);
    m_pUserPmsModel->loadDefaultPermissions(currentType());
    m_ui->m_pRightTreeView->blockSignals(blocked);
    showCurrentResources();
}

void CWidgetUserConfig::onPerItemChanged(QModelIndex miIndex)
{
    if (!miIndex.isValid() || !m_pUserPmsModel)
        return;
    const std::string code = miIndex.data(CUserPmsModel::kCodeRole).toString().toStdString();
    // Made current before the resource tree is rebuilt, so that syncCurrentItemCheck acts on the
    // row whose resources are shown.
    m_pUserPmsModel->setCurrentIndex(miIndex);
    m_pUserPmsDestModel->onUiSelectChanged(currentType(), code);
    m_ui->m_pRightTreeView->expand(m_pUserPmsDestModel->index(0, 0));
}

// Leaves the function model's current index alone; the caller must already have set it to the row
// of this code.
void CWidgetUserConfig::onPerItemChanged(std::string strPermissionCode)
{
    if (!m_pUserPmsDestModel)
        return;
    m_pUserPmsDestModel->onUiSelectChanged(currentType(), strPermissionCode);
    m_ui->m_pRightTreeView->expand(m_pUserPmsDestModel->index(0, 0));
}

void CWidgetUserConfig::onLeftSelectionChanged(QModelIndex miIndex)
{
    m_ui->m_pLeftTreeView->setCurrentIndex(miIndex);
    m_ui->m_pRightTreeView->expand(m_pUserPmsDestModel->index(0, 0));
}

void CWidgetUserConfig::onLeftTreeHeaderChecked(Qt::CheckState enumCheckState)
{
    if (!m_pUserPmsModel)
        return;
    // Remembered as a code because the setCheckState calls below reach onLeftSelectionChanged,
    // which moves the view's current row.
    const QModelIndex current = m_pUserPmsModel->currentIndex();
    const std::string code = current.isValid() ? current.data(CUserPmsModel::kCodeRole).toString().toStdString()
                                               : std::string();
    for (int row = 0; row < m_pUserPmsModel->rowCount(); ++row) {
        QStandardItem* item = m_pUserPmsModel->item(row);
        // Rows that the logged-in user may not change are not checkable and keep their state.
        if (!item->isCheckable())
            continue;
        // Setting Checked on a row that is already checked would emit nothing. The detour makes
        // onDataChanged run for it, first dropping the code with its keys and then entering the
        // code again.
        if (enumCheckState == Qt::Checked) {
            // Through Unchecked, so that every row gets all its resources afresh.
            item->setCheckState(Qt::Unchecked);
            item->setCheckState(Qt::Checked);
        } else {
            item->setCheckState(enumCheckState);
        }
    }
    if (code.empty())
        return;
    QStandardItem* again = m_pUserPmsModel->FindItemByKey(QString::fromStdString(code));
    if (again) {
        m_pUserPmsModel->setCurrentIndex(again->index());
        m_ui->m_pLeftTreeView->setCurrentIndex(again->index());
        // The boxes have changed the entry list, so the resource tree of the remembered code is
        // rebuilt from it.
        onPerItemChanged(code);
    }
}

// Nothing is undone here: a pending record stays in the map, and what happens to it is up to the
// receiver of the signal.
void CWidgetUserConfig::onCancelBtnClicked()
{
    emit signalCancelBtnClicked();
}

} // namespace clientframework
