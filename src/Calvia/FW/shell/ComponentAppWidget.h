#pragma once

// One row of the component table seen as a module widget: the texts and
// pictures of the row and the page of its key, created on first request.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/shell/ComponentManager.h"

namespace clientframework {

class CComponentAppWidget final : public orvo7731::IAbstractWidget {
public:
    CComponentAppWidget(const AppItem& item, bool docked);
    // The page belongs to its Qt parent and is not deleted here.
    ~CComponentAppWidget() override = default;
    CComponentAppWidget(const CComponentAppWidget&) = delete;
    CComponentAppWidget& operator=(const CComponentAppWidget&) = delete;

    QString getName() override;
    QString getDisplayName() override { return m_item.name; }
    QString getDescription() override { return m_item.description; }
    QPixmap getPanelIcon() override { return m_item.panelIcon; }
    QString getTabTitle() override { return m_item.name; }
    QPixmap getTabIcon() override { return m_item.tabIcon; }
    QPixmap getTabSelectedIcon() override { return m_item.tabSelectedIcon; }
    QString getMenuText() override { return m_item.name; }
    QPixmap getMenuIcon() override { return m_item.menuIcon; }
    QWidget* getWidget(QWidget* parent) override;
    void onGuiInitialized() override {}
    bool isShowInTab() override { return true; }
    void onTabRemoved() override {}
    void onPermissionChanged() override {}
    bool isWorking() override { return false; }
    void stopWorking() override {}
    QString getWorkingTip() override { return QString(); }
    void onCloseImmediately() override {}

private:
    AppItem m_item;
    // The page may go with its Qt parent; the wrapper then makes a new one.
    QPointer<QWidget> m_pWidget;
    bool m_bDocked = false;
};

} // namespace clientframework
