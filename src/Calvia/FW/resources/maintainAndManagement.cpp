/*
 * Builds a side menu whose entries start on empty placeholder widgets and swaps in the real page
 * when an entry is triggered. Control runs from the menu's click signal, through a comparison of
 * translated entry texts, to the code that installs a page. A map of pending entries decides
 * whether a swap is still due: an entry leaves it when its page goes in, and the group entry
 * returns to it after a failed load. The device page also depends on the show event, because a
 * selection made while the module is hidden installs nothing. Jumps from outside only select
 * entries and install no page themselves.
 */
#include "src/Calvia/FW/resources/maintainAndManagement.h"

#include <memory>

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/BaseCentralWidget.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "src/Calvia/FW/devices/DeviceManagement.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/login/UserManagement.h"
#include "src/Calvia/FW/logs/LocalLogWidget.h"
#include "src/Calvia/FW/resources/GroupPictures.h"
#include "src/Calvia/FW/resources/GroupResourceMgr.h"
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"

#include "ui_maintainAndManagement.h"

namespace clientframework {

// getName returns this untranslated, so it stays the same in every language, unlike the display
// name and the titles, which go through tr.
const char* const CmaintainAndManagement::kName = "MaintanceAndManagement";

namespace {

const char* const kMenuPictures = ":/ClientFrameWork/LeftTree/Images/System/LeftTree/";
const char* const kTabPictures = ":/Control/Tab/Images/Public/Control/Tab/";
const char* const kLoadingAnimation = ":/Glimmet/Dialog/Images/Dialog/Loading.gif";

// Entry kinds of the side menu.
constexpr int kPlainKind = 0;
constexpr int kParentKind = 1;
constexpr int kChildKind = 2;

QIcon menuIcon(const char* file)
{
    return QIcon(QLatin1String(kMenuPictures) + QLatin1String(file));
}

// The Device and Group children pass null for both file names, which leaves their icons
// default-constructed, so they show as text alone.
Glimmet::StruSideMenuAction action(const QString& text, const char* selected, const char* normal, int kind)
{
    Glimmet::StruSideMenuAction a;
    a.text = text;
    if (selected)
        a.selectedIcon = menuIcon(selected);
    if (normal)
        a.normalIcon = menuIcon(normal);
    a.kind = kind;
    return a;
}

} // namespace

CmaintainAndManagement::CmaintainAndManagement(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui::maintainAndManagement)
{
    InitMaintainPictures();
    // The module's panel and menu pictures are the resource page's.
    InitGroupPictures();
    // The form has to be set up before the side menu, whose layout is placed on the form's own
    // widget.
    m_pUi->setupUi(this);
    setupSideMenu();
}

CmaintainAndManagement::~CmaintainAndManagement()
{
    // Only the form struct is deleted by hand; the pages and the side menu have Qt parents, which
    // destroy them.
    delete m_pUi;
}

// Meant to run once, from the constructor: the null checks cover the menu and its layout, but a
// second call would add all the entries again.
void CmaintainAndManagement::setupSideMenu()
{
    if (!m_pSideMenu) {
        m_pSideMenu = new Glimmet::CBaseCentralWidget(Glimmet::SideMenuStyleTree, this);
        m_pSideMenu->setSkinType(CClientConfigManager::getInstance()->getSkin());
        // In this order: the page of a triggered entry is installed before
        // the option page's edits are dropped.
        connect(m_pSideMenu, &Glimmet::CBaseCentralWidget::signalActionClicked, this,
            &CmaintainAndManagement::onBaseCentralWidgetClicked);
        connect(m_pSideMenu, &Glimmet::CBaseCentralWidget::signalActionClicked, this,
            &CmaintainAndManagement::onShiftmaintainAndManagementWidget);
    }
    if (!m_pMenuLayout) {
        m_pMenuLayout = new QHBoxLayout(m_pUi->widget);
        m_pMenuLayout->setContentsMargins(0, 0, 0, 0);
        m_pMenuLayout->setSpacing(0);
        m_pMenuLayout->addWidget(m_pSideMenu);
    }

    // Every entry and child stands with an empty placeholder until its page
    // replaces it.
    m_pSideMenu->add(action(tr("DeviceManagement"), "ic_device_sli.png", "ic_device_nor.png", kParentKind),
        { { action(tr("Device"), nullptr, nullptr, kChildKind), new QWidget(this) },
            { action(tr("Group"), nullptr, nullptr, kChildKind), new QWidget(this) } });
    // Both children store the index of their parent entry, 0; the install routines supply the
    // child index, kDeviceChild or kGroupChild, themselves. The keys are translated texts, so two
    // entries translated alike would share one pending mark.
    m_mapPendingEntries.insert(tr("Device"), kDeviceEntry);
    m_mapPendingEntries.insert(tr("Group"), kDeviceEntry);
    m_mapEntryPages.insert(kDeviceEntry, { "DeviceManagement", "Group Management" });

    // The order of the add calls has to match the index constants: devices 0, accounts 1, system
    // settings 2, logs 3. Moving an entry means changing its constant too.
    m_pSideMenu->add(action(tr("AccountManagement"), "ic_user_sli.png", "ic_user_nor.png", kPlainKind), new QWidget(this));
    m_mapPendingEntries.insert(tr("AccountManagement"), kAccountEntry);
    m_pSideMenu->add(
        action(tr("SystemParamConfig"), "ic_system_sli.png", "ic_system_nor.png", kPlainKind), new QWidget(this));
    m_mapPendingEntries.insert(tr("SystemParamConfig"), kSystemEntry);
    m_mapEntryPages.insert(kSystemEntry, { "system and management" });
    m_pSideMenu->add(
        action(tr("LogManagement"), "logSearch_sli.png", "logSearch_nor.png", kPlainKind), new QWidget(this));
    m_mapPendingEntries.insert(tr("LogManagement"), kLogEntry);
    m_mapEntryPages.insert(kLogEntry, { "LogManagement" });

    // The module is still hidden here, so this only selects the Device child on its placeholder;
    // showEvent installs the page later.
    m_pSideMenu->setTriggered(kDeviceEntry, kDeviceChild);
}

// Texts are compared through the same tr calls that filled the menu and the pending map, so a text
// changed in one place must change in all of them.
void CmaintainAndManagement::onBaseCentralWidgetClicked(QString strName)
{
    if (strName == tr("DeviceManagement") || strName == tr("Device")) {
        // The view store makes the module at start-up, before anyone logged
        // in: the device page waits until the module shows.
        if (isVisible())
            installDevicePage();
        return;
    }
    if (strName == tr("Group")) {
        installGroupPage();
        return;
    }
    if (strName == tr("AccountManagement")) {
        const auto pending = m_mapPendingEntries.constFind(strName);
        if (pending == m_mapPendingEntries.constEnd())
            return;
        // The index is copied out because removing the entry below invalidates the iterator.
        const int index = pending.value();
        if (!m_pUserPage)
            m_pUserPage = new CUserManagement(this);
        m_pSideMenu->setWidget(index, m_pUserPage);
        m_mapPendingEntries.remove(strName);
        m_pSideMenu->setTriggered(index);
        return;
    }
    if (strName == tr("SystemParamConfig")) {
        // installPlainPage relies on this check and does not repeat it.
        if (m_mapPendingEntries.contains(strName)) {
            if (!m_pSysOptionPage)
                m_pSysOptionPage = new CSystemOptionWidget(this);
            installPlainPage(strName, m_pSysOptionPage);
        }
        return;
    }
    if (strName == tr("LogManagement")) {
        if (m_mapPendingEntries.contains(strName)) {
            if (!m_pLogPage)
                m_pLogPage = new CLocalLogWidget(this);
            installPlainPage(strName, m_pLogPage);
        }
        return;
    }
}

void CmaintainAndManagement::installPlainPage(const QString& entry, QWidget* page)
{
    // Hidden until the side menu shows it as its entry's page.
    page->hide();
    if (!m_pSideMenu)
        return;
    // For a text that is not pending, value() would return 0, the device entry, and the page would
    // land there; callers must check first.
    const int index = m_mapPendingEntries.value(entry);
    m_pSideMenu->setWidget(index, page);
    // The pending mark goes before the entry is triggered again, so a repeated click signal finds
    // nothing left to install.
    m_mapPendingEntries.remove(entry);
    m_pSideMenu->setTriggered(index);
}

void CmaintainAndManagement::onShiftmaintainAndManagementWidget(QString strName)
{
    Q_UNUSED(strName);
    // The page is null until the system entry is first triggered, and there are no edits to drop
    // before that.
    if (m_pSysOptionPage)
        m_pSysOptionPage->confirmSaveChanges(false);
}

void CmaintainAndManagement::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches the Device selection made while the module was hidden. Later showings also get here,
    // but installDevicePage returns at once when the entry is no longer pending.
    if (m_pSideMenu->currentWidget() == m_pSideMenu->widgetAt(kDeviceEntry, kDeviceChild))
        installDevicePage();
}

void CmaintainAndManagement::installDevicePage()
{
    const QString entry = tr("Device");
    const auto pending = m_mapPendingEntries.constFind(entry);
    if (pending == m_mapPendingEntries.constEnd())
        return;
    const int index = pending.value();
    if (!m_pDevicePage)
        m_pDevicePage = new DeviceManagement(std::make_shared<quarrin::CDeviceManagerDelegate>(), this);
    if (!m_pSideMenu)
        return;
    m_pSideMenu->setWidget(index, kDeviceChild, m_pDevicePage);
    m_mapPendingEntries.remove(entry);
    m_pSideMenu->setTriggered(index, kDeviceChild);
}

void CmaintainAndManagement::installGroupPage()
{
    const QString entry = tr("Group");
    const auto pending = m_mapPendingEntries.constFind(entry);
    if (pending == m_mapPendingEntries.constEnd())
        return;
    const int index = pending.value();
    // The page object survives a failed load, so a retry reuses it and only reads the groups
    // again.
    if (!m_pGroupResourcePage) {
        m_pGroupResourcePage = new CGroupResourceMgr(this);
        m_pGroupResourcePage->hide();
    }
    // The groups are read on a task behind the wait dialog; the models made
    // there without parent get theirs here, on the GUI thread.
    Glimmet::CWaitWatcher::RunInChaseDialog(Glimmet::CWaitWatcher::kWithShade, m_pGroupResourcePage,
        &CGroupResourceMgr::initGroupModel, this, QLatin1String(kLoadingAnimation), tr("Processing"));
    m_pGroupResourcePage->attachTreeModel();
    m_pGroupResourcePage->updatePermissionState();
    if (!m_pSideMenu)
        return;
    // On a retry the page already stands in its slot from the failed attempt and is not set a
    // second time.
    if (m_pSideMenu->widgetAt(index, kGroupChild) != m_pGroupResourcePage)
        m_pSideMenu->setWidget(index, kGroupChild, m_pGroupResourcePage);
    // Removed even though the load may have failed: were the entry still pending during
    // setTriggered, a click signal from that call would start another load from inside this one.
    m_mapPendingEntries.remove(entry);
    m_pSideMenu->setTriggered(index, kGroupChild);
    if (m_pGroupResourcePage->isModelBuilt())
        return;
    // A load the service did not answer leaves the page empty and the entry
    // pending, so that its next trigger reads the groups again.
    m_mapPendingEntries.insert(entry, index);
    const Base::Error::ErrorCode error = m_pGroupResourcePage->loadError();
    Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(
        tr("LoadingTheGroupsFailed") + Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(error.module, error.code),
        m_pGroupResourcePage);
}

void CmaintainAndManagement::jumpToPage(int page, const std::string& subPage)
{
    if (!m_pSideMenu)
        return;
    // The sub-page name is ignored for devices: a jump to 0 with "Group Management" still selects
    // the Device child.
    if (page == kDeviceEntry) {
        m_pSideMenu->setTriggered(kDeviceEntry, kDeviceChild);
        return;
    }
    // Accounts list no pages in the map, so a jump to 1 selects the entry whatever name is passed;
    // so does a number outside the known entries.
    const auto pages = m_mapEntryPages.constFind(page);
    if (pages == m_mapEntryPages.constEnd()) {
        m_pSideMenu->setTriggered(page);
        return;
    }
    if (subPage.empty()) {
        if (pages.value().size() < 2)
            m_pSideMenu->setTriggered(page);
        else
            m_pSideMenu->setTriggered(page, 0);
        return;
    }
    // Only the system entry names pages of its own.
    if (page == kSystemEntry) {
        m_pSideMenu->setTriggered(kSystemEntry);
        // Comes after the trigger because the first selection of the entry is what creates the
        // option page; the check covers the case where it still does not exist.
        if (m_pSysOptionPage)
            m_pSysOptionPage->jumpToPage(subPage);
    }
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
    return QPixmap(QStringLiteral(":/Orvo7731/ControlPanel/Images/ControlPanel/ResourceManagement.png"));
}

QString CmaintainAndManagement::getTabTitle()
{
    return tr("MaintenanceAndManagement");
}

QPixmap CmaintainAndManagement::getTabIcon()
{
    return QPixmap(QLatin1String(kTabPictures) + QLatin1String("system_nor.png"));
}

QPixmap CmaintainAndManagement::getTabSelectedIcon()
{
    return QPixmap(QLatin1String(kTabPictures) + QLatin1String("system_sel.png"));
}

QString CmaintainAndManagement::getMenuText()
{
    // Same source text and tr context as the device entry of the side menu, so one translation
    // serves both.
    return tr("DeviceManagement");
}

QPixmap CmaintainAndManagement::getMenuIcon()
{
    return QPixmap(QStringLiteral(":/Orvo7731/Menu/Images/System/Menu/ResourceManagement.png"));
}

} // namespace clientframework
