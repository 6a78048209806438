#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QtCore/QString>

#include "platform/Base/Error.h"
#include "platform/orvo7731/IElement.h"
#include "platform/orvo7731/ResourceType.h"

class QWidget;

namespace orvo7731 {
class IGroupManager;
class IAbstractDeviceManager;
} // namespace orvo7731

namespace Dorvane {

// The client's group manager: every change of groups and their elements the
// client pages make goes through it to the service (resourceManagement/
// groups...), over the communication layer's request road and so the
// client's HTTP adapter and session. The new state reaches the pages through
// the service's pushes, not through these calls.
//
// Every operation is one synchronous request on the calling thread and
// returns true when the service took the whole change. On false the last
// error holds the pair (the service's, the HTTP adapter's or the
// communication layer's), the failure is logged, and a refusal of the
// request is shown as a notice at the bottom right of the screen with the
// error text. An empty group or element id sends nothing ({2, 804}).
class CGroupMgrInterface final {
public:
    // (resource id = channel GUID, resource type, device GUID, the device
    // model's text for the resource, channel name)
    using ResourceRecord =
        std::tuple<std::string, orvo7731::Device::ResourceType, std::string, std::string, std::string>;
    // (element id, element type, element name, device GUID)
    using ElementRecord = std::tuple<std::string, orvo7731::IElement::ElementType, QString, std::string>;

    // The two managers are kept for the pages' models; the parent widget is
    // the owner of the notices (none: the main window).
    CGroupMgrInterface(std::shared_ptr<orvo7731::IGroupManager> groupManager,
                       std::shared_ptr<orvo7731::IAbstractDeviceManager> deviceManager, QWidget* parent = nullptr);
    ~CGroupMgrInterface();
    CGroupMgrInterface(const CGroupMgrInterface&) = delete;
    CGroupMgrInterface& operator=(const CGroupMgrInterface&) = delete;

    // A new empty group with a name the service chooses ("groupAdded"
    // follows).
    bool createDefaultGroup();
    // Renames a group; sends only "name". The old name and the new-group
    // flag name the change in the log.
    bool modifyGoupName(const std::string& groupId, const QString& newName, const QString& oldName, bool newGroup);
    // Moves a group to the 0-based top-level row; sends only "insertSequence".
    bool changeGroupOrder(const std::string& groupId, unsigned int row);
    // Deletes one group with its elements.
    bool deleteGroup(const std::string& groupId, const QString& name);

    // Imports channels into a group. True when every one of them became an
    // element; a channel that already belongs to a group is refused by the
    // service (which tells the pages by "deviceToGroupFailed"), and then the
    // result is false with that channel's pair.
    bool resourceToGroup(const std::string& groupId, const std::vector<ResourceRecord>& resources);
    // Makes one group per device, in the list's order, named after the
    // device as listed (the pair's first member; the second is the device's
    // GUID) and holding its channels: one "groupAdd" each. The result maps
    // each device whose request or own outcome failed to its pair; a group
    // that got none of its device's channels is deleted again, so that no
    // empty group is left for a device that failed. No notice is shown: the
    // caller names each failed device.
    std::map<std::string, Base::Error::ErrorCode> importDeviceToGroup(
        const std::vector<std::pair<std::string, std::string>>& devices);
    // Renames an element; sends only "name".
    bool modifyElementName(const std::string& groupId, const std::string& elementId,
                           orvo7731::IElement::ElementType elementType, const QString& newName,
                           const QString& oldName, bool flag);
    // Moves an element to a 0-based position in its group; sends only
    // "insertSequence".
    bool modifyElementOrder(const std::string& groupId, const std::string& elementId, unsigned int position);
    // Writes a camera's extension text (the "extInfo" form); sends only
    // "extInfo".
    bool modifyCameraExtInfo(const std::string& groupId, const std::string& cameraId, const std::string& extInfo,
                             const QString& cameraName);
    // Removes elements from a group; all or nothing on the service.
    bool deleteElements(const std::string& groupId, const std::vector<ElementRecord>& elements);
    // Gives elements the names of their channels; an empty list means every
    // element of the group. True when every element was renamed.
    bool syncGroupElementName(const std::string& groupId, orvo7731::IElement::ElementType elementType,
                              const std::vector<std::string>& elementIds, QWidget* parent = nullptr);

    // One operation record about an element: the element's GUID, name and
    // type and `detail` (the record has no field for the group, which the
    // element's GUID names on the service). Always true: the record goes to
    // the log sink, which drops what it cannot deliver.
    bool writeElementOperationLog(int logType, const std::string& groupGuid, const std::string& elementGuid,
                                  const std::string& elementName, orvo7731::IElement::ElementType elementType,
                                  const std::string& detail);

private:
    // Logs the failure of `operation` and shows its notice.
    void reportFailure(const char* operation, const std::string& id, QWidget* parent) const;

    std::shared_ptr<orvo7731::IGroupManager> m_groupManager;
    std::shared_ptr<orvo7731::IAbstractDeviceManager> m_deviceManager;
    QWidget* m_parent = nullptr;
};

} // namespace Dorvane
