#pragma once

// The face every module that the main window opens by name shows the shell:
// its key, texts and pictures for tiles, tabs and menus, its page created on
// demand, and the few life-cycle calls of the tab host.

#include <QtCore/QString>
#include <QtGui/QPixmap>

class QWidget;

namespace orvo7731 {

class IAbstractWidget {
public:
    virtual ~IAbstractWidget() {}

    // The module key, by which the module is opened and found.
    virtual QString getName() = 0;
    virtual QString getDisplayName() = 0;
    virtual QString getDescription() = 0;
    // 64 x 64.
    virtual QPixmap getPanelIcon() = 0;
    virtual QString getTabTitle() = 0;
    // 32 x 32, normal and selected.
    virtual QPixmap getTabIcon() = 0;
    virtual QPixmap getTabSelectedIcon() = 0;
    virtual QString getMenuText() = 0;
    // 16 x 16.
    virtual QPixmap getMenuIcon() = 0;
    // The page: created with `parent` on the first call, the same page on
    // every later call whatever the parent; null when there is none.
    virtual QWidget* getWidget(QWidget* parent) = 0;
    virtual void onGuiInitialized() = 0;
    virtual bool isShowInTab() = 0;
    virtual void onTabRemoved() = 0;
    virtual void onPermissionChanged() = 0;
    // True when closing the module's tab would interrupt running work.
    virtual bool isWorking() = 0;
    virtual void stopWorking() = 0;
    virtual QString getWorkingTip() = 0;
    virtual void onCloseImmediately() = 0;
};

} // namespace orvo7731
