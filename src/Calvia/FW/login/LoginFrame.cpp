#include "src/Calvia/FW/login/LoginFrame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMetaObject>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "ui_LoginFrame.h"

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/IntValidator.h"
#include "platform/Glimmet/Ip4.h"
#include "platform/Glimmet/ModalRun.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Pemrose/Pemrose.h"
#include "platform/Vextor/FrameworkComm.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/RequestCredentials.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/AutoLogin.h"
#include "src/Calvia/FW/login/LoginPictures.h"
#include "src/Calvia/FW/login/PasswordLevelWidget.h"
#include "src/Calvia/FW/login/PasswordRules.h"
#include "src/Calvia/FW/login/PasswordTip.h"
#include "src/Calvia/FW/shell/ClientPropertyMgr.h"
#include "src/Calvia/FW/shell/ServerLauncher.h"

namespace clientframework {

namespace {

constexpr int kValidatorKind = 16;
constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;
constexpr int kWindowWidth = 860;
constexpr int kWindowHeight = 500;
// The service's pairs for an unknown user and a wrong password.
constexpr int kServiceModule = 1;
constexpr int kNoSuchUser = 450;
constexpr int kWrongPassword = 452;
// A field's tip stands this far below the field's lower edge, so that it
// never covers what the operator typed.
constexpr int kFieldTipGap = 2;
// Where the rule tip stands, from the top-left corner of the right part.
const QPoint kPasswordTipOffset(-325, 127);
constexpr int kUserButtonSize = 30;
const char* const kUserButtonName = "m_pUserIconBtn";
constexpr int kUserTextMarginLeft = 26;

const char* const kStyleFolder = ":/ClientFramework/Qss/Qss/ClientFramework/";
const char* const kLoginPictures = ":/ClientFrameWork/Login/Images/System/Login/";
const char* const kInfoIcon = ":/ClientFramework/System/Images/System/Login/info_nor.svg";
const char* const kEnglishIcon = ":/ClientFramework/Menu/Images/System/Menu/English.svg";
const char* const kChineseIcon = ":/ClientFramework/Menu/Images/System/Menu/Chinese.svg";
const char* const kLoadingAnimation = ":/Glimmet/Dialog/Images/Dialog/Loading.gif";

CSystemConfig* systemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

CUserConfig* userConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getUserConfig() : nullptr;
}

void storePreInfo(const protocol::PreInfoData& reply)
{
    CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(reply.preInfo.serverTime));
    CSessionManager::getInstance()->setPreInfo(reply.preInfo);
}

// The service keeps the pre-session of the stored pre-log-in data for
// 300 s on its own clock. Within this margin of that end the window fetches
// fresh data before it sends, so that the request does not arrive after the
// pre-session is gone.
constexpr std::int64_t kPreSessionRenewMarginSeconds = 30;

bool preSessionNearItsEnd()
{
    const std::int64_t issued = CSessionManager::getInstance()->getPreInfoServerTime();
    const std::int64_t age = CServerTime::getInstance()->now() - issued;
    return issued <= 0 || age >= protocol::contract::kPreSessionLifetimeSeconds - kPreSessionRenewMarginSeconds;
}

void showScreenNotice(const QString& text, QWidget* parent)
{
    Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(text, parent, false, false, false, false, false);
}

} // namespace

CLoginFrame::CLoginFrame(QWidget* parent) : QDialog(parent), m_ui(new Ui::LoginFrame)
{
    InitLoginPictures();
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList{QStringLiteral("ClientFramework.qss")},
        QString::fromLatin1(kStyleFolder)));
    setConstructionTexts();

    m_ui->pPassword->setValidator(new Glimmet::CRegExpValidator(kValidatorKind, this));
    m_ui->pVerPassword->setValidator(new Glimmet::CRegExpValidator(kValidatorKind, this));
    m_ui->m_pLineEditUserName->setValidator(new Glimmet::CRegExpValidator(kValidatorKind, this));
    // Owned by the window as well, so that it goes with the field.
    m_ui->m_pLineEditServerAddress->setValidator(new Glimmet::CRegExpValidator(kValidatorKind, this));
    m_ui->m_pLineEditPort->setValidator(new Glimmet::CIntValidator(kMinPort, kMaxPort, this));

    CClientConfigManager* settings = CClientConfigManager::getInstance();
    m_ui->m_pLineEditServerAddress->setText(settings->getServerAddress());
    m_ui->m_pLineEditPort->setText(QString::number(settings->getHttpPort()));
    m_ui->m_pLineEditServerAddress->hide();
    m_ui->m_pLabelServerAddress->hide();

    m_ui->pLanguageComboBox->setFocusPolicy(Qt::NoFocus);
    m_ui->m_MiniBtn->setFocusPolicy(Qt::NoFocus);
    m_ui->m_CloseBtn->setFocusPolicy(Qt::NoFocus);
    fillLanguages();

    connect(m_ui->m_LoginBtn, &QPushButton::clicked, this, &CLoginFrame::OnLoginBtnOkClicked);
    connect(m_ui->m_MiniBtn, &QPushButton::clicked, this, &CLoginFrame::OnMiniBtnClicked);
    connect(m_ui->m_CloseBtn, &QPushButton::clicked, this, &CLoginFrame::OnCloseBtnClicked);
    connect(m_ui->pPassword, &QLineEdit::textChanged, this, &CLoginFrame::OnPasswordTextChanged);
    connect(m_ui->m_pBtnConnnectServer, &QPushButton::clicked, this, &CLoginFrame::OnConnectServerClicked);
    // Return in a field does what the button of its page does: log in on the
    // log-in page, connect on the connect page. No button is the dialog's
    // default, so Return never minimises or closes the window instead.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_ui->m_pLineEditUserName), static_cast<QLineEdit*>(m_ui->pPassword),
                            static_cast<QLineEdit*>(m_ui->pVerPassword)})
        connect(edit, &QLineEdit::returnPressed, this, &CLoginFrame::OnLoginBtnOkClicked);
    connect(m_ui->m_pLineEditPort, &QLineEdit::returnPressed, this, &CLoginFrame::OnConnectServerClicked);
    setFixedSize(kWindowWidth, kWindowHeight);
}

CLoginFrame::~CLoginFrame()
{
    m_ui->pPassword->clear();
    m_ui->pVerPassword->clear();
    delete m_ui;
}

int CLoginFrame::exec()
{
    return Glimmet::RunModal(*this);
}

void CLoginFrame::setConstructionTexts()
{
    m_ui->m_WelcomeLabel->setText(tr("Welcome"));
    m_ui->m_pChkAutoLogin->setText(tr("Auto-Login"));
    m_ui->m_LoginBtn->setText(tr("Login"));
    m_ui->m_pLabelUserName->setText(tr("PleaseCreateASuperUserBeforeProceeding"));
    setWindowTitle(QString::fromLocal8Bit(PemroseSpace::Pemrose::getSoftName().c_str()));
    m_ui->m_LoginLabel->setPixmap(PemroseSpace::Pemrose::getLoginBackgroundPix());
    m_ui->m_weleIcon->setPixmap(QPixmap(QString::fromLatin1(kInfoIcon)));
    m_ui->LevelWidget->setLevel(0);
    m_ui->pPassword->setPlaceholderText(QString());
    m_ui->pVerPassword->setPlaceholderText(QString());
}

void CLoginFrame::fillLanguages()
{
    CClientConfigManager* settings = CClientConfigManager::getInstance();
    Glimmet::C3ComboBox* combo = m_ui->pLanguageComboBox;
    combo->setEditable(false);
    combo->setIconSize(QSize(140, 32));
    for (unsigned id : settings->getLanguages()) {
        if (id == 0)
            combo->addItem(QIcon(QString::fromLatin1(kEnglishIcon)), QString(), id);
        else if (id == 1)
            combo->addItem(QIcon(QString::fromLatin1(kChineseIcon)), QString(), id);
    }
    const int current = combo->findData(settings->getTranslator());
    combo->setCurrentIndex(current >= 0 ? current : 0);
    // Connected after the first selection, so that building the window
    // neither switches the language nor writes the setting.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CLoginFrame::onSetLauguageType);
}

void CLoginFrame::setLoginMode(int mode)
{
    m_ui->m_pStackedWidget->setCurrentIndex(kPageLogin);
    if (mode == kCreateSuperUser) {
        m_ui->LevelWidget->show();
        m_ui->pVerPassword->show();
        m_nLoginMode = kCreateSuperUser;
        if (!m_pPasswordTip) {
            m_pPasswordTip = new CPasswordTip(this);
            placePasswordTip();
            m_pPasswordTip->hide();
            connect(m_ui->pPassword, &Glimmet::CFancyPasswordLineEdit::SignalFocusIn, this,
                &CLoginFrame::OnShowLoginTip);
            connect(m_ui->pPassword, &Glimmet::CFancyPasswordLineEdit::SignalFocusOut, this,
                &CLoginFrame::OnHideLoginTip);
        }
        m_ui->m_pLineEditUserName->setPlaceholderText(tr("SuperUserName"));
    } else if (mode == kLogin) {
        m_nLoginMode = kLogin;
        m_ui->LevelWidget->hide();
        m_ui->pVerPassword->hide();
        m_ui->m_weleIcon->hide();
        m_ui->m_pLabelUserName->hide();
        m_ui->m_pLineEditUserName->setPlaceholderText(tr("UserName"));
    }
    m_ui->m_LoginBtn->setText(tr("Login"));

    // The mode is set again when the connect page brings the service back;
    // the field keeps the one button it got first.
    if (!m_ui->m_pLineEditUserName->findChild<QPushButton*>(
            QString::fromLatin1(kUserButtonName), Qt::FindDirectChildrenOnly)) {
        auto* userButton = new QPushButton(m_ui->m_pLineEditUserName);
        userButton->setObjectName(QString::fromLatin1(kUserButtonName));
        userButton->setFixedSize(kUserButtonSize, kUserButtonSize);
        userButton->setFocusPolicy(Qt::NoFocus);
        userButton->setIcon(QIcon(QString::fromLatin1(kLoginPictures) + QStringLiteral("User.svg")));
        auto* layout = m_ui->m_pLineEditUserName->layout();
        if (!layout) {
            layout = new QHBoxLayout(m_ui->m_pLineEditUserName);
            layout->setContentsMargins(1, 1, 1, 1);
        }
        static_cast<QHBoxLayout*>(layout)->addWidget(userButton, 0, Qt::AlignLeft);
    }
    m_ui->m_pLineEditUserName->setTextMargins(kUserTextMarginLeft, 0, 0, 0);
    m_ui->pPassword->SetLeftBtnPixmap(QString::fromLatin1(kLoginPictures) + QStringLiteral("Password.svg"), true);
    m_ui->pPassword->setPlaceholderText(tr("Password"));
    m_ui->pVerPassword->setPlaceholderText(tr("ConfirmPassword"));
    m_ui->m_pLineEditUserName->setFocus();
}

void CLoginFrame::setServerConnected(bool connected)
{
    m_bServerConnected = connected;
    if (!connected)
        m_ui->m_pStackedWidget->setCurrentIndex(kPageConnect);
}

void CLoginFrame::hidePasswordTip()
{
    OnHideLoginTip();
}

void CLoginFrame::setLanguageComboVisible(bool visible)
{
    m_ui->pLanguageComboBox->setVisible(visible);
}

void CLoginFrame::setQuitAllowed(bool allowed)
{
    m_bQuitAllowed = allowed;
}

void CLoginFrame::placePasswordTip()
{
    if (m_pPasswordTip)
        m_pPasswordTip->move(m_ui->rightWidget->mapTo(this, QPoint(0, 0)) + kPasswordTipOffset);
}

void CLoginFrame::OnShowLoginTip()
{
    if (!m_pPasswordTip)
        return;
    placePasswordTip();
    m_pPasswordTip->show();
    m_pPasswordTip->raise();
}

void CLoginFrame::OnHideLoginTip()
{
    if (m_pPasswordTip)
        m_pPasswordTip->hide();
}

void CLoginFrame::OnMiniBtnClicked()
{
    showMinimized();
}

void CLoginFrame::OnCloseBtnClicked()
{
    if (m_bQuitAllowed) {
        reject();
        QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
        return;
    }
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(tr("TheUserHasNoPermission"), this);
}

void CLoginFrame::showFieldTip(QWidget* field, const QString& text)
{
    field->setFocus();
    Glimmet::CToolTip::ShowText(field->mapToGlobal(QPoint(0, field->height() + kFieldTipGap)), text, field);
}

void CLoginFrame::waitBeforeLogin()
{
    if (m_beforeLoginWait)
        m_beforeLoginWait();
}

void CLoginFrame::syncAutoLogin()
{
    CSystemConfig* system = systemConfig();
    if (!system)
        return;
    const bool checked = m_ui->m_pChkAutoLogin->isChecked();
    if (checked != system->isEnableAutoLogin()) {
        system->setEnableAutoLogin(checked);
        system->save();
        // The box decides at every log-in, so the operator is told when it
        // changed the stored choice, as the user menu's entry tells it. The
        // window closes now: the notice has no parent.
        CEnableAutoLoginMgr::getInstance()->notifyAutoLoginChanged();
        Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
            checked ? tr("Auto-loginEnabled") : tr("Auto-loginDisabled"), nullptr, false, false, false, false, false);
    }
}

void CLoginFrame::OnLoginBtnOkClicked()
{
    CUserConfig* users = userConfig();
    if (!users || !systemConfig())
        return;
    const QString user = m_ui->m_pLineEditUserName->text();
    const QString password = m_ui->pPassword->text();
    const QString confirmation = m_ui->pVerPassword->text();
    if (user.isEmpty()) {
        showFieldTip(m_ui->m_pLineEditUserName, tr("UserNameCannotBeEmpty"));
        return;
    }
    const int level = CPasswordRules::level(user, password);
    if (password.isEmpty()) {
        showFieldTip(m_ui->pPassword, tr("ThePasswordCannotBeEmpty"));
        return;
    }
    if (m_ui->pVerPassword->isVisible()) {
        if (level == 0) {
            // The focus shows the rule tip, which tells which rule fails.
            m_ui->pPassword->setFocus();
            return;
        }
        if (confirmation.isEmpty()) {
            showFieldTip(m_ui->pVerPassword, tr("TheConfirmPasswordIsRequired"));
            return;
        }
        if (password != confirmation) {
            showFieldTip(m_ui->pVerPassword, tr("PasswordsDontMatch"));
            return;
        }
        const std::string digest = CPasswordRules::digest(password).toStdString();
        if (!renewPreInfoIfStale())
            return;
        waitBeforeLogin();
        if (users->registerAndLogin(user.toUtf8().toStdString(), digest)) {
            syncAutoLogin();
            accept();
            return;
        }
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(),
            QString(), QCoreApplication::translate("QObject", "LoginFailed"), this);
        return;
    }

    const std::string digest = CPasswordRules::digest(password).toStdString();
    if (!renewPreInfoIfStale())
        return;
    waitBeforeLogin();
    if (users->login(user.toUtf8().toStdString(), digest)) {
        Dorvane::CLocalLogManager::Instance().writeSystemLog(Dorvane::CLocalLogManager::kSystemLogIn);
        syncAutoLogin();
        accept();
        return;
    }
    storePreInfoAfterFailure();
    const Base::Error::ErrorCode error = Dorvane::CErrorInfoMgr::Instance().GetErrorCode();
    if (error.module != kServiceModule)
        return;
    if (error.code == kNoSuchUser) {
        showFieldTip(m_ui->m_pLineEditUserName, tr("TheUserDoesntExist"));
    } else if (error.code == kWrongPassword) {
        showFieldTip(m_ui->pPassword, tr("IncorrectPassword"));
    } else {
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(),
            QString(), QCoreApplication::translate("QObject", "LoginFailed"), this);
    }
}

bool CLoginFrame::renewPreInfoIfStale()
{
    if (!preSessionNearItsEnd())
        return true;
    protocol::PreInfoData reply;
    if (CPreInfoComm::Request(reply, 0)) {
        storePreInfo(reply);
        return true;
    }
    // Sent on the stale pre-session the request could only be refused; the
    // operator is told why nothing was sent and may simply try again.
    qWarning().noquote() << "Failed to renew the pre-log-in data before a log-in.";
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(tr("TheLoginSessionExpiredAndCouldNotBeRenewed"), QString(),
        QCoreApplication::translate("QObject", "LoginFailed"), this);
    return false;
}

void CLoginFrame::storePreInfoAfterFailure()
{
    // A new session id for the next attempt. The refresh must not replace
    // the log-in's own error, which the caller shows next.
    const Base::Error::ErrorCode loginError = Base::Error::GetLastError();
    protocol::PreInfoData reply;
    if (CPreInfoComm::Request(reply, 0))
        storePreInfo(reply);
    Base::Error::SetLastError(loginError);
}

void CLoginFrame::OnPasswordTextChanged(QString strText)
{
    const QString user = m_ui->m_pLineEditUserName->text();
    m_ui->LevelWidget->setLevel(CPasswordRules::level(user, strText));
    if (m_nLoginMode == kCreateSuperUser && m_pPasswordTip) {
        m_pPasswordTip->setCombinationRuleMet(CPasswordRules::combinationRuleMet(strText) ? 1 : 0);
        m_pPasswordTip->setLengthRuleMet(CPasswordRules::lengthRuleMet(strText) ? 1 : 0);
        m_pPasswordTip->setUserNameRuleMet(CPasswordRules::userNameRuleMet(user, strText) ? 1 : 0);
    }
}

bool CLoginFrame::startService()
{
    bool started = false;
    CServerLauncher::Instance()->startServer(started);
    return started;
}

void CLoginFrame::OnConnectServerClicked()
{
    const QString addressText = m_ui->m_pLineEditServerAddress->text();
    if (!Glimmet::ParseIp4(addressText)) {
        showFieldTip(m_ui->m_pLineEditServerAddress, tr("TheIPAddressIsInvalid"));
        return;
    }
    const QString portText = m_ui->m_pLineEditPort->text();
    if (portText.isEmpty()) {
        showFieldTip(m_ui->m_pLineEditPort, tr("PortNumberCannotBeEmpty"));
        return;
    }
    // The validator lets intermediate texts such as "0" stand while typing;
    // only a whole port in range may be used and saved.
    bool isNumber = false;
    const int port = portText.toInt(&isNumber, 10);
    if (!isNumber || port < kMinPort || port > kMaxPort) {
        showFieldTip(m_ui->m_pLineEditPort, tr("PortNumberIsOutOfRange"));
        return;
    }

    Glimmet::CWaitWatcher::RunInChaseDialog(this, &CLoginFrame::startService, this,
        QString::fromLatin1(kLoadingAnimation), QCoreApplication::translate("Glimmet::CWaitWatcher", "Processing"));

    CSessionManager::Address address;
    address.host = addressText.toUtf8().toStdString();
    address.port = static_cast<std::uint16_t>(port);
    CSessionManager::getInstance()->setServerAddress(address);

    protocol::PreInfoData reply;
    if (!CPreInfoComm::Request(reply, 0)) {
        m_bServerConnected = false;
        showScreenNotice(tr("LoggingIntoTheZOVFailed"), this);
        return;
    }
    storePreInfo(reply);
    CClientConfigManager::getInstance()->setValue(CClientConfigManager::KEY_HTTP_PORT, QString::number(port), false);
    m_bServerConnected = true;

    CSystemConfig* system = systemConfig();
    if (system && system->isEnableAutoLogin()) {
        waitBeforeLogin();
        if (autoLogin()) {
            accept();
            return;
        }
        m_bServerConnected = false;
        showScreenNotice(tr("LoggingIntoTheZOVFailed"), this);
        return;
    }
    setLoginMode(CSessionManager::getInstance()->needRegister() ? kCreateSuperUser : kLogin);
}

void CLoginFrame::onSetLauguageType(int index)
{
    bool ok = false;
    const unsigned id = m_ui->pLanguageComboBox->itemData(index).toUInt(&ok);
    if (!ok)
        return;
    CClientPropertyMgr::Instance()->setLanguageType(id);
    if (!CClientConfigManager::getInstance()->setValue(CClientConfigManager::KEY_TRANSLATOR, QString::number(id), false))
        return;
    protocol::Setserverlang body;
    body.langType = static_cast<int>(id);
    tirel::CSetServerLang::request(body);
}

void CLoginFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton) {
        m_ptDragOffset = pos() - event->globalPos();
        m_bDragging = true;
    }
    QDialog::mousePressEvent(event);
}

void CLoginFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && event->buttons() == Qt::LeftButton)
        move(event->globalPos() + m_ptDragOffset);
    QDialog::mouseMoveEvent(event);
}

void CLoginFrame::mouseReleaseEvent(QMouseEvent* event)
{
    m_bDragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CLoginFrame::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
}

void CLoginFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        setConstructionTexts();
        m_ui->pPassword->setPlaceholderText(tr("Password"));
        m_ui->pVerPassword->setPlaceholderText(tr("ConfirmPassword"));
        m_ui->m_pLineEditUserName->setPlaceholderText(
            m_nLoginMode == kCreateSuperUser ? tr("SuperUserName") : tr("UserName"));
    }
    QDialog::changeEvent(event);
}

} // namespace clientframework
