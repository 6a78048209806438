#pragma once

// The picture view of the import page: one titled group of thumbnails per
// device of the page's device model, one thumbnail (with a check box) per
// channel, so that channels can be ticked by their picture. The pictures
// come from the channel picture cache; what is missing is requested on the
// work-stealing pool, and a 500 ms timer polls the cache until every
// missing picture of a device is in, then reloads that device's group once.
// Each group title carries "Refresh" (new captures of the device's
// channels) and the import button; a double click opens the picture.

#include <map>
#include <string>

#include <QtCore/QList>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"

class QAbstractItemModel;
class QTimer;

namespace Glimmet {
class CPicLabelList;
class CPictureGroup;
class CSnapShotDialog;
} // namespace Glimmet

namespace clientframework {

class CChannelCaptureList : public QFrame, public CSwitchUserMgrObserver {
    Q_OBJECT

public:
    explicit CChannelCaptureList(QWidget* parent = nullptr);
    ~CChannelCaptureList() override;

    // Binds the device model (not owned) and rebuilds every group.
    void setModel(QAbstractItemModel* model);
    // Fills `list` with the channel rows of the ticked thumbnails; false
    // without a model.
    bool getCheckedChannels(QList<QModelIndex>& list);
    void setAllFolded(bool folded);
    // Every device's group (the page's filter chose all devices).
    void showAllGroups();
    // Only the group of that device row; a row that is no device shows none.
    void showDeviceGroup(const QModelIndex& miIndex);
    // Enables the groups' import buttons by the group-editing permission.
    void updateTitleButtonPermission();
    // The names the import page calls.
    void setDeviceModel(QAbstractItemModel* model) { setModel(model); }
    void setAllGroupsFolded(bool folded) { setAllFolded(folded); }
    void showPictureGroup0() { showAllGroups(); }
    void updateImportButtonPermission() { updateTitleButtonPermission(); }

    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    Glimmet::CPictureGroup* pictureGroup() const { return m_pPictureGroup; }
    QTimer* loadTimer() const { return m_pLoadTimer; }
    unsigned int loadingCount() const { return m_uLoadingCount; }
    // Device GUID -> its group id.
    const std::map<std::string, unsigned int>& deviceGroups() const { return m_mapDeviceGroup; }
    // Device GUID -> the channels requested whose group was not reloaded since.
    const std::map<std::string, QList<std::string>>& pendingChannels() const { return m_mapPendingChannels; }
    Glimmet::CSnapShotDialog* snapShotDialog() const { return m_pSnapShotDialog; }

signals:
    void signalUpdateFramePermession();
    void SignalPictureListImport(QModelIndex miIndex);
    void SignalMoveToNextChannel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onUpdateFramePermession();
    void onModelRowsInserted(QModelIndex miParent, int iFirst, int iLast);
    void onModelRowsAboutToBeRemoved(QModelIndex miParent, int iFirst, int iLast);
    void onLoadCaptureTimerOut();
    void onTitleBtnClicked(int iRole, uint uLsh);
    void onLabelDbClicked(Glimmet::CPicLabelList* pPicList, uint uPicLsh);

private:
    // The group of a top-level row; -1 when none was added.
    int addGroup(const QModelIndex& row);
    QList<QPixmap> supplyPictures(const QStringList& keys);
    void requestCaptures(const QStringList& keys, int mode);
    void refreshDevice(const QModelIndex& device);
    // The device row known to the device-manager model.
    bool isKnownDevice(const QModelIndex& row) const;
    bool isDeviceRow(const QModelIndex& row) const;
    QModelIndex deviceRow(const std::string& guid) const;
    std::string guidOf(unsigned int groupId) const;
    QString channelKey(const std::string& guid, const QModelIndex& channel) const;
    // The keys of a device's channel rows, leaving out rows first to last.
    QStringList channelKeys(const QModelIndex& device, int skipFirst = -1, int skipLast = -2) const;

    QPointer<QAbstractItemModel> m_pModel;
    Glimmet::CPictureGroup* m_pPictureGroup = nullptr;
    QTimer* m_pLoadTimer = nullptr;
    unsigned int m_uLoadingCount = 0;
    Glimmet::CSnapShotDialog* m_pSnapShotDialog = nullptr;
    std::map<std::string, unsigned int> m_mapDeviceGroup;
    std::map<std::string, QList<std::string>> m_mapPendingChannels;
};

} // namespace clientframework
