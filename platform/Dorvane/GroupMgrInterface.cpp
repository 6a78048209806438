/*
 * Turns each change of groups or elements into a request: check the ids, fill a body, send it,
 * judge the reply, log the outcome. The last error ties the steps together: refuseEmpty() and
 * allSucceeded() set it, and reportFailure() reads it for the log and the notice, so nothing that
 * may overwrite it belongs between a failed step and its report. importDeviceToGroup() differs in
 * that it goes on after a failure and collects the codes per device. No group state is kept here,
 * so a successful call changes nothing in this object.
 */
#include "platform/Dorvane/GroupMgrInterface.h"

#include "platform/Dorvane/LocalLogManager.h"

#include <easylogging++.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupMaintainJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Vextor/RequestSender.h"
#include "platform/Vextor/Vextor.h"
#include "platform/orvo7731/IGroup.h"
#include "platform/orvo7731/IGroupManager.h"

namespace Dorvane {

namespace {

namespace routes = protocol::routes;

// Mode 1 of the key filter: the body writes only the listed keys, so that a
// rename never sends a position and a move never sends a name.
constexpr int kWhiteList = 1;

// True means refused, so callers return false on it. They return before reportFailure(), which is
// why an empty id sets the last error but gives neither a log line nor a notice.
bool refuseEmpty(const std::string& id)
{
    if (!id.empty())
        return false;
    Base::Error::SetLastError(tirel::kErrorModule, tirel::kErrorBadArgument);
    return true;
}

// The first per-item pair that is not a success becomes the last error;
// true when there is none.
template <class List>
bool allSucceeded(const List& results)
{
    // Stops at the first failure, so later ones in the list are not told. An empty list gives
    // true: a caller that must know its item was answered has to check that itself, as
    // importDeviceToGroup() does.
    for (const auto& result : results) {
        Base::Error::ErrorCode code;
        // A code text that cannot be read counts as a failure under the client's own pair, so that
        // a malformed reply does not pass for success.
        if (!protocol::TryStr2ErrorCode(result.code, code)) {
            Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
            return false;
        }
        // The number alone decides; the module is not looked at.
        if (code.code != 0) {
            Base::Error::SetLastError(code);
            return false;
        }
    }
    return true;
}

// Module 2 with code 804 gives "2-804".
std::string pairText(const Base::Error::ErrorCode& code)
{
    return std::to_string(code.module) + "-" + std::to_string(code.code);
}

} // namespace

// Sends nothing. Both managers may be null: requests use neither, and writeElementOperationLog()
// tests the group manager before using it.
CGroupMgrInterface::CGroupMgrInterface(std::shared_ptr<orvo7731::IGroupManager> groupManager,
                                       std::shared_ptr<orvo7731::IAbstractDeviceManager> deviceManager,
                                       QWidget* parent)
    : m_groupManager(std::move(groupManager)), m_deviceManager(std::move(deviceManager)), m_parent(parent)
{
}

CGroupMgrInterface::~CGroupMgrInterface() = default;

void CGroupMgrInterface::reportFailure(const char* operation, const std::string& id, QWidget* parent) const
{
    // Copied first, so that the log line and the notice name the same error whatever the calls
    // below do to the last error.
    const Base::Error::ErrorCode error = Base::Error::GetLastError();
    LOG(WARNING) << "Failed to " << operation << ". [id-" << id << "] [error-" << pairText(error) << "]";
    // A widget passed by the operation wins over the one given at construction.
    CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(error), parent ? parent : m_parent);
}

bool CGroupMgrInterface::createDefaultGroup()
{
    // Only the default-name flag is set and no name is given. The reply is received but not handed
    // on, so the caller does not learn the new group's id from this call.
    protocol::GroupAdd body;
    body.defaultName = true;
    protocol::GroupAddData reply;
    if (!tirel::detail::SendJSON(routes::kGroupCreate, {}, &body, &reply)) {
        reportFailure("create a group", "", nullptr);
        return false;
    }
    return true;
}

bool CGroupMgrInterface::modifyGoupName(const std::string& groupId, const QString& newName, const QString& oldName,
                                        bool newGroup)
{
    if (refuseEmpty(groupId))
        return false;
    // With this filter mode a field is sent only if `items` names its key. Another field therefore
    // needs both its value and its key here; setting the value alone would have no effect on the
    // service.
    protocol::GroupModify body;
    body.mode = kWhiteList;
    body.items = {"name"};
    body.name = newName.toStdString();
    if (!tirel::detail::SendJSON(routes::kGroupModify, {groupId}, &body, nullptr)) {
        reportFailure("rename a group", groupId, nullptr);
        return false;
    }
    LOG(INFO) << "Group renamed. [id-" << groupId << "] [new-" << (newGroup ? "yes" : "no") << "] [from-"
              << oldName.toStdString() << "] [to-" << body.name << "]";
    return true;
}

bool CGroupMgrInterface::changeGroupOrder(const std::string& groupId, unsigned int row)
{
    if (refuseEmpty(groupId))
        return false;
    protocol::GroupModify body;
    body.mode = kWhiteList;
    body.items = {"insertSequence"};
    // Limited before the cast, because a plain cast of a large row would typically come out
    // negative: 3000000000 would become -1294967296, but is sent as 2147483647. Row 4 stays 4.
    body.insertSequence = static_cast<int>(std::min<unsigned int>(row, static_cast<unsigned int>(INT32_MAX)));
    if (!tirel::detail::SendJSON(routes::kGroupModify, {groupId}, &body, nullptr)) {
        reportFailure("move a group", groupId, nullptr);
        return false;
    }
    return true;
}

bool CGroupMgrInterface::deleteGroup(const std::string& groupId, const QString& name)
{
    if (refuseEmpty(groupId))
        return false;
    protocol::GroupDelete body;
    body.groupGuidList = {groupId};
    protocol::GroupDeleteResultListData reply;
    // Two things can fail: the request as a whole, or the group's own entry in an accepted reply.
    // The order matters, since the reply is looked at only after the request succeeded. In both
    // cases the last error is already set for reportFailure().
    if (!tirel::detail::SendJSON(routes::kGroupDelete, {}, &body, &reply) ||
        !allSucceeded(reply.groupDeleteResultList)) {
        reportFailure("delete a group", groupId, nullptr);
        return false;
    }
    LOG(INFO) << "Group deleted. [id-" << groupId << "] [name-" << name.toStdString() << "]";
    return true;
}

bool CGroupMgrInterface::resourceToGroup(const std::string& groupId, const std::vector<ResourceRecord>& resources)
{
    if (refuseEmpty(groupId))
        return false;
    protocol::ResourceToGroup body;
    // Only the id, the type and the device GUID of a record are sent; its two texts stay on the
    // client.
    for (const ResourceRecord& record : resources) {
        protocol::Resource resource;
        resource.guid = std::get<0>(record);
        resource.type = static_cast<int>(std::get<1>(record));
        resource.deviceGuid = std::get<2>(record);
        body.resourceList.push_back(std::move(resource));
    }
    protocol::ResourceToGroupResultListData reply;
    if (!tirel::detail::SendJSON(routes::kGroupElementsAdd, {groupId}, &body, &reply)) {
        reportFailure("import resources into a group", groupId, nullptr);
        return false;
    }
    // Refused channels are told to the pages by the service's
    // "deviceToGroupFailed" push; no second notice here.
    if (!allSucceeded(reply.resourceToGroupResultList)) {
        LOG(WARNING) << "Failed to import every resource into a group. [id-" << groupId << "] [error-"
                     << pairText(Base::Error::GetLastError()) << "]";
        return false;
    }
    return true;
}

std::map<std::string, Base::Error::ErrorCode> CGroupMgrInterface::importDeviceToGroup(
    const std::vector<std::pair<std::string, std::string>>& devices)
{
    // Keyed by device GUID and filled only on failure, so an empty map means that every device
    // succeeded. One device's failure does not stop the loop.
    std::map<std::string, Base::Error::ErrorCode> failures;
    for (const auto& device : devices) {
        const std::string& name = device.first;
        const std::string& guid = device.second;
        if (refuseEmpty(guid)) {
            // Devices without a GUID share the one entry under the empty key.
            failures[guid] = Base::Error::GetLastError();
            continue;
        }
        protocol::GroupAdd body;
        body.name = name;
        protocol::DeviceID id;
        id.deviceGuid = guid;
        body.deviceIDList.push_back(id);
        protocol::GroupAddData reply;
        if (!tirel::detail::SendJSON(routes::kGroupCreate, {}, &body, &reply)) {
            failures[guid] = Base::Error::GetLastError();
            LOG(WARNING) << "Failed to create a group for a device. [device-" << guid << "] [error-"
                         << pairText(failures[guid]) << "]";
            continue;
        }
        // Tells whether the reply speaks of this device at all. Entries for other GUIDs are passed
        // over, and without this flag a reply lacking the device would look like success, as
        // nothing would have been put into `failures`.
        bool own = false;
        for (const protocol::DeviceToGroupResult& result : reply.deviceToGroupResultList) {
            if (result.deviceGuid != guid)
                continue;
            own = true;
            // The single result is wrapped in a list so that allSucceeded() can read its code and
            // set the last error. If the device has several failed results, the last one stays in
            // the map.
            if (!allSucceeded(std::vector<protocol::DeviceToGroupResult>{result}))
                failures[guid] = Base::Error::GetLastError();
        }
        if (!own) {
            Base::Error::SetLastError(protocol::kClientCheckModule, protocol::kInvalidReplyCode);
            failures[guid] = Base::Error::GetLastError();
        }
        // Asks with count() because operator[] would insert an entry, and a device that succeeded
        // would then be returned as failed.
        if (failures.count(guid) == 0) {
            LOG(INFO) << "Group created for a device. [device-" << guid << "] [group-" << reply.group.guid << "]";
            continue;
        }
        LOG(WARNING) << "Failed to put a device into its group. [device-" << guid << "] [error-"
                     << pairText(failures[guid]) << "]";
        // Deletes the group only when the reply shows it without elements. If some channels got
        // in, the group stays although the device is listed as failed. The id is tested too, since
        // deleteGroup() refuses an empty one. The device keeps the code of its import, not one
        // from the deletion.
        if (reply.group.elementList.empty() && !reply.group.guid.empty()) {
            const Base::Error::ErrorCode kept = failures[guid];
            deleteGroup(reply.group.guid, QString::fromStdString(reply.group.name));
            failures[guid] = kept;
        }
    }
    return failures;
}

bool CGroupMgrInterface::modifyElementName(const std::string& groupId, const std::string& elementId,
                                           orvo7731::IElement::ElementType elementType, const QString& newName,
                                           const QString& oldName, bool flag)
{
    (void)flag; // the pages always pass true; the service renames the same way
    // Both ids are needed because the route addresses an element within its group; the group id
    // comes first in the list handed to SendJSON.
    if (refuseEmpty(groupId) || refuseEmpty(elementId))
        return false;
    protocol::ElementModify body;
    body.mode = kWhiteList;
    body.items = {"name"};
    body.name = newName.toStdString();
    if (!tirel::detail::SendJSON(routes::kGroupElementModify, {groupId, elementId}, &body, nullptr)) {
        reportFailure("rename an element", elementId, nullptr);
        return false;
    }
    // The element type and the old name serve this log line only; they are not part of the
    // request.
    LOG(INFO) << "Element renamed. [id-" << elementId << "] [type-" << static_cast<int>(elementType) << "] [from-"
              << oldName.toStdString() << "] [to-" << body.name << "]";
    return true;
}

bool CGroupMgrInterface::modifyElementOrder(const std::string& groupId, const std::string& elementId,
                                            unsigned int position)
{
    if (refuseEmpty(groupId) || refuseEmpty(elementId))
        return false;
    protocol::ElementModify body;
    body.mode = kWhiteList;
    body.items = {"insertSequence"};
    // The same limit as in changeGroupOrder(): the largest position sent is 2147483647.
    body.insertSequence = static_cast<int>(std::min<unsigned int>(position, static_cast<unsigned int>(INT32_MAX)));
    if (!tirel::detail::SendJSON(routes::kGroupElementModify, {groupId, elementId}, &body, nullptr)) {
        reportFailure("move an element", elementId, nullptr);
        return false;
    }
    return true;
}

bool CGroupMgrInterface::modifyCameraExtInfo(const std::string& groupId, const std::string& cameraId,
                                             const std::string& extInfo, const QString& cameraName)
{
    if (refuseEmpty(groupId) || refuseEmpty(cameraId))
        return false;
    protocol::ElementModify body;
    body.mode = kWhiteList;
    body.items = {"extInfo"};
    // The text goes out as it was given, without being parsed or checked here. Which settings it
    // names is up to the caller; writeExtInfo() in GroupSource.cpp builds one that lists a single
    // key.
    body.extInfo = extInfo;
    if (!tirel::detail::SendJSON(routes::kGroupElementModify, {groupId, cameraId}, &body, nullptr)) {
        reportFailure("change a camera's parameters", cameraId, nullptr);
        return false;
    }
    LOG(INFO) << "Camera parameters changed. [id-" << cameraId << "] [name-" << cameraName.toStdString() << "]";
    return true;
}

bool CGroupMgrInterface::deleteElements(const std::string& groupId, const std::vector<ElementRecord>& elements)
{
    if (refuseEmpty(groupId))
        return false;
    protocol::ElementDelete body;
    // The ids are checked while the body is built, before anything is sent. With three records of
    // which the second has an empty id, the call returns false and no element is removed, not even
    // the first. Names, types and device GUIDs are not sent.
    for (const ElementRecord& record : elements) {
        if (refuseEmpty(std::get<0>(record)))
            return false;
        body.elementGuidList.push_back(std::get<0>(record));
    }
    protocol::ElementDeleteResultListData reply;
    if (!tirel::detail::SendJSON(routes::kGroupElementsDelete, {groupId}, &body, &reply) ||
        !allSucceeded(reply.elementDeleteResultList)) {
        reportFailure("remove elements from a group", groupId, nullptr);
        return false;
    }
    return true;
}

bool CGroupMgrInterface::syncGroupElementName(const std::string& groupId, orvo7731::IElement::ElementType elementType,
                                              const std::vector<std::string>& elementIds, QWidget* parent)
{
    if (refuseEmpty(groupId))
        return false;
    protocol::SyncElementNameReq body;
    body.elementType = static_cast<int>(elementType);
    // An empty list is passed on as it is, not refused, because it has a meaning of its own: the
    // whole group.
    body.guidList = elementIds;
    protocol::SyncElementNameRspListData reply;
    if (!tirel::detail::SendJSON(routes::kGroupElementsSyncName, {groupId}, &body, &reply) ||
        !allSucceeded(reply.syncElementNameRspList)) {
        // The one operation that lets its caller choose the widget for the notice; the others pass
        // null and so fall back to m_parent.
        reportFailure("give elements their channel names", groupId, parent);
        return false;
    }
    return true;
}

bool CGroupMgrInterface::writeElementOperationLog(int logType, const std::string& groupGuid,
    const std::string& elementGuid, const std::string& elementName, orvo7731::IElement::ElementType elementType,
    const std::string& detail)
{
    // The record names the group as the operator knows it, by its name.
    std::string groupName;
    // Without a manager, a group id or a matching group the name stays empty, and the record is
    // written all the same.
    if (m_groupManager && !groupGuid.empty())
        if (const std::shared_ptr<orvo7731::IGroup> group = m_groupManager->getGroup(groupGuid))
            groupName = group->GetName();
    CLocalLogManager::Instance().writeOperationLog(logType, std::string(), -1, groupName, elementName,
        static_cast<int>(elementType), elementGuid, detail, std::string(), std::string());
    return true;
}

} // namespace Dorvane
