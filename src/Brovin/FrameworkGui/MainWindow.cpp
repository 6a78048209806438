#include "src/Brovin/FrameworkGui/MainWindow.h"

#include "platform/os/OsUtil.h"
#include "src/Brovin/FrameworkGui/EditPortDlg.h"
#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/RegModify.h"
#include "src/Brovin/FrameworkGui/SoftwareInfo.h"
#include "src/Brovin/FrameworkGui/SystemDatabase.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <easylogging++.h>

namespace serverframework {

namespace {

std::function<bool()>& adminCheck()
{
    static std::function<bool()> check = [] { return os::IsUserAnAdmin(); };
    return check;
}

QString softwareName() { return QString::fromUtf8(CServerConfigManager::Instance().getBackgroundSoftwareName().c_str()); }

QString twoDigits(int v) { return (v < 10 ? QStringLiteral("0") : QString()) + QString::number(v); }

QFont fontOf(const char* family, int points = -1, int weight = -1)
{
    QFont f;
    f.setFamily(QString::fromUtf8(family));
    if (points > 0)
        f.setPointSize(points);
    if (weight >= 0)
        f.setWeight(weight);
    return f;
}

} // namespace

void CMainWindow::setAdminCheck(std::function<bool()> check) { adminCheck() = std::move(check); }

CMainWindow::CMainWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    m_isAdmin = adminCheck()();
    setupUi();
    retranslateUi();
    setWindowTitle(softwareName());
    comm_method::CQssReloadNotifyMgr::Instance().RegisterObserver(this);
    onLoadQss();
    // Reloads announced on the notifier's thread reach the GUI thread as a
    // queued call; the notifier never waits for it, so shutting down while a
    // reload is on its way cannot deadlock.
    connect(this, &CMainWindow::signalLoadQss, this, &CMainWindow::onLoadQss, Qt::QueuedConnection);

    m_timeShow->setText(QStringLiteral("00:00:00"));
    m_runTimer = new QTimer(this);
    connect(m_runTimer, &QTimer::timeout, this, &CMainWindow::onUpdateTime);
    m_runTimer->start(1000);
    connect(m_minBtn, &QPushButton::clicked, this, &CMainWindow::onMinShow);
    connect(m_closeBtn, &QPushButton::clicked, this, &CMainWindow::onCloseApp);
    connect(m_EditBtn, &QPushButton::clicked, this, &CMainWindow::onModifyPort);
    connect(m_AutoStart, &QCheckBox::stateChanged, this, &CMainWindow::onAutoRun);

    m_HTTPport->setText(QString::number(CServerConfigManager::Instance().m_httpPort));
    const bool stored = readAutoRunConfig();
    if (!m_isAdmin)
        m_AutoStart->hide();
    else
        m_AutoStart->setCheckState(stored ? Qt::Checked : Qt::Unchecked);
    m_AppName->setText(softwareName());
    setFixedSize(700, 347);
    applySkinParts();
}

CMainWindow::~CMainWindow() { comm_method::CQssReloadNotifyMgr::Instance().SyncUnregisterObserver(this); }

void CMainWindow::setupUi()
{
    setObjectName(QStringLiteral("mainWindow"));
    resize(649, 350);
    setStyleSheet(QString());
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_bgwidget = new QWidget(this);
    m_bgwidget->setObjectName(QStringLiteral("bgwidget"));
    outer->addWidget(m_bgwidget);
    auto* rows = new QVBoxLayout(m_bgwidget);
    rows->setContentsMargins(0, 7, 6, 0);

    // Title bar: logo, name, caption, minimise and close.
    auto* title = new QHBoxLayout();
    title->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_serverLogo = new QLabel(m_bgwidget);
    m_serverLogo->setObjectName(QStringLiteral("m_serverLogo"));
    m_serverLogo->setFixedSize(24, 24);
    title->addWidget(m_serverLogo);
    m_AppName = new QLabel(m_bgwidget);
    m_AppName->setObjectName(QStringLiteral("m_AppName"));
    m_AppName->setFont(fontOf("微软雅黑", -1, 75));
    m_AppName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_AppName->setMinimumWidth(71);
    m_AppName->setMaximumWidth(1500);
    m_AppName->setFixedHeight(25);
    title->addWidget(m_AppName);
    m_label = new QLabel(m_bgwidget);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFont(fontOf("微软雅黑", 11, 75));
    m_label->setFixedHeight(25);
    title->addWidget(m_label);
    title->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_minBtn = new QPushButton(m_bgwidget);
    m_minBtn->setObjectName(QStringLiteral("minBtn"));
    m_minBtn->setFixedSize(25, 25);
    m_minBtn->setIcon(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_min_dis.svg")));
    m_minBtn->setIconSize(QSize(24, 24));
    title->addWidget(m_minBtn);
    title->addItem(new QSpacerItem(3, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_closeBtn = new QPushButton(m_bgwidget);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setFixedSize(25, 25);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_close_dis.svg")));
    m_closeBtn->setIconSize(QSize(24, 24));
    title->addWidget(m_closeBtn);
    rows->addLayout(title);

    auto* editRow = new QHBoxLayout();
    editRow->addItem(new QSpacerItem(37, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_EditBtn = new QPushButton(m_bgwidget);
    m_EditBtn->setObjectName(QStringLiteral("m_EditBtn"));
    m_EditBtn->setMinimumWidth(100);
    m_EditBtn->setMaximumWidth(6666);
    m_EditBtn->setFixedHeight(25);
    m_EditBtn->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;"));
    m_EditBtn->setIcon(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_edit_nor.svg")));
    m_EditBtn->setIconSize(QSize(24, 24));
    editRow->addWidget(m_EditBtn);
    editRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rows->addLayout(editRow);

    auto* centreRow = new QHBoxLayout();
    auto* widget = new QWidget(m_bgwidget);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setFixedSize(620, 132);
    auto* halves = new QHBoxLayout(widget);
    auto* left = new QWidget(widget);
    left->setObjectName(QStringLiteral("widget_2"));
    left->setStyleSheet(QStringLiteral("border: 0px solid rgb(255, 255, 255);\n\n"));
    auto* leftLayout = new QVBoxLayout(left);
    auto* leftHead = new QHBoxLayout();
    m_label_3 = new QLabel(left);
    m_label_3->setObjectName(QStringLiteral("label_3"));
    m_label_3->setFixedSize(25, 25);
    m_label_3->setPixmap(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_video_manange.svg")).pixmap(25, 25));
    leftHead->addWidget(m_label_3);
    m_label_4 = new QLabel(left);
    m_label_4->setObjectName(QStringLiteral("label_4"));
    m_label_4->setFont(fontOf("Microsoft YaHei"));
    m_label_4->setFixedHeight(25);
    leftHead->addWidget(m_label_4);
    leftHead->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    leftLayout->addLayout(leftHead);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(20);
    m_HttpLabel = new QLabel(left);
    m_HttpLabel->setObjectName(QStringLiteral("m_HttpLabel"));
    m_HttpLabel->setFont(fontOf("MicrosoftYaHei"));
    m_HttpLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_HttpLabel->setMinimumWidth(90);
    m_HttpLabel->setMaximumWidth(1776);
    m_HttpLabel->setFixedHeight(25);
    grid->addWidget(m_HttpLabel, 0, 0);
    m_HTTPport = new QLabel(left);
    m_HTTPport->setObjectName(QStringLiteral("m_HTTPport"));
    m_HTTPport->setMaximumWidth(50);
    m_HTTPport->setFixedHeight(25);
    grid->addWidget(m_HTTPport, 0, 1);
    leftLayout->addLayout(grid);
    halves->addWidget(left, 6);
    auto* right = new QWidget(widget);
    right->setObjectName(QStringLiteral("widget_3"));
    right->setStyleSheet(QStringLiteral("border: 0px solid rgb(255, 255, 255);"));
    auto* rightLayout = new QVBoxLayout(right);
    m_state = new QPushButton(right);
    m_state->setObjectName(QStringLiteral("m_state"));
    m_state->setMinimumWidth(150);
    m_state->setFont(fontOf("Microsoft YaHei"));
    m_state->setStyleSheet(QStringLiteral("color: rgb(52, 209, 78);"));
    m_state->setIcon(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_start.svg")));
    m_state->setIconSize(QSize(24, 24));
    rightLayout->addWidget(m_state, 0, Qt::AlignCenter);
    halves->addWidget(right, 5);
    centreRow->addItem(new QSpacerItem(37, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    centreRow->addWidget(widget);
    centreRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    rows->addLayout(centreRow);

    auto* bottom = new QWidget(m_bgwidget);
    bottom->setObjectName(QStringLiteral("widget_4"));
    bottom->setFixedHeight(50);
    bottom->setStyleSheet(QStringLiteral("border: 0px solid rgb(255, 255, 255);"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(37, 0, 20, 0);
    m_timeName = new QLabel(bottom);
    m_timeName->setObjectName(QStringLiteral("m_timeName"));
    m_timeName->setFont(fontOf("Microsoft YaHei"));
    m_timeName->setFixedHeight(30);
    bottomLayout->addWidget(m_timeName);
    m_timeShow = new QLabel(bottom);
    m_timeShow->setObjectName(QStringLiteral("m_timeShow"));
    m_timeShow->setFont(fontOf("Microsoft YaHei", 11));
    m_timeShow->setMinimumWidth(300);
    m_timeShow->setFixedHeight(30);
    bottomLayout->addWidget(m_timeShow);
    bottomLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_AutoStart = new QCheckBox(bottom);
    m_AutoStart->setObjectName(QStringLiteral("m_AutoStart"));
    m_AutoStart->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;"));
    m_AutoStart->setFixedHeight(20);
    bottomLayout->addWidget(m_AutoStart);
    rows->addWidget(bottom);
}

void CMainWindow::retranslateUi()
{
    m_label->setText(QCoreApplication::translate("mainWindow", "ServiceManagement"));
    m_EditBtn->setText(QCoreApplication::translate("mainWindow", "ModifyPort"));
    m_label_4->setText(QCoreApplication::translate("mainWindow", "ClientManageSystem"));
    m_HttpLabel->setText(QCoreApplication::translate("mainWindow", "HTTPPortNo"));
    m_state->setText(QCoreApplication::translate("mainWindow", "Started"));
    m_timeName->setText(QCoreApplication::translate("mainWindow", "RunTime"));
    m_timeShow->setText(QStringLiteral("00:00:00"));
    m_AutoStart->setText(QCoreApplication::translate("mainWindow", "Auto-Launch"));
}

void CMainWindow::applySkinParts()
{
    m_serverLogo->setPixmap(softinfo::backgroundSoftwareTrayPix());
    m_AutoStart->setStyleSheet(QStringLiteral(
        "QCheckBox{color:rgb(179, 179, 179);}QCheckBox::indicator:checked{image: "
        "url(:/FrameworkGui/TrayIcon/Image/select_nor.svg);}QCheckBox::indicator:unchecked{image: "
        "url(:/FrameworkGui/TrayIcon/Image/notselect_nor.svg);}"));
    m_timeName->setText(tr("RunTime") + QLatin1Char(' '));
}

void CMainWindow::onMinShow() { hide(); }

QPoint CMainWindow::dialogPosition(int w, int h, int dx, int dy) const
{
    if (isHidden()) {
        const QRect screen = QApplication::desktop()->screenGeometry(this);
        return screen.topLeft() + QPoint((screen.width() - w) / 2, (screen.height() - h) / 2);
    }
    return pos() + QPoint(dx, dy);
}

void CMainWindow::onCloseApp()
{
    if (!m_quitDlg)
        m_quitDlg = new CWaringDlg(this);
    m_quitDlg->setTitle(tr("Quit"));
    m_quitDlg->hideCancelButton(false);
    m_quitDlg->setWaringText(tr("ConfirmToExitTheService"));
    m_quitDlg->move(dialogPosition(360, 198, 170, 75));
    if (m_quitDlg->exec() == QDialog::Accepted) {
        hide();
        emit singnalAppClose();
    }
}

void CMainWindow::onModifyPort()
{
    CPortMgr& ports = CPortMgr::Instance();
    QMap<int, bool> used = ports.GetUsedPorts();
    used.remove(ports.GetHttpPort());

    CEditPortDlg dlg(this);
    dlg.move(dialogPosition(450, 230, 125, 58));
    dlg.setUsedPorts(used);
    dlg.setPortText(QString::number(CServerConfigManager::Instance().m_httpPort));
    if (dlg.exec() != QDialog::Accepted)
        return;
    int port = 0;
    dlg.getPort(port);
    m_HTTPport->setText(QString::number(port));
    ports.ReplaceHttpPort(port);

    CWaringDlg confirm(nullptr);
    confirm.move(dialogPosition(360, 198, 170, 75));
    confirm.setFixedSize(CServerConfigManager::Instance().m_language == 1 ? 360 : 450, 198);
    confirm.setTitle(tr("Caution"));
    confirm.setWaringText(tr("Restart") + QStringLiteral(" ?"));
    if (confirm.exec() == QDialog::Accepted)
        emit signalRestarServer();
}

void CMainWindow::onUpdateTime()
{
    if (++m_seconds > 59) {
        m_seconds = 0;
        if (++m_minutes > 59) {
            m_minutes = 0;
            if (++m_hours > 23) {
                m_hours = 0;
                ++m_days;
            }
        }
    }
    const QString clock = twoDigits(m_hours) + QLatin1Char(':') + twoDigits(m_minutes) + QLatin1Char(':') +
                          twoDigits(m_seconds);
    m_timeShow->setText(m_days <= 0 ? clock : QString::number(m_days) + tr("Sky") + clock);
}

void CMainWindow::onLoadQss()
{
    setStyleSheet(loadStyleSheets({QStringLiteral("ServerFramework.qss")}, QStringLiteral(":/Qss/Qss/")));
}

void CMainWindow::onQssReload(const Param&) { emit signalLoadQss(); }

void CMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        const QString port = m_HTTPport->text();
        const QString clock = m_timeShow->text();
        retranslateUi();
        applySkinParts();
        setWindowTitle(softwareName());
        m_AppName->setText(softwareName());
        m_HTTPport->setText(port);
        m_timeShow->setText(clock);
        return;
    }
    QDialog::changeEvent(event);
}

void CMainWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton) {
        m_dragOffset = pos() - event->globalPos();
        m_dragging = true;
    }
}

void CMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && m_dragging)
        move(event->globalPos() + m_dragOffset);
}

void CMainWindow::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

// ---- automatic start --------------------------------------------------------

bool CMainWindow::readAutoRunConfig()
{
    bool found = false;
    bool value = false;
    if (!systemdb::readAutoRun(found, value))
        LOG(ERROR) << "Failed to read the automatic-start flag. [db-" << systemdb::databasePath() << "]";
    // An empty table means "off"; nothing is written and nobody is warned.
    return found && value;
}

bool CMainWindow::writeAutoRunConfig(bool flag)
{
    if (systemdb::writeAutoRun(flag))
        return true;
    LOG(ERROR) << "Failed to store the automatic-start flag. [flag-" << flag << "] [db-" << systemdb::databasePath()
               << "]";
    return false;
}

void CMainWindow::setAutoStartSilently(Qt::CheckState state)
{
    disconnect(m_AutoStart, &QCheckBox::stateChanged, this, &CMainWindow::onAutoRun);
    m_AutoStart->setCheckState(state);
    connect(m_AutoStart, &QCheckBox::stateChanged, this, &CMainWindow::onAutoRun);
}

void CMainWindow::showNotice(const QString& title, const QString& text)
{
    CWaringDlg dlg(this);
    dlg.setTitle(title);
    dlg.setWaringText(text);
    dlg.hideCancelButton(true);
    dlg.exec();
}

void CMainWindow::onAutoRun(int iFlag)
{
    const Qt::CheckState previous = iFlag == 0 ? Qt::Checked : Qt::Unchecked;
    if (!m_isAdmin) {
        setAutoStartSilently(previous);
        showNotice(tr("Caution"), tr("FailedPrivilegesOfAdministratorAreRequired"));
        return;
    }
    const bool enable = iFlag == Qt::Checked;
    bool written = false;
    {
        CRegModify key(kRunKey, 0);
        if (enable) {
            const QString command = QLatin1Char('"') + QCoreApplication::applicationFilePath() + QLatin1Char('"');
            written = key.setValue(kAutoRunValueName, command.toLocal8Bit().constData());
        } else {
            written = key.deleteValue(kAutoRunValueName);
        }
        if (!written)
            LOG(ERROR) << "Failed to " << (enable ? "write" : "remove") << " the automatic-start entry. [folder-"
                       << key.folder() << "]";
    }
    // The flag follows the entry: it is stored only once the entry is in place.
    if (!written || !writeAutoRunConfig(enable)) {
        setAutoStartSilently(previous);
        showNotice(tr("Caution"), tr("SetAutoLaunchFailed"));
    }
}

} // namespace serverframework
