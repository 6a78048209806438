#pragma once

// The resource groups and their elements in the store (tables `groups` and
// `elements`). A camera channel has one element GUID: `elements.resource_guid`
// is unique, so a channel belongs to at most one group. Importing a channel
// that another group holds moves its element, GUID and all, so that its
// alarms, history and permission entries follow it; only a channel the
// target group holds already is refused (18-4601).
//
// The writes take the connection of a transaction the caller runs (the
// `work` of CStore::Write), so that a device add with "importGroup" writes
// device, channels, group and elements in one transaction, and a device
// delete removes its elements and emptied groups in its own. A write never
// pushes: it collects the pushes it owes in a GroupPushes, which the caller
// hands to SendGroupPushes once the transaction has committed (and drops
// when it rolled back).
//
// Sequences give the order: a new group or element goes after the last one
// (0 for the first), a move renumbers the groups (or the elements of the
// group) 0 .. n-1 in their new order, and a removal leaves a gap.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Ostrel {
class CSQLite3Conn;
} // namespace Ostrel

namespace protocol {
struct IWebsocketData;
} // namespace protocol

namespace caddon {

class CPushHub;
class CSessionTable;
class CStore;
class CUserRepository;

// The element type of a camera channel (the type the client's pages ask for).
constexpr int kElementTypeCamera = 1;

struct GroupRow {
    std::string guid;
    std::string name;
    int sequence = 0;
    int elementType = kElementTypeCamera;
    bool byDevice = false; // made by a device add with "importGroup"
};

struct ElementRow {
    std::string guid;
    std::string groupGuid;
    std::string name;
    int type = kElementTypeCamera;
    int sequence = 0;
    std::string resourceGuid; // the channel GUID
    int resourceNo = 0;       // the channel number
    std::string deviceGuid;
    std::string extInfo; // the {"cameraExtInfo": {...}} text, or empty
    bool enable = true;
};

// A resource to be placed into a group: a channel of an added device.
struct ResourceToPlace {
    std::string resourceGuid; // channel GUID
    std::string deviceGuid;
    std::string name; // the element's name (the channel's name)
    int resourceNo = 0;
    int type = kElementTypeCamera;
};

// The pushes a group or element write owes, in the order they are to go.
// An item about a camera reaches only the sessions that may see it.
struct GroupPushes {
    struct Item {
        std::shared_ptr<protocol::IWebsocketData> body;
        std::string resourceGuid; // the camera's channel GUID; empty: not about one camera
        std::string elementGuid;  // its element GUID (permission entries name cameras by it)
        std::string deviceGuid;
        bool requesterOnly = false; // "deviceToGroupFailed": to the session that asked
    };
    std::vector<Item> items;
    bool empty() const { return items.empty(); }
    void append(const GroupPushes& other) { items.insert(items.end(), other.items.begin(), other.items.end()); }
};

class CGroupRepository final {
public:
    explicit CGroupRepository(CStore& store);

    // --- Writes inside the caller's transaction ---------------------------
    // Every one throws Ostrel::CSQlite3Error on a database error (CStore::Write
    // then rolls the transaction back).

    // A new group at the end of the order: "groupAdded".
    static GroupRow AddGroup(Ostrel::CSQLite3Conn& db, const std::string& name, bool byDevice, int elementType,
                             GroupPushes& pushes);

    enum class PlaceResult { Ok, GroupMissing, AlreadyInGroup };
    // One resource as a new element at the end of the group: "elementAdded"
    // (with `byDevice`). AlreadyInGroup (18-4601) when the resource has an
    // element in any group; nothing is written then.
    static PlaceResult PlaceResource(Ostrel::CSQLite3Conn& db, const std::string& groupGuid,
                                     const ResourceToPlace& resource, bool byDevice, ElementRow& element,
                                     GroupPushes& pushes);

    // An operator's import of one resource into a group. A resource without
    // an element is placed as by PlaceResource. One whose element is in
    // another group moves there with its GUID, name and extension text, at
    // the end of the target's order: "elementRemoved" for the old group,
    // then "elementAdded" for the new one; the old group stays, even when
    // empty. AlreadyInGroup (18-4601) only when the target holds it already.
    static PlaceResult ImportResource(Ostrel::CSQLite3Conn& db, const std::string& groupGuid,
                                      const ResourceToPlace& resource, ElementRow& element, GroupPushes& pushes);

    // The "importGroup" of a device add: a by-device group named `groupName`
    // holding an element per resource, in the order given. Resources that are
    // in a group already stay where they are and are named in one
    // "deviceToGroupFailed" (18-4601) to the requester.
    static GroupRow ImportDevice(Ostrel::CSQLite3Conn& db, const std::string& groupName,
                                 const std::vector<ResourceToPlace>& resources, GroupPushes& pushes);

    // The elements of these resources are removed ("elementRemoved"), then
    // every by-device group they left empty ("groupRemoved").
    static void RemoveResources(Ostrel::CSQLite3Conn& db, const std::vector<std::string>& resourceGuids,
                                GroupPushes& pushes);
    // As RemoveResources for every element of the device (a device delete);
    // the by-device group the device brought goes too when it is empty.
    static void RemoveDevice(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid, GroupPushes& pushes);

    // Removes those of the groups that are by-device and empty ("groupRemoved").
    static void RemoveEmptyDeviceGroups(Ostrel::CSQLite3Conn& db, const std::set<std::string>& groupGuids,
                                        GroupPushes& pushes);

    // Reads on the caller's connection.
    static std::vector<ElementRow> ElementsOfDevice(Ostrel::CSQLite3Conn& db, const std::string& deviceGuid);
    static std::optional<ElementRow> ElementOfResource(Ostrel::CSQLite3Conn& db, const std::string& resourceGuid);
    static std::optional<GroupRow> FindGroup(Ostrel::CSQLite3Conn& db, const std::string& groupGuid);

    // --- Reads through the store ------------------------------------------
    std::vector<GroupRow> Groups() const;
    std::vector<ElementRow> Elements(const std::string& groupGuid) const;
    std::optional<ElementRow> Element(const std::string& elementGuid) const;
    std::optional<ElementRow> ElementByResource(const std::string& resourceGuid) const;

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
};

// Sends what a committed write owes: items about a camera to the sessions
// whose user is a super user or administrator or holds an entry on that
// camera (its element GUID) or its device; the others to every logged-in
// session; a requester-only item to `requesterSessionId` alone (dropped when
// it is empty).
void SendGroupPushes(CPushHub& hub, const CSessionTable& sessions, const CUserRepository& users,
                     const GroupPushes& pushes, const std::string& requesterSessionId);

// Whether the user may see a camera or device: super users and
// administrators see all, anyone else what it holds an entry on
// ("resourceGUID,code" for the element GUID or the device GUID).
bool UserMaySee(int userType, const std::vector<std::string>& entries, const std::string& elementGuid,
                const std::string& deviceGuid);

} // namespace caddon
