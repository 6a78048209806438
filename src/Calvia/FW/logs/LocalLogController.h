#pragma once

#include <memory>

#include <QObject>

#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"

namespace Dorvane {
class CGroupMgrInterface;
} // namespace Dorvane

namespace clientframework {

// Writes the operation logs of the groups and elements that the service
// created on behalf of a device, and tells the operator when the service
// could not put a device's resources into a group. Observes the client's
// notification centre; the element log and the notice are made on the GUI
// thread from queued copies of the pushes.
class CLocalLogController final : public QObject, public INotifyCenterManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLocalLogController)

public:
    explicit CLocalLogController(QObject* parent = nullptr);
    // Returns only when no notification to this object runs any more.
    ~CLocalLogController() override;

    // Notify loop.
    void onNotify(const INotifyCenterManagerObserver::Param& param) override;

    // The notice text of a failed import (for the event list too).
    static QString deviceToGroupFailedText(const protocol::DeviceToGroupFailedNotifyData& data);

signals:
    void signalWriteElementOperationLog(protocol::ElementAddedNotifyData data);
    void signalDeviceToGroupFailed(protocol::DeviceToGroupFailedNotifyData data);

private slots:
    void onWriteElementOperationLog(protocol::ElementAddedNotifyData data);
    void onDeviceToGroupFailed(protocol::DeviceToGroupFailedNotifyData data);

private:
    std::unique_ptr<Dorvane::CGroupMgrInterface> m_pGroupMgr;
};

} // namespace clientframework
