#pragma once

// The import panel of the resource page: on the left the elements already
// in the group being edited, on the right the encoding channels of every
// device that are not in it yet, as a device tree with check boxes or as
// channel thumbnails. From here the operator imports the checked channels
// into the group, reorders the group's elements by drag and drop, renames
// and removes an element in place and asks a device to refresh. Every
// change goes through the group manager interface; the element lists follow
// the service's pushes, and the device tree hides what the group holds.

#include <map>
#include <memory>
#include <string>

#include <QtCore/QList>
#include <QtCore/QModelIndex>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtWidgets/QFrame>

#include "platform/Glimmet/ItemDataRole.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"

class QAbstractItemModel;

namespace Ui {
class UiImportResource;
} // namespace Ui

namespace Dorvane {
class CGroupMgrInterface;
} // namespace Dorvane

namespace Glimmet {
class CComboBoxModel;
class CSortFilterModel;
} // namespace Glimmet

namespace clientframework {

class CCheckedDeviceModel;
class CChannelCaptureList;
class CGroupTreeView;
class CImportGroupResModel;

class CImportResource : public QFrame, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CImportResource)

public:
    explicit CImportResource(QWidget* parent = nullptr);
    ~CImportResource() override;

    // Shows the group `groupId` with the element list models of it that the
    // resource page chose, in their order; in resource mode the element
    // tree takes no drops and is titled by "Resource".
    void setImportGroup(const std::string& groupId, const QVector<QAbstractItemModel*>& models, bool resourceMode);
    // Makes the tab of that import type current.
    void selectImportType(int type);
    // The names the resource page calls.
    void setGroupModels(const std::string& groupId, const QVector<QAbstractItemModel*>& models, bool resourceMode)
    {
        setImportGroup(groupId, models, resourceMode);
    }
    void selectTypeTab(int index) { selectImportType(index); }

    CImportGroupResModel* elementModel() const { return m_pElementModel; }

    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    // For the resource page and the tests.
    const std::string& groupId() const { return m_strGroupId; }
    CCheckedDeviceModel* deviceModel() const { return m_pDeviceModel; }
    Glimmet::CSortFilterModel* deviceFilterModel() const { return m_pDeviceFilterModel; }
    Glimmet::CComboBoxModel* deviceComboModel() const { return m_pDeviceComboModel; }
    CGroupTreeView* elementTree() const;
    CGroupTreeView* deviceTree() const;
    CChannelCaptureList* pictureList() const;
    bool isThumbnailMode() const { return m_bThumbnailMode; }
    bool isExpanded() const { return m_bExpanded; }
    int importType() const { return m_iImportType; }

signals:
    void signalUpdateFramePermession();
    void signalImportOneSucceed();
    void signalCancelImport();
    void signalImportTypeSelect(int iLogicalItemType);
    void signalResourceNum(int nResourceNum);

private slots:
    void onUpdateFramePermession();
    void onTitleTabChanged(int iCurIndex);
    void onDeviceComboxChanged(int iIndex);
    void onViewModeChanged();
    void onBtnImportSelectClicked();
    void onDeviceTreeItemRightClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole);
    void onBtnExpandAllClicked();
    void onDeviceTreeViewAllExpanded(bool bExpand);
    void onFilterDeviceModel();
    void onElementOperationClicked(QModelIndex miIndex, Glimmet::CItemDataRole enumItemDataRole);
    void onElementNameEditingFinished(QModelIndex miIndex);
    void onDrop(int iChild, int iParent);
    // The import button of a device's thumbnail group: that device's
    // channels that the group does not hold yet.
    void OnDeviceTreeItemRightImport(QModelIndex miIndex);

private:
    // The tab position of an import type among the shown tabs.
    int tabPositionOf(int type) const;
    // Applies the current view mode to the widgets.
    void applyViewMode();
    // The expand button and the thumbnails follow a new expanded state;
    // `fromButton` also expands or collapses the device tree.
    void toggleExpanded(bool fromButton);
    // One resourceToGroup for the channels of these device-model rows, in
    // their order; on success the checks go and the notice shows.
    bool importChannels(const QList<QModelIndex>& channels);
    // The resource ids of the elements of the group, in the element lists'
    // order.
    QStringList elementResourceIds() const;
    bool groupPermission(int way);

    Ui::UiImportResource* m_pUi = nullptr;
    std::string m_strGroupId;
    std::unique_ptr<Dorvane::CGroupMgrInterface> m_pGroupMgr;
    CCheckedDeviceModel* m_pDeviceModel = nullptr;
    Glimmet::CSortFilterModel* m_pDeviceFilterModel = nullptr;
    Glimmet::CComboBoxModel* m_pDeviceComboModel = nullptr;
    CImportGroupResModel* m_pElementModel = nullptr;
    int m_iImportType = 0;
    bool m_bThumbnailMode = false;
    bool m_bExpanded = true;
    std::map<int, bool> m_mapTypeTabs;
    QString m_strNameBeforeEdit;
};

} // namespace clientframework
