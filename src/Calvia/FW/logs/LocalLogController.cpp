/*
 * Dispatches notification pushes by their type string and turns the matching ones into log records
 * or an on-screen notice. onNotify casts the shared body to the struct for that type, then either
 * writes the group record itself or emits a signal holding a copy, so the slots do not depend on
 * the lifetime of the body. The group manager used by the element slot is kept until the observer
 * has been unregistered.
 */
#include "src/Calvia/FW/logs/LocalLogController.h"

#include <exception>

#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"

namespace clientframework {

namespace {
constexpr int kLogGroupAddedByDevice = 100;
constexpr int kLogElementAddedByDevice = 103;
} // namespace

CLocalLogController::CLocalLogController(QObject* parent)
    : QObject(parent),
      m_pGroupMgr(std::make_unique<Dorvane::CGroupMgrInterface>(std::make_shared<quarrin::CGroupManagerDeletage>(),
          std::make_shared<quarrin::CDeviceManagerDelegate>(), nullptr))
{
    CNotifyCenterManager::Instance()->RegisterObserver(this);
    // Qt copies queued signal arguments by their registered type; without these two registrations
    // the calls could not be queued to this object.
    qRegisterMetaType<protocol::ElementAddedNotifyData>("protocol::ElementAddedNotifyData");
    qRegisterMetaType<protocol::DeviceToGroupFailedNotifyData>("protocol::DeviceToGroupFailedNotifyData");
    connect(this, &CLocalLogController::signalWriteElementOperationLog, this,
        &CLocalLogController::onWriteElementOperationLog, Qt::QueuedConnection);
    connect(this, &CLocalLogController::signalDeviceToGroupFailed, this, &CLocalLogController::onDeviceToGroupFailed);
}

CLocalLogController::~CLocalLogController()
{
    // A destructor must not let an exception out, since that would end the process, so a failing
    // unregistration is only logged.
    try {
        CNotifyCenterManager::Instance()->SyncUnregisterObserver(this);
    } catch (...) {
        LOG(WARNING) << "throw exception.";
    }
    m_pGroupMgr.reset();
}

void CLocalLogController::onNotify(const INotifyCenterManagerObserver::Param& param)
{
    // Holding a reference of its own keeps the body alive while the raw pointers from the casts
    // below are in use.
    const std::shared_ptr<protocol::IWebsocketData> body = param.data;
    if (!body)
        return;
    if (param.type == "groupAdded") {
        // The cast gives null when the body is not the struct the type string promises; such a
        // push is ignored.
        const auto* group = dynamic_cast<const protocol::GroupAddedNotifyData*>(body.get());
        // Written here on the Notify loop: the sink may block this thread.
        if (group && group->byDevice)
            Dorvane::CLocalLogManager::Instance().writeGroupManageLog(kLogGroupAddedByDevice, group->name);
    } else if (param.type == "elementAdded") {
        const auto* element = dynamic_cast<const protocol::ElementAddedNotifyData*>(body.get());
        // Only elements created by a device are logged here; others pass without a record.
        if (element && element->byDevice)
            emit signalWriteElementOperationLog(*element);
    } else if (param.type == "deviceToGroupFailed") {
        if (const auto* failed = dynamic_cast<const protocol::DeviceToGroupFailedNotifyData*>(body.get()))
            emit signalDeviceToGroupFailed(*failed);
    }
}

void CLocalLogController::onWriteElementOperationLog(protocol::ElementAddedNotifyData data)
{
    if (!m_pGroupMgr)
        return;
    m_pGroupMgr->writeElementOperationLog(kLogElementAddedByDevice, data.groupGuid, data.guid, data.name,
        static_cast<orvo7731::IElement::ElementType>(data.type), std::string());
}

QString CLocalLogController::deviceToGroupFailedText(const protocol::DeviceToGroupFailedNotifyData& data)
{
    // The code string is split into a module and a number, because the error texts are looked up
    // by that pair.
    const Base::Error::ErrorCode error = protocol::Str2ErrorCode(data.code);
    QString message = tr("ImportingFailed") + QLatin1Char(' ') +
                      Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(error.module, error.code);
    // With failed items A and B the notice is the heading, the error text and the FailedItems
    // label on one line, then A and B on a line each. An empty list ends the text after the error.
    if (!data.failedResourceList.empty()) {
        message += QLatin1Char(' ') + tr("FailedItems");
        for (const protocol::FailedResource& r : data.failedResourceList)
            message += QLatin1Char('\n') + QString::fromStdString(r.name);
    }
    return message;
}

void CLocalLogController::onDeviceToGroupFailed(protocol::DeviceToGroupFailedNotifyData data)
{
    // Shown at the bottom right of the main window's screen.
    Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(
        deviceToGroupFailedText(data), CMainWindowManager::Instance()->getMainWindow());
}

} // namespace clientframework
