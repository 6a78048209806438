#pragma once

// The live-view page's tree of groups and their cameras. On top of the
// encode-group logic model it answers the hover buttons and their tips of
// group and camera rows, keeps the row icons that show offline, playing,
// recording and alarm state, and tells the live-view code about cameras that
// appear, change or disappear.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMetaType>
#include <QtCore/QModelIndex>
#include <QtCore/QString>

#include "platform/Dorvane/EncodeLogicModel.h"
// Declares std::string as a meta type: SignalCameraStateChanged carries the
// camera ID over queued connections too.
#include "platform/orvo7731/IAbstractDevice.h"

namespace orvo7731 {
class IGroupManager;
} // namespace orvo7731

class CMainViewGroupModel : public Dorvane::CEncodeLogicModel {
    Q_OBJECT

public:
    // Roles this model answers besides the logic model's.
    enum : int {
        kAlwaysTrueRole = 372,
        kMaxChildrenRole = 377,
    };

    // `containElements` (groups carry their cameras) is the second field of
    // the node parameters the base is built with; the main view passes true.
    CMainViewGroupModel(std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent, bool containElements);
    ~CMainViewGroupModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Sets the camera row's icon from its state and, when alarmInfo and
    // alarmActive both hold, its tip to the camera's name and alarmText.
    // Rows that are no camera are left alone.
    void UpdateCameraState(const QModelIndex& index, bool previewing, bool recording, bool alarmInfo, bool alarmActive,
        const QString& alarmText);

    // The group picture (or its alarm variant) as the icon of a group row.
    void SetGroupIcon(const QModelIndex& index, bool alarm);
    // Whether a camera of the group other than `cameraId` holds alarms.
    bool GroupHasOtherAlarm(const std::string& groupId, const std::string& cameraId) const;

    // The camera ID of a camera row, the group ID of a group row; empty for
    // any other row.
    std::string CameraIdOf(const QModelIndex& index) const;
    std::string GroupIdOf(const QModelIndex& index) const;

signals:
    void SignalCameraDataChanged(QModelIndex miCamera);
    void SignalCameraRemoved(QModelIndex miCamera);
    void SignalCameraStateChanged(std::string idCamera);
    void SignalCameraAdd(QModelIndex miCamera, int iStart);

private slots:
    void OnDataChanged(QModelIndex miTopLeft, QModelIndex miBottomRight);
    void OnRowsAboutToBeRemoved(QModelIndex miParent, int iStart, int iEnd);
    void OnCameraEvent(const Dorvane::CElementEvent& eventCamera);
    void OnGroupRowsAdd(QModelIndex miParent, int iStart, int iEnd);

private:
    int KindOf(const QModelIndex& index) const;
    // Group rows under `parent` take the group picture, camera rows the
    // picture of their availability, and so on down the tree.
    void SetInitialIcons(const QModelIndex& parent);
    // The IDs of the group's camera elements, in the group's order.
    std::vector<std::string> CameraIdsOfGroup(const std::string& groupId) const;
    // Whether a camera of the group not in `cameraIds` holds alarms.
    bool GroupHasAlarmBesides(const std::string& groupId, const std::vector<std::string>& cameraIds) const;
};
