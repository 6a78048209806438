#pragma once

// The maintenance-and-management module: a side menu of four entries
// (devices with its Device and Group children, accounts, system settings,
// logs) and, beside it, the page of the chosen entry. Each page is made the
// first time its entry is triggered and then kept; the module applies no
// permission of its own (the pages check theirs).

#include <string>
#include <vector>

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "platform/orvo7731/IAbstractWidget.h"

class QHBoxLayout;

namespace Ui {
class maintainAndManagement;
} // namespace Ui

namespace Glimmet {
class CBaseCentralWidget;
}

namespace clientframework {

class CGroupResourceMgr;
class CUserManagement;
class DeviceManagement;
class CLocalLogWidget;
class CSystemOptionWidget;

class CmaintainAndManagement final : public QWidget, public orvo7731::IAbstractWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CmaintainAndManagement)

public:
    static const char* const kName;

    explicit CmaintainAndManagement(QWidget* parent);
    ~CmaintainAndManagement() override;

    QString getName() override;
    QString getDisplayName() override;
    QString getDescription() override;
    QPixmap getPanelIcon() override;
    QString getTabTitle() override;
    QPixmap getTabIcon() override;
    QPixmap getTabSelectedIcon() override;
    QString getMenuText() override;
    QPixmap getMenuIcon() override;
    QWidget* getWidget(QWidget*) override { return this; }
    void onGuiInitialized() override {}
    bool isShowInTab() override { return true; }
    void onTabRemoved() override {}
    void onPermissionChanged() override {}
    bool isWorking() override { return false; }
    void stopWorking() override {}
    QString getWorkingTip() override { return QString(); }
    void onCloseImmediately() override {}

    // Selects an entry from outside: 0 devices (its Device child), 1
    // accounts, 2 system settings ("commonUse" and "picStore" name an option
    // page), 3 logs (a named jump there selects nothing); any other number
    // goes to the side menu as it is.
    void jumpToPage(int page, const std::string& subPage);

    Glimmet::CBaseCentralWidget* sideMenu() const { return m_pSideMenu; }
    CUserManagement* userManagementPage() const { return m_pUserPage; }
    // Made on the first trigger of the Device child while the module shows,
    // or on the module's first showing with that child chosen.
    DeviceManagement* deviceManagementPage() const { return m_pDevicePage; }
    CGroupResourceMgr* groupPage() const { return m_pGroupResourcePage; }
    CLocalLogWidget* logPage() const { return m_pLogPage; }
    CSystemOptionWidget* systemOptionPage() const { return m_pSysOptionPage; }
    // Entry texts whose page is not installed yet, with their side-menu index.
    const QMap<QString, int>& pendingEntriesForTesting() const { return m_mapPendingEntries; }

    // Side-menu indexes of the entries; the device entry's children.
    static constexpr int kDeviceEntry = 0;
    static constexpr int kAccountEntry = 1;
    static constexpr int kSystemEntry = 2;
    static constexpr int kLogEntry = 3;
    static constexpr int kDeviceChild = 0;
    static constexpr int kGroupChild = 1;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    // Installs the page of the triggered entry when it has none yet.
    void onBaseCentralWidgetClicked(QString strName);
    // Drops the option page's unsaved edits on every trigger.
    void onShiftmaintainAndManagementWidget(QString strName);

private:
    void setupSideMenu();
    void installDevicePage();
    void installGroupPage();
    // The system and log entries: `page` hidden at once, then installed.
    void installPlainPage(const QString& entry, QWidget* page);

    Ui::maintainAndManagement* m_pUi = nullptr;
    QHBoxLayout* m_pMenuLayout = nullptr;
    Glimmet::CBaseCentralWidget* m_pSideMenu = nullptr;
    // Translated entry text -> side-menu index, while its page is missing.
    QMap<QString, int> m_mapPendingEntries;
    // Side-menu index -> the names of the pages that entry lists.
    QMap<int, std::vector<std::string>> m_mapEntryPages;
    DeviceManagement* m_pDevicePage = nullptr;
    CGroupResourceMgr* m_pGroupResourcePage = nullptr;
    CUserManagement* m_pUserPage = nullptr;
    CSystemOptionWidget* m_pSysOptionPage = nullptr;
    CLocalLogWidget* m_pLogPage = nullptr;
};

} // namespace clientframework
