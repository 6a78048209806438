/*
 * Runs the user list, its Add and Remove buttons and the configuration panel as one page. A
 * selection change looks up the record behind the row's key and hands it to the panel; the panel's
 * signals come back to move the selection, unlock the list or drop a pending user. While a new
 * user is pending the list is disabled, so the selection stays on that user until it is saved,
 * cancelled or removed. Observer notifications are turned into the page's own signals, whose slots
 * refresh the rows and buttons.
 */
#include "src/Calvia/FW/login/UserManagement.h"

#include <QtCore/QItemSelectionModel>

#include "platform/Base/Encrypt.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/ModelUtil.h"
#include "platform/Glimmet/WarningDlg.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/login/UserMgrModel.h"
#include "src/Calvia/FW/login/UserPictures.h"
#include "src/Calvia/FW/login/WidgetUserConfig.h"
#include "ui_pUserMgrWidget.h"

namespace clientframework {

namespace {

constexpr int kUserManagementModule = 1;
constexpr int kUserManagementCode = 4;
constexpr int kLogUserDeleted = 1901;
constexpr int kLogElementUser = 1;
constexpr int kNoDeviceCategory = -1;

// Null while there is no local configuration, so each caller tests the result before using it.
CUserConfig* userConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getUserConfig() : nullptr;
}

} // namespace

CUserManagement::CUserManagement(QWidget* parent) : QFrame(parent), m_ui(new Ui::pUserMgrWidget)
{
    InitUserPictures();
    m_ui->setupUi(this);
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    connect(this, &CUserManagement::signalUpdateFramePermession, this, &CUserManagement::onUpdateFramePermession);

    m_pUserMgrModel = new CUserMgrModel(this);
    m_pUserConfigWidget = new CWidgetUserConfig(m_pUserMgrModel, m_ui->m_pRightWidget);
    m_ui->gridLayout_Right->addWidget(m_pUserConfigWidget, 0, 0);

    m_pUserMgrModel->loadUsers();
    m_ui->m_pUserTreeView->setModel(m_pUserMgrModel);
    m_ui->m_pUserTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui->m_pUserTreeView->setHeaderHidden(true);
    m_ui->widget_2->SetView(m_ui->m_pUserTreeView);
    // Must follow setModel, which gives the view the selection model that is connected here.
    connectSelection();

    // Registered by name so that the state can also travel through a queued connection.
    qRegisterMetaType<CUserConfigObserver::State>("CUserConfigObserver::State");
    connect(this, &CUserManagement::SignalUpdateUserConfigState, this, &CUserManagement::OnUpdateUserConfigState);
    connect(m_ui->pAddBtn, &QPushButton::clicked, this, &CUserManagement::OnAddUser);
    connect(m_ui->pRemoveBtn, &QPushButton::clicked, this, &CUserManagement::OnRemoveUser);
    connect(m_pUserConfigWidget, &CWidgetUserConfig::signalAddUser, this, &CUserManagement::onSignalAddDevice);
    connect(m_pUserConfigWidget, &CWidgetUserConfig::signalAddUserSuccess, this,
        &CUserManagement::onSignalAddUserSuccess);
    connect(m_pUserConfigWidget, &CWidgetUserConfig::signalCancelBtnClicked, this,
        &CUserManagement::onSignalCancelBtnClicked);

    if (CUserConfig* config = userConfig())
        config->RegisterObserver(this);
    refreshPermission();
    // Selected last, since the change runs OnSelectionChanged, which relies on the panel, the list
    // and the permission flag prepared above.
    m_ui->m_pUserTreeView->setCurrentIndex(m_pUserMgrModel->index(0, 0));
}

CUserManagement::~CUserManagement()
{
    if (CUserConfig* config = userConfig())
        config->SyncUnregisterObserver(this);
    // Cut off before the model is deleted, so that losing the rows cannot call OnSelectionChanged
    // on a page being torn down.
    disconnectSelection();
    delete m_pUserMgrModel;
    m_pUserMgrModel = nullptr;
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    delete m_ui;
}

void CUserManagement::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
}

void CUserManagement::onNotify(const CUserConfigObserver::Param& param)
{
    emit SignalUpdateUserConfigState(param);
}

void CUserManagement::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    // Other kinds of switch notification are ignored.
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

void CUserManagement::OnUpdateUserConfigState(CUserConfigObserver::State) {}

void CUserManagement::connectSelection()
{
    // A live connection is kept as it is; a second one would run OnSelectionChanged twice for one
    // change.
    if (!m_selection && m_ui->m_pUserTreeView->selectionModel()) {
        m_selection = connect(m_ui->m_pUserTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CUserManagement::OnSelectionChanged);
    }
}

void CUserManagement::disconnectSelection()
{
    disconnect(m_selection);
    // The empty handle is what connectSelection takes as "not connected".
    m_selection = QMetaObject::Connection();
}

void CUserManagement::refreshPermission()
{
    if (!userConfig())
        return;
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::Instance();
    // A missing permission manager counts as no permission.
    m_bHasPermission = manager
        && manager->verityFunPermission(kUserManagementModule, kUserManagementCode, this, Dorvane::kShowNoPrivilegeNone);
    // Refilling removes the old rows and the selection with them, which is why
    // onUpdateFramePermession selects a row again afterwards.
    m_pUserMgrModel->loadUsers();
    m_ui->pAddBtn->setEnabled(m_bHasPermission);
    m_ui->pRemoveBtn->setEnabled(m_bHasPermission);
}

void CUserManagement::onUpdateFramePermession()
{
    refreshPermission();
    CUserConfig* config = userConfig();
    UserInfoRecord* login = config ? config->getCurrentUser() : nullptr;
    if (!login)
        return;
    const QString name = QString::fromStdString(login->getName());
    for (int row = 0; row < m_pUserMgrModel->rowCount(); ++row) {
        // The row is found by its shown name, not by its key; without a match the loop ends and
        // selects nothing.
        if (m_pUserMgrModel->item(row)->text() == name) {
            m_ui->m_pUserTreeView->setCurrentIndex(m_pUserMgrModel->index(row, 0));
            break;
        }
    }
    m_ui->m_pUserTreeView->setEnabled(true);
}

void CUserManagement::OnSelectionChanged()
{
    CUserConfig* config = userConfig();
    UserInfoRecord* login = config ? config->getCurrentUser() : nullptr;
    if (!login)
        return;
    const QModelIndexList rows = m_ui->m_pUserTreeView->selectionModel()->selectedRows();
    const QString own = QString::fromStdString(login->getName());
    // Remove needs a selected row and the permission, and the loop below withdraws it for the
    // logged-in user's own row.
    bool removable = !rows.isEmpty() && m_bHasPermission;
    for (const QModelIndex& index : rows) {
        if (index.data(Qt::DisplayRole).toString() == own)
            removable = false; // nobody deletes the own account here
    }
    m_ui->pRemoveBtn->setEnabled(removable);
    // The panel follows a single selected row; with none selected it keeps what it shows.
    if (rows.size() != 1)
        return;
    const std::string key = rows.first().data(CUserMgrModel::kKeyRole).toString().toStdString();
    // A saved user's key is its GUID and is found in the configuration; a pending user's key is
    // local, so the panel is asked next.
    UserInfoRecord* record = key.empty() ? nullptr : config->findUser(key);
    if (!record)
        record = m_pUserConfigWidget->findNewUser(key);
    m_pUserConfigWidget->showUser(CWidgetUserConfig::kModeGivenUser, record);
}

void CUserManagement::OnAddUser()
{
    // Counted beforehand because a grown list is the sign that the panel made a pending user: 5
    // rows before and 6 after means it did, 5 and 5 that it did not.
    const int rows = m_pUserMgrModel->rowCount();
    m_pUserConfigWidget->showUser(CWidgetUserConfig::kModeNewUser, nullptr);
    // No pending user was made (every numbered name taken): the page stays
    // as it was instead of waiting for a user that cannot be saved or
    // cancelled.
    if (!userConfig() || m_pUserMgrModel->rowCount() == rows)
        return;
    m_ui->pAddBtn->setEnabled(false);
    // Remove is switched on whatever it was before, as it can drop the pending user just like
    // Cancel.
    m_ui->pRemoveBtn->setEnabled(true);
    m_ui->m_pUserTreeView->setEnabled(false);
}

void CUserManagement::onSignalAddDevice()
{
    // The new row is selected without showing it again.
    disconnectSelection();
    // Relies on new users being appended at the end of the list, so the last row is the new one.
    m_ui->m_pUserTreeView->setCurrentIndex(m_pUserMgrModel->index(m_pUserMgrModel->rowCount() - 1, 0));
    connectSelection();
}

void CUserManagement::enableAddByRows()
{
    // 50 rows still allow Add, 51 do not.
    m_ui->pAddBtn->setEnabled(m_bHasPermission && m_pUserMgrModel->rowCount() <= kMaxUserRows);
}

void CUserManagement::onSignalAddUserSuccess()
{
    if (!userConfig())
        return;
    enableAddByRows();
    m_ui->m_pUserTreeView->setEnabled(true);
}

void CUserManagement::OnRemoveUser()
{
    removeSelectedUsers(true);
}

void CUserManagement::onSignalCancelBtnClicked()
{
    // The pending user is the selected row while the list is locked, so cancelling is a removal
    // without the question.
    removeSelectedUsers(false);
}

void CUserManagement::removeSelectedUsers(bool ask)
{
    CUserConfig* config = userConfig();
    QModelIndexList rows = m_ui->m_pUserTreeView->selectionModel()->selectedRows();
    if (rows.isEmpty() || !config)
        return;
    if (ask
        && Glimmet::CWarningDlg::CheckMessageInfo(QCoreApplication::translate("clientframework::CUserManagement", "DeleteUser"),
               QCoreApplication::translate("clientframework::CUserManagement", "DeleteTheSelectedUser"), this, QPixmap())
            != 1)
        return;
    // The indexes are not persistent: a removed row shifts those below it, so rows must go from
    // the bottom up. Removing row 2 first would leave an index for row 5 pointing at the former
    // row 6.
    Glimmet::SortIndexByRow(rows);
    for (int i = rows.size() - 1; i >= 0; --i) {
        const QModelIndex index = rows.at(i);
        if (!index.isValid())
            continue;
        // Key and name are copied now, because the index no longer stands for this user once
        // removeUser has run.
        const std::string key = index.data(CUserMgrModel::kKeyRole).toString().toStdString();
        const std::string name = index.data(Qt::DisplayRole).toString().toStdString();
        // A pending user is known by its record, whose GUID is still empty.
        UserInfoRecord* pending = m_pUserConfigWidget->findNewUser(key);
        const std::string guid = pending ? pending->getGuid() : key;
        if (!config->deleteUsers(guid, name)) {
            // Refused: the row, the cached record and the selection stay.
            Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(),
                QString(), QCoreApplication::translate("clientframework::CUserManagement", "DeleteUser"), this);
            return;
        }
        // An empty GUID means the user was never saved, so no deletion is logged. If there is no
        // AES object the entry is still written, with the encrypted name left empty.
        if (!guid.empty()) {
            std::string encrypted;
            if (const auto aes = CSessionKeyManager::getInstance()->getAES())
                aes->Encrypt(name, encrypted);
            Dorvane::CLocalLogManager::Instance().writeOperationLog(kLogUserDeleted, std::string(), kNoDeviceCategory,
                std::string(), encrypted, kLogElementUser, key, std::string(), std::string(), std::string());
        }
        m_pUserMgrModel->removeUser(key);
        m_pUserConfigWidget->removeNewUser(key);
        Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
            QCoreApplication::translate("clientframework::CUserManagement", "Deleted"), this, false, false, false, false,
            false);
    }
    // Selects the last remaining row with the signal off; OnSelectionChanged is then called by
    // hand to bring the panel and Remove in line with it.
    onSignalAddDevice();
    OnSelectionChanged();
    // Undoes the lock OnAddUser put on Add and, with the next line, on the list.
    enableAddByRows();
    m_ui->m_pUserTreeView->setEnabled(true);
}

} // namespace clientframework
