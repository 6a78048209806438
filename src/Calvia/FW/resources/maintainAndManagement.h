#pragma once

// The maintenance-and-management module (least form): a side menu of its
// four entries with empty pages, and the module-widget face of the shell.

#include <string>

#include <QtWidgets/QWidget>

#include "platform/orvo7731/IAbstractWidget.h"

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
    ~CmaintainAndManagement() override = default;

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

    // Selects the side-menu entry `page`; the first entry's first child for
    // the device entry.
    void jumpToPage(int page, const std::string& subPage);
    Glimmet::CBaseCentralWidget* sideMenu() const { return m_pSideMenu; }
    // The user management page, made on the first opening of its entry.
    CUserManagement* userManagementPage() const { return m_pUserManagement; }
    // The device management page, made on the first opening of its entry
    // while the module shows (or on the module's first showing with that
    // entry current).
    DeviceManagement* deviceManagementPage() const { return m_pDeviceManagement; }

    // The resource-management page, made on the first opening of the
    // device entry's "Group" child.
    CGroupResourceMgr* groupPage() const { return m_pGroupPage; }

    // The log search page, made on the first opening of its entry.
    CLocalLogWidget* logPage() const { return m_pLogPage; }

    // Side-menu index of the account entry.
    static constexpr int kAccountEntry = 1;
    // Side-menu index of the device entry; its device page is child 0.
    static constexpr int kDeviceEntry = 0;
    // Child index of the group page under the device entry.
    static constexpr int kGroupChild = 1;
    // Side-menu index of the log entry.
    static constexpr int kLogEntry = 3;

    // The local configuration page, made on the first opening of its entry.
    CSystemOptionWidget* systemOptionPage() const { return m_pSysOptionPage; }
    // Side-menu index of the system-parameter entry.
    static constexpr int kSystemEntry = 2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onActionClicked(const QString& text);
    void openDevicePage();
    void openGroupPage();

    Glimmet::CBaseCentralWidget* m_pSideMenu = nullptr;
    CUserManagement* m_pUserManagement = nullptr;
    DeviceManagement* m_pDeviceManagement = nullptr;
    CLocalLogWidget* m_pLogPage = nullptr;
    CGroupResourceMgr* m_pGroupPage = nullptr;
    CSystemOptionWidget* m_pSysOptionPage = nullptr;
    // The side menu's placeholder of the device page until the page exists.
    QWidget* m_pDevicePlaceholder = nullptr;
};

} // namespace clientframework
