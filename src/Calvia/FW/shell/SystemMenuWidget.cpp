/*
 * Builds two drop-down menus and carries out the user menu's commands. The constructor makes the
 * user menu; the main menu and the user area exist only after initMainMenu(). The commands can end
 * early without changes: the password change and automatic log-in need a permission, switching the
 * user needs a confirmation. Switching is the longest path: it hides the main windows, stops the
 * running work, logs the user out, renews the server address and pre-log-in data, and shows the
 * windows again once the log-in window is accepted.
 */
#include "src/Calvia/FW/shell/SystemMenuWidget.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QHBoxLayout>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Glimmet/Windows.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/shell/FileMenu.h"
#include "src/Calvia/FW/shell/HelpMenu.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/shell/SwitchUserLogin.h"
#include "src/Calvia/FW/shell/ToolMenu.h"
#include "ui_CSystemMenuWidget.h"

namespace clientframework {

namespace {

// The confirmation picture of the switch.
constexpr int kConfirmPicture = 4;
// The user area keeps clear of the title's bottom edge.
constexpr int kUserAreaBottomMargin = 10;
// The pre-log-in request with the circuit breaker's own time-out.
constexpr int kBreakerTimeout = 0;

} // namespace

CSystemMenuWidget::CSystemMenuWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::CSystemMenuWidget)
{
    m_ui->setupUi(this);
    initUserMenu();
}

CSystemMenuWidget::~CSystemMenuWidget()
{
    // The form object is not a QObject, so Qt's parent ownership does not free it. The widgets it
    // points to are children and go with this widget.
    delete m_ui;
}

Glimmet::CMenu* CSystemMenuWidget::userMenuForTesting() const
{
    return qobject_cast<Glimmet::CMenu*>(m_ui->m_UserMenuBtn->menu());
}

void CSystemMenuWidget::initUserMenu()
{
    auto* menu = new Glimmet::CMenu(this);
    connect(menu, SIGNAL(aboutToShow()), this, SLOT(MenuAboutToShow()));
    auto* modify = new QAction(tr("ModifyPassword"), menu);
    connect(modify, SIGNAL(triggered()), this, SLOT(onModifyPassword()));
    auto* switchUser = new QAction(tr("SwitchUser"), menu);
    connect(switchUser, SIGNAL(triggered()), this, SLOT(onSwitchUser()));
    // Kept as a member because its text follows the setting, while the other two entries stay
    // fixed.
    m_pAutoLoginAction = new QAction(autoLoginText(), menu);
    connect(m_pAutoLoginAction, SIGNAL(triggered()), this, SLOT(onAutoLogin()));
    menu->addAction(modify);
    menu->addAction(switchUser);
    menu->addAction(m_pAutoLoginAction);
    m_ui->m_UserMenuBtn->setMenu(menu);
    m_ui->m_UserMenuBtn->setPopupMode(QToolButton::InstantPopup);
    m_ui->m_UserMenuBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_ui->m_UserMenuBtn->setArrowType(Qt::NoArrow);
}

// Must run once, before addUserWidget(): until then there is no user layout, and a widget handed
// over is ignored. A second call would try to put another layout on the same user area, which Qt
// refuses.
void CSystemMenuWidget::initMainMenu()
{
    m_pUserLayout = new QHBoxLayout(m_ui->m_pUserWidget);
    m_pUserLayout->setContentsMargins(0, 0, 0, kUserAreaBottomMargin);
    m_pMainMenu = new Glimmet::CMenu(this);
    m_ui->m_pMenuBtn->setMenu(m_pMainMenu);
    m_ui->m_pMenuBtn->setPopupMode(QToolButton::InstantPopup);
    m_ui->m_pMenuBtn->setToolTip(tr("Menu"));
    m_pMainMenu->addMenu(new CFileMenu(tr("Files"), this));
    m_pMainMenu->addMenu(new CToolMenu(tr("Tool"), this));
    m_pMainMenu->addMenu(new CHelpMenu(tr("Help"), this));
}

void CSystemMenuWidget::addUserWidget(QWidget* widget)
{
    if (m_pUserLayout && widget)
        m_pUserLayout->addWidget(widget);
}

void CSystemMenuWidget::setStatusWidget(QWidget* widget)
{
    // For one call only: a Qt widget holds a single layout, and a second one would not be
    // installed.
    auto* layout = new QHBoxLayout(m_ui->m_pStatusWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
}

QString CSystemMenuWidget::autoLoginText() const
{
    // The text names what a click will do, not the present state, so it is the opposite of the
    // setting.
    CSystemConfig* config = CClientConfigMgr::Instance()->getSystemConfig();
    return config && config->isEnableAutoLogin() ? tr("DisableAuto-Login") : tr("EnableAuto-login");
}

void CSystemMenuWidget::MenuAboutToShow()
{
    // Read again at each opening, so a change made outside this menu shows as well.
    m_pAutoLoginAction->setText(autoLoginText());
}

void CSystemMenuWidget::onUserMenuBtnClicked() {}

void CSystemMenuWidget::setMainWindowHidden(bool hidden)
{
    // The meaning is turned round here: hidden = true becomes visible = false.
    CMainWindowManager::Instance()->setWindowsVisible(!hidden);
}

void CSystemMenuWidget::onAutoLogin()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncLocalParamCfg, nullptr, Dorvane::kShowNoPrivilegeNotice))
        return;
    CSystemConfig* config = CClientConfigMgr::Instance()->getSystemConfig();
    if (!config)
        return;
    // With automatic log-in on, enable becomes false: that value is stored and saved, the entry
    // changes to "EnableAuto-login" and the notice says "Auto-loginDisabled". Storing comes before
    // notifyAutoLoginChanged(), so whoever reads the configuration on that notification finds the
    // new value.
    const bool enable = !config->isEnableAutoLogin();
    config->setEnableAutoLogin(enable);
    config->save();
    m_pAutoLoginAction->setText(enable ? tr("DisableAuto-Login") : tr("EnableAuto-login"));
    CEnableAutoLoginMgr::getInstance()->notifyAutoLoginChanged();
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
        enable ? tr("Auto-loginEnabled") : tr("Auto-loginDisabled"), this, false, false, false, false, false);
}

void CSystemMenuWidget::onModifyPassword()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    if (!permissions
        || !permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncUserManagement, this, Dorvane::kShowNoPrivilegeNotice))
        return;
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    UserInfoRecord* user = users ? users->getCurrentUser() : nullptr;
    // Without a user configuration or a current user there is no record to change, so no dialog
    // opens.
    if (!user)
        return;
    RunModifyPasswordDialog(*user, this);
}

void CSystemMenuWidget::onSwitchUser()
{
    const int answer = Glimmet::CWarningDlg::CheckMessageInfo(tr("Confirm"), tr("AreYouSureYouWantToSwitchUser"),
        Glimmet::GetParentWindow(this), Glimmet::CWarningDlg::getPixmap(kConfirmPicture));
    // Nothing has been touched up to here, so any answer but 1 leaves the session and the windows
    // as they are.
    if (answer != 1)
        return;
    CMainWindowManager::Instance()->setWindowsVisible(false);
    // What the leaving user watched (tiles, curves, the PTZ panel) is not
    // left for the next one; the pages stop it before the new log-in.
    CSwitchUserMgr::Instance()->stopWorking();
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemLogOut);
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // Asked before logout(), while the leaving user is still logged in; the answer decides whether
    // the log-in window offers quitting the program. Without a permission manager it is false.
    const bool quitAllowed = permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncCloseSoftware, this, Dorvane::kShowNoPrivilegeNone);
    if (users)
        users->logout();

    // The address is taken from the settings again at each switch and set before the pre-log-in
    // request and the log-in window, so that both follow it.
    CClientConfigManager* settings = CClientConfigManager::getInstance();
    CSessionManager::Address address;
    address.host = settings->getServerAddress().toUtf8().toStdString();
    address.port = static_cast<std::uint16_t>(settings->getHttpPort());
    CSessionManager::getInstance()->setServerAddress(address);

    // A failed request does not stop the switch: the log-in window reports
    // the failure of the log-in itself.
    protocol::PreInfoData preInfo;
    // When the request fails, the server time and the pre-log-in data keep their earlier values.
    if (CPreInfoComm::Request(preInfo, kBreakerTimeout)) {
        CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(preInfo.preInfo.serverTime));
        CSessionManager::getInstance()->setPreInfo(preInfo.preInfo);
    }

    // With any result but 1 this method leaves the main windows hidden, as they have been since
    // the confirmation.
    if (RunSwitchUserLogin(Glimmet::GetIndependentWindow(this), quitAllowed) == 1)
        CMainWindowManager::Instance()->setWindowsVisible(true);
}

} // namespace clientframework
