#include "src/Calvia/FW/resources/maintainAndManagement.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/devices/DeviceManagement.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/login/UserManagement.h"
#include "src/Calvia/FW/logs/LocalLogWidget.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"

namespace clientframework {

const char* const CmaintainAndManagement::kName = "MaintanceAndManagement";

namespace {

QPixmap picture(const char* folder, const char* file)
{
    return QPixmap(QLatin1String(folder) + QLatin1String(file));
}

const char* const kPanelPictures = ":/Control/Panel/Images/ControlPanel/";
const char* const kTabPictures = ":/ClientFrameWork/Title/Images/System/Title/";

Glimmet::StruSideMenuAction action(const QString& text, int kind)
{
    Glimmet::StruSideMenuAction a;
    a.text = text;
    a.kind = kind;
    return a;
}

} // namespace

CmaintainAndManagement::CmaintainAndManagement(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CmaintainAndManagement"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pSideMenu = new Glimmet::CBaseCentralWidget(Glimmet::SideMenuStyleTree, this);
    m_pSideMenu->setSkinType(CClientConfigManager::getInstance()->getSkin());
    layout->addWidget(m_pSideMenu);
    m_pDevicePlaceholder = new QWidget(this);
    m_pSideMenu->add(action(tr("DeviceManagement"), 1),
                     {{action(tr("Device"), 2), m_pDevicePlaceholder}, {action(tr("Group"), 2), new QWidget(this)}});
    m_pSideMenu->add(action(tr("AccountManagement"), 0), new QWidget(this));
    m_pSideMenu->add(action(tr("SystemParamConfig"), 0), new QWidget(this));
    m_pSideMenu->add(action(tr("LogManagement"), 0), new QWidget(this));
    connect(m_pSideMenu, &Glimmet::CBaseCentralWidget::signalActionClicked, this,
        &CmaintainAndManagement::onActionClicked);
    m_pSideMenu->setTriggered(0, 0);
}

void CmaintainAndManagement::onActionClicked(const QString& text)
{
    // Any entry drops the option page's unsaved edits without a question.
    if (m_pSysOptionPage)
        m_pSysOptionPage->confirmSaveChanges(false);
    if (text == tr("SystemParamConfig")) {
        if (m_pSysOptionPage)
            return;
        m_pSysOptionPage = new CSystemOptionWidget(this);
        m_pSysOptionPage->hide();
        m_pSideMenu->setWidget(kSystemEntry, m_pSysOptionPage);
        m_pSideMenu->setTriggered(kSystemEntry);
        return;
    }
    // The device entry and its page report on their own: the module selects
    // the page at construction, before anyone opened it.
    if (text == tr("DeviceManagement") || text == tr("Device")) {
        if (isVisible())
            openDevicePage();
        return;
    }
    if (text == tr("Group")) {
        openGroupPage();
        return;
    }
    if (text == tr("LogManagement")) {
        if (m_pLogPage)
            return;
        // Made hidden, then shown by the side menu as its entry's page.
        m_pLogPage = new CLocalLogWidget(this);
        m_pLogPage->hide();
        m_pSideMenu->setWidget(kLogEntry, m_pLogPage);
        m_pSideMenu->setTriggered(kLogEntry);
        return;
    }
    if (m_pUserManagement || text != tr("AccountManagement"))
        return;
    m_pUserManagement = new CUserManagement(this);
    m_pSideMenu->setWidget(kAccountEntry, m_pUserManagement);
    m_pSideMenu->setTriggered(kAccountEntry);
}

void CmaintainAndManagement::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pSideMenu->currentWidget() == m_pDevicePlaceholder)
        openDevicePage();
}

void CmaintainAndManagement::openDevicePage()
{
    if (m_pDeviceManagement)
        return;
    // The page talks to the service through a delegate of its own.
    m_pDeviceManagement = new DeviceManagement(std::make_shared<quarrin::CDeviceManagerDelegate>(), this);
    m_pSideMenu->setWidget(kDeviceEntry, 0, m_pDeviceManagement);
    m_pDevicePlaceholder = nullptr;
    m_pSideMenu->setTriggered(kDeviceEntry, 0);
}

void CmaintainAndManagement::openGroupPage()
{
    if (m_pGroupPage)
        return;
    m_pGroupPage = new CGroupResourceMgr(this);
    m_pGroupPage->hide();
    // The groups are read behind the wait dialog; the models are made on
    // the task and attached here, on the GUI thread.
    Glimmet::CWaitWatcher::RunInChaseDialog(m_pGroupPage, &CGroupResourceMgr::initLogicModel, this,
        QStringLiteral(":/Glimmet/Dialog/Images/Dialog/Loading.gif"),
        QCoreApplication::translate("Glimmet::CWaitWatcher", "Processing"));
    m_pGroupPage->attachGroupTreeModel();
    m_pGroupPage->onUpdateFramePermession();
    m_pSideMenu->setWidget(kDeviceEntry, kGroupChild, m_pGroupPage);
    m_pSideMenu->setTriggered(kDeviceEntry, kGroupChild);
}

QString CmaintainAndManagement::getName()
{
    return QString::fromLatin1(kName);
}

QString CmaintainAndManagement::getDisplayName()
{
    return tr("MaintenanceAndManagement");
}

QString CmaintainAndManagement::getDescription()
{
    return tr("MaintenanceAndManagement");
}

QPixmap CmaintainAndManagement::getPanelIcon()
{
    return picture(kPanelPictures, "ResourceManagement.png");
}

QString CmaintainAndManagement::getTabTitle()
{
    return tr("MaintenanceAndManagement");
}

QPixmap CmaintainAndManagement::getTabIcon()
{
    return picture(kTabPictures, "system_nor.png");
}

QPixmap CmaintainAndManagement::getTabSelectedIcon()
{
    return picture(kTabPictures, "system_sel.png");
}

QString CmaintainAndManagement::getMenuText()
{
    return tr("DeviceManagement");
}

QPixmap CmaintainAndManagement::getMenuIcon()
{
    return QPixmap();
}

void CmaintainAndManagement::jumpToPage(int page, const std::string& subPage)
{
    // The device entry lists two pages: its first child shows.
    if (page == 0) {
        m_pSideMenu->setTriggered(0, 0);
        return;
    }
    // The log entry names no sub-page of its own: a named jump selects nothing.
    if (page == kLogEntry && !subPage.empty())
        return;
    m_pSideMenu->setTriggered(page);
    if (page == kSystemEntry && !subPage.empty() && m_pSysOptionPage)
        m_pSysOptionPage->jumpToPage(subPage);
}

} // namespace clientframework
