#pragma once

// The "Group" page of the maintenance module: the group tree on the left,
// on the right the resources (cameras) of the selected group or of its
// encoding-channel node in a checkable table, and a tool bar with the group
// and resource buttons, a title that names the group and counts its
// resources, and a search field over the table. The page never changes
// groups itself: every change goes through its group manager interface, and
// the models change when the service's push comes back.

#include <memory>
#include <string>

#include <QtCore/QList>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include "platform/Base/Error.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/orvo7731/IAbstractDevice.h"
#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"

class QAbstractItemModel;

namespace Ui {
class UiGroupResourceMgr;
} // namespace Ui

namespace Dorvane {
class CEncodeLogicModel;
class CGroupMgrInterface;
} // namespace Dorvane

namespace Glimmet {
class CCombination_Model;
class CMutilColumnFilterProxyModel;
} // namespace Glimmet

namespace orvo7731 {
class IElement;
} // namespace orvo7731

namespace quarrin {
class CGroupManagerDeletage;
} // namespace quarrin

namespace clientframework {

class CGroupListModel;
class CGroupResourceTreeView;
class CImportResource;
class CDragableTableView;

class CGroupResourceMgr : public QFrame, public orvo7731::IAbstractWidget, public CSwitchUserMgrObserver {
    Q_OBJECT

public:
    explicit CGroupResourceMgr(QWidget* parent = nullptr);
    ~CGroupResourceMgr() override;
    CGroupResourceMgr(const CGroupResourceMgr&) = delete;
    CGroupResourceMgr& operator=(const CGroupResourceMgr&) = delete;

    // Makes the logic model and the tree's model once (any thread: both are
    // made without parent and moved to the application's thread).
    void initLogicModel();
    // Application thread: gives the models their parent and the tree its model.
    void attachGroupTreeModel();
    // The names the maintenance module calls.
    void initGroupModel() { initLogicModel(); }
    void attachTreeModel() { attachGroupTreeModel(); }
    void updatePermissionState() { onUpdateFramePermession(); }
    // True once a load of the groups succeeded; until then every
    // initLogicModel reads them again.
    bool isModelBuilt() const { return m_bModelInitialised; }
    // The error of the last load that failed.
    Base::Error::ErrorCode loadError() const { return m_loadError; }

    // Module widget interface.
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
    void onPermissionChanged() override { onUpdateFramePermession(); }
    bool isWorking() override { return false; }
    void stopWorking() override {}
    QString getWorkingTip() override { return QString(); }
    void onCloseImmediately() override {}

    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    // For the tests and the module.
    Dorvane::CEncodeLogicModel* logicModel() const { return m_pLogicModel; }
    CGroupListModel* tableModel() const { return m_pTableModel; }
    Glimmet::CMutilColumnFilterProxyModel* tableProxy() const { return m_pTableProxy; }
    CGroupResourceTreeView* groupTree() const;
    CDragableTableView* tableView() const;
    QWidget* modifyWidget() const { return m_pModifyWidget; }
    // The import page; null until the import is first opened.
    CImportResource* importPage() const { return m_pImportPage; }
    // The whole title; the label shows it shortened when it does not fit.
    QString titleForTesting() const { return m_strTitle; }

signals:
    void signalUpdateFramePermession();

public slots:
    void onUpdateFramePermession();
    void onImportBtnClicked();
    void OnModifyBtnClicked();
    void onDeleteBtnClicked();
    void OnConfigBtnClicked() {}
    void onUpdateElementNameBtnClicked();
    void OnSearchGroup(QString strText);
    void OnGroupResourceItemClicked(orvo7731::StrGUID strGroupGUID, int iChild);
    void OnCameraTableViewDoubleClicked(QModelIndex miIndex);
    void OnSortCameraTable(int iColumn);
    void OnModelDataChanged(QModelIndex miLeftTop, QModelIndex miRightButton);
    void OnResourceAdded() {}
    void onUpdateResourceNum(int iResNum);
    void updateResourceNum();
    void onShowElement();
    void onElementOperationClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole);
    void onElementTableDataChanged(QModelIndex miLeftTop, QModelIndex miRightBottom);
    void onElementRemoved();
    void OnImportTypeSelect(int iLogicalItemType);

private:
    // The area's source models, and those of them that list encoding channels.
    QList<QAbstractItemModel*> areaModels(const std::string& groupId) const;
    QList<QAbstractItemModel*> channelModels(const std::string& groupId) const;
    QString groupName(const std::string& groupId) const;
    // `key` with its "%1" replaced by the name, then "(count)".
    static QString titleOf(const QString& text, const QString& name, int count);
    // Replaces the title from its last "(" on by "(count)".
    void setTitleCount(int count);
    // The title over the table: the label shows it whole or, where its room
    // is too narrow, shortened in the middle with the whole as its tool tip.
    void showTitle(const QString& title);
    void fitTitle();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The import page, while it shows, follows the tree's selection.
    void refreshImportPage(const std::string& groupId, int childKind);

    void renameSerialCamera(orvo7731::IElement* element, const std::string& newName);
    void showRemoteConfig(const QModelIndex& miIndex);
    void removeCheckedElements(const QList<QModelIndex>& checked);

    Ui::UiGroupResourceMgr* m_pUi = nullptr;
    QString m_strTitle;
    std::unique_ptr<quarrin::CGroupManagerDeletage> m_pLogicDelegate;
    Dorvane::CEncodeLogicModel* m_pLogicModel = nullptr;
    Dorvane::CGroupMgrInterface* m_pGroupMgrInterface = nullptr;
    CGroupListModel* m_pTableModel = nullptr;
    Glimmet::CMutilColumnFilterProxyModel* m_pTableProxy = nullptr;
    QPointer<QWidget> m_pModifyWidget;
    CImportResource* m_pImportPage = nullptr;
    bool m_bModelInitialised = false;
    Base::Error::ErrorCode m_loadError;
};

} // namespace clientframework
