/*
 * Stores groups and the elements that place resources in them, and builds the notifications that
 * tell clients of each change. The changing methods work on a connection the caller passes in, so
 * that several of them can share one transaction, and they append to a GroupPushes list instead of
 * sending. SendGroupPushes is the separate last step, which filters that list by what each
 * session's user may see. A resource stands in at most one group: PlaceResource refuses one that
 * is already held, while ImportResource moves it. The const readers go through the store's own
 * read access.
 */
#include "platform/Caddon/GroupRepository.h"

#include <algorithm>
#include <map>
#include <set>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {
namespace {

using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

namespace c = protocol::contract;

// GroupOf reads these columns by position, so the order here and its indexes 0 to 4 must change
// together. The trailing space lets callers append their clause.
constexpr const char kGroupColumns[] = "SELECT guid, name, sequence, element_type, by_device FROM groups ";
// ElementOf depends on this order in the same way, with indexes 0 to 9.
constexpr const char kElementColumns[] =
    "SELECT guid, group_guid, name, type, sequence, resource_guid, resource_no, device_guid, ext_info, enable "
    "FROM elements ";
// The pair of a resource that is in a group already.
constexpr const char kAlreadyInGroupCode[] = "18-4601";

GroupRow GroupOf(const CSQLite3Recordset& rs)
{
    GroupRow row;
    row.guid = rs.GetString(0);
    row.name = rs.GetString(1);
    row.sequence = rs.GetInt(2);
    row.elementType = rs.GetInt(3);
    row.byDevice = rs.GetInt(4) != 0;
    return row;
}

ElementRow ElementOf(const CSQLite3Recordset& rs)
{
    ElementRow row;
    row.guid = rs.GetString(0);
    row.groupGuid = rs.GetString(1);
    row.name = rs.GetString(2);
    row.type = rs.GetInt(3);
    row.sequence = rs.GetInt(4);
    row.resourceGuid = rs.GetString(5);
    row.resourceNo = rs.GetInt(6);
    row.deviceGuid = rs.GetString(7);
    row.extInfo = rs.GetString(8);
    row.enable = rs.GetInt(9) != 0;
    return row;
}

// The `where` text is joined into the SQL as it stands and may carry an ORDER BY as well; values
// belong in `params`, in the order of the question marks.
std::vector<ElementRow> ElementsWhere(CSQLite3Conn& db, const std::string& where, const Ostrel::CSQLite3Params& params)
{
    std::vector<ElementRow> rows;
    CSQLite3Recordset rs;
    db.Execute(std::string(kElementColumns) + where, params, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        rows.push_back(ElementOf(rs));
    }
    return rows;
}

// The sequence after the last one in use (0 for none): new rows go to the end.
int NextSequence(CSQLite3Conn& db, const std::string& sql, const Ostrel::CSQLite3Params& params)
{
    CSQLite3Recordset rs;
    db.Execute(sql, params, rs);
    // An aggregate such as max() returns one row even when nothing matches, holding NULL, so the
    // test for empty text is what catches an empty group. Gaps are not refilled: sequences 0, 1
    // and 4 give 5.
    return rs.IsEOF() || rs.GetString(0).empty() ? 0 : rs.GetInt(0) + 1;
}

// Copies the element's GUIDs into the item, because SendGroupPushes decides from them who receives
// it. Without an element they stay empty, and the push goes out unfiltered unless it is for the
// requester only.
void AddItem(GroupPushes& pushes, std::shared_ptr<protocol::IWebsocketData> body, const ElementRow* element = nullptr,
             bool requesterOnly = false)
{
    GroupPushes::Item item;
    item.body = std::move(body);
    if (element) {
        item.resourceGuid = element->resourceGuid;
        item.elementGuid = element->guid;
        item.deviceGuid = element->deviceGuid;
    }
    item.requesterOnly = requesterOnly;
    pushes.items.push_back(std::move(item));
}

// The push that `element` now stands in its group.
void AddElementAdded(GroupPushes& pushes, const ElementRow& element, bool byDevice)
{
    auto body = std::make_shared<protocol::ElementAddedNotifyData>();
    body->guid = element.guid;
    body->groupGuid = element.groupGuid;
    body->name = element.name;
    body->sequence = element.sequence;
    body->type = element.type;
    body->byDevice = byDevice;
    AddItem(pushes, body, &element);
}

std::string Envelope(const protocol::IWebsocketData& body, const std::shared_ptr<protocol::IWebsocketData>& shared)
{
    protocol::WebSocketNotifyData envelope(shared);
    envelope.guid = Base::GuidUtil::CreateGuid();
    // A null type name becomes an empty text here, since building a std::string from a null
    // pointer is undefined.
    envelope.type = body.GetTypeName() ? body.GetTypeName() : "";
    return envelope.Serialise();
}

} // namespace

CGroupRepository::CGroupRepository(CStore& store) : m_store(store) {}

// Puts the new group behind the last one and queues its push. The maximum is read and the row
// inserted in two statements, so the caller's transaction has to hold them together. The link to a
// device is not set here; ImportDevice adds it.
GroupRow CGroupRepository::AddGroup(CSQLite3Conn& db, const std::string& name, bool byDevice, int elementType,
                                    GroupPushes& pushes)
{
    GroupRow row;
    row.guid = Base::GuidUtil::CreateGuid();
    row.name = name;
    row.sequence = NextSequence(db, "SELECT max(sequence) FROM groups", {});
    row.elementType = elementType;
    row.byDevice = byDevice;
    db.Execute("INSERT INTO groups(guid, name, sequence, element_type, by_device) VALUES(?, ?, ?, ?, ?)",
               {row.guid, row.name, row.sequence, row.elementType, row.byDevice});
    auto body = std::make_shared<protocol::GroupAddedNotifyData>();
    body->guid = row.guid;
    body->name = row.name;
    body->sequence = row.sequence;
    body->byDevice = byDevice;
    AddItem(pushes, body);
    return row;
}

CGroupRepository::PlaceResult CGroupRepository::PlaceResource(CSQLite3Conn& db, const std::string& groupGuid,
                                                              const ResourceToPlace& resource, bool byDevice,
                                                              ElementRow& element, GroupPushes& pushes)
{
    // Both refusals come before the first write, so a refused resource leaves the database,
    // `element` and the pushes as they were.
    if (!FindGroup(db, groupGuid)) {
        return PlaceResult::GroupMissing;
    }
    if (ElementOfResource(db, resource.resourceGuid)) {
        return PlaceResult::AlreadyInGroup;
    }
    element = ElementRow {};
    element.guid = Base::GuidUtil::CreateGuid();
    element.groupGuid = groupGuid;
    element.name = resource.name;
    element.type = resource.type;
    element.sequence = NextSequence(db, "SELECT max(sequence) FROM elements WHERE group_guid = ?", {groupGuid});
    element.resourceGuid = resource.resourceGuid;
    element.resourceNo = resource.resourceNo;
    element.deviceGuid = resource.deviceGuid;
    element.enable = true;
    // ext_info and enable are literals, which leaves eight values to bind for ten columns. An
    // empty device GUID is bound as a default-constructed value instead of as empty text.
    db.Execute("INSERT INTO elements(guid, group_guid, name, type, sequence, resource_guid, resource_no, device_guid, "
               "ext_info, enable) VALUES(?, ?, ?, ?, ?, ?, ?, ?, '', 1)",
               {element.guid, element.groupGuid, element.name, element.type, element.sequence, element.resourceGuid,
                element.resourceNo,
                element.deviceGuid.empty() ? Ostrel::CSQLite3Value() : Ostrel::CSQLite3Value(element.deviceGuid)});
    AddElementAdded(pushes, element, byDevice);
    return PlaceResult::Ok;
}

// Places a resource that is in no group yet, or moves one that is. A move updates the existing
// row, so the element keeps its GUID and its stored name, and the name in `resource` is not used.
CGroupRepository::PlaceResult CGroupRepository::ImportResource(CSQLite3Conn& db, const std::string& groupGuid,
                                                               const ResourceToPlace& resource, ElementRow& element,
                                                               GroupPushes& pushes)
{
    if (!FindGroup(db, groupGuid)) {
        return PlaceResult::GroupMissing;
    }
    const std::optional<ElementRow> held = ElementOfResource(db, resource.resourceGuid);
    if (!held) {
        return PlaceResource(db, groupGuid, resource, false, element, pushes);
    }
    // Without this check, importing into the same group would push the element to the end and send
    // a removal and an addition for nothing.
    if (held->groupGuid == groupGuid) {
        return PlaceResult::AlreadyInGroup;
    }
    element = *held;
    element.groupGuid = groupGuid;
    // The element's row still belongs to the old group at this point, so only the target's rows
    // count: a target holding 0 to 2 gives the moved element 3.
    element.sequence = NextSequence(db, "SELECT max(sequence) FROM elements WHERE group_guid = ?", {groupGuid});
    db.Execute("UPDATE elements SET group_guid = ?, sequence = ? WHERE guid = ?",
               {element.groupGuid, element.sequence, element.guid});
    // The removal carries the old group's GUID from `held` and is queued before the addition, so a
    // client that applies pushes in order does not end up dropping the element it has just added.
    // The old group is not checked for being empty here; a by-device group emptied by a move is
    // dealt with in RemoveDevice.
    auto removed = std::make_shared<protocol::ElementRemovedNotifyData>();
    removed->guid = held->guid;
    removed->groupGuid = held->groupGuid;
    AddItem(pushes, removed, &*held);
    AddElementAdded(pushes, element, false);
    return PlaceResult::Ok;
}

// Makes a by-device group and places the device's resources in it. A resource that is already held
// elsewhere stays there and does not stop the rest: of four resources with the second one taken,
// the other three get sequences 0, 1 and 2, and one failure push names the second.
GroupRow CGroupRepository::ImportDevice(CSQLite3Conn& db, const std::string& groupName,
                                        const std::vector<ResourceToPlace>& resources, GroupPushes& pushes)
{
    GroupRow group = AddGroup(db, groupName, true, kElementTypeCamera, pushes);
    // Only the first resource is asked for its device, so the list must belong to a single device.
    // RemoveDevice later finds the group through this column.
    if (!resources.empty() && !resources.front().deviceGuid.empty()) {
        db.Execute("UPDATE groups SET device_guid = ? WHERE guid = ?", {resources.front().deviceGuid, group.guid});
    }
    auto failed = std::make_shared<protocol::DeviceToGroupFailedNotifyData>();
    failed->name = groupName;
    failed->code = kAlreadyInGroupCode;
    for (const ResourceToPlace& resource : resources) {
        ElementRow element;
        // GroupMissing needs no handling, because the group was inserted just above on the same
        // connection.
        if (PlaceResource(db, group.guid, resource, true, element, pushes) == PlaceResult::AlreadyInGroup) {
            protocol::FailedResource entry;
            entry.name = resource.name;
            failed->failedResourceList.push_back(entry);
        }
    }
    // All refused resources share one push, and it goes only to the session that asked for the
    // import.
    if (!failed->failedResourceList.empty()) {
        AddItem(pushes, failed, nullptr, true);
    }
    return group;
}

void CGroupRepository::RemoveResources(CSQLite3Conn& db, const std::vector<std::string>& resourceGuids,
                                       GroupPushes& pushes)
{
    std::set<std::string> touched;
    for (const std::string& resourceGuid : resourceGuids) {
        const std::optional<ElementRow> element = ElementOfResource(db, resourceGuid);
        // A resource that is in no group is skipped without a push, and so is the second mention
        // of a GUID listed twice, since its row is gone by then.
        if (!element) {
            continue;
        }
        db.Execute("DELETE FROM elements WHERE guid = ?", {element->guid});
        auto body = std::make_shared<protocol::ElementRemovedNotifyData>();
        body->guid = element->guid;
        body->groupGuid = element->groupGuid;
        AddItem(pushes, body, &*element);
        // Affected groups are collected and checked after the loop, so each is judged once, when
        // all its removals are done.
        touched.insert(element->groupGuid);
    }
    RemoveEmptyDeviceGroups(db, touched, pushes);
}

void CGroupRepository::RemoveEmptyDeviceGroups(CSQLite3Conn& db, const std::set<std::string>& groupGuids,
                                               GroupPushes& pushes)
{
    // A by-device group lives as long as it holds something; groups the user
    // made stay, empty or not.
    for (const std::string& groupGuid : groupGuids) {
        CSQLite3Recordset rs;
        db.Execute("SELECT by_device, (SELECT count(*) FROM elements WHERE group_guid = groups.guid) FROM groups "
                   "WHERE guid = ?",
                   {groupGuid}, rs);
        // The group stays when its row is gone already, when it is not a by-device group, or when
        // it still holds an element.
        if (rs.IsEOF() || rs.GetInt(0) == 0 || rs.GetInt(1) != 0) {
            continue;
        }
        db.Execute("DELETE FROM groups WHERE guid = ?", {groupGuid});
        auto body = std::make_shared<protocol::GroupRemovedNotifyData>();
        body->guid = groupGuid;
        AddItem(pushes, body);
    }
}

// Takes a device out of the groups in two passes: first its elements, with the by-device groups
// they leave empty, then the group linked to the device itself.
void CGroupRepository::RemoveDevice(CSQLite3Conn& db, const std::string& deviceGuid, GroupPushes& pushes)
{
    std::vector<std::string> resources;
    for (const ElementRow& element : ElementsOfDevice(db, deviceGuid)) {
        resources.push_back(element.resourceGuid);
    }
    RemoveResources(db, resources, pushes);
    // The group the device brought goes with it once it is empty, also when
    // its channels had been moved into other groups before.
    std::set<std::string> brought;
    CSQLite3Recordset rs;
    // Groups deleted by the first pass no longer match this query, so none of them is announced as
    // removed twice.
    db.Execute("SELECT guid FROM groups WHERE device_guid = ? AND by_device != 0", {deviceGuid}, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        brought.insert(rs.GetString(0));
    }
    RemoveEmptyDeviceGroups(db, brought, pushes);
}

std::vector<ElementRow> CGroupRepository::ElementsOfDevice(CSQLite3Conn& db, const std::string& deviceGuid)
{
    // Channel order, with the rowid settling ties so that the order is stable between calls.
    return ElementsWhere(db, "WHERE device_guid = ? ORDER BY resource_no, rowid", {deviceGuid});
}

std::optional<ElementRow> CGroupRepository::ElementOfResource(CSQLite3Conn& db, const std::string& resourceGuid)
{
    std::vector<ElementRow> rows = ElementsWhere(db, "WHERE resource_guid = ?", {resourceGuid});
    if (rows.empty()) {
        return std::nullopt;
    }
    // One row is enough, because PlaceResource inserts an element only for a resource that has
    // none.
    return rows.front();
}

std::optional<GroupRow> CGroupRepository::FindGroup(CSQLite3Conn& db, const std::string& groupGuid)
{
    CSQLite3Recordset rs;
    db.Execute(std::string(kGroupColumns) + "WHERE guid = ?", {groupGuid}, rs);
    if (rs.IsEOF()) {
        return std::nullopt;
    }
    return GroupOf(rs);
}

std::vector<GroupRow> CGroupRepository::Groups() const
{
    std::vector<GroupRow> rows;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(std::string(kGroupColumns) + "ORDER BY sequence, rowid", {}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            rows.push_back(GroupOf(rs));
        }
        return true;
    });
    return rows;
}

std::vector<ElementRow> CGroupRepository::Elements(const std::string& groupGuid) const
{
    std::vector<ElementRow> rows;
    m_store.Read([&](CSQLite3Conn& db) {
        rows = ElementsWhere(db, "WHERE group_guid = ? ORDER BY sequence, rowid", {groupGuid});
        return true;
    });
    return rows;
}

std::optional<ElementRow> CGroupRepository::Element(const std::string& elementGuid) const
{
    std::optional<ElementRow> row;
    m_store.Read([&](CSQLite3Conn& db) {
        std::vector<ElementRow> rows = ElementsWhere(db, "WHERE guid = ?", {elementGuid});
        if (!rows.empty()) {
            row = rows.front();
        }
        return true;
    });
    return row;
}

std::optional<ElementRow> CGroupRepository::ElementByResource(const std::string& resourceGuid) const
{
    std::optional<ElementRow> row;
    m_store.Read([&](CSQLite3Conn& db) {
        row = ElementOfResource(db, resourceGuid);
        return true;
    });
    return row;
}

// Decides whether a user may see something named by an element GUID, a device GUID or both. Super
// users and administrators see everything; others need an entry whose text before the first comma
// equals one of the two GUIDs, so an entry for the device also covers its elements.
bool UserMaySee(int userType, const std::vector<std::string>& entries, const std::string& elementGuid,
                const std::string& deviceGuid)
{
    if (userType == c::kSuperUser || userType == c::kAdministrator) {
        return true;
    }
    for (const std::string& entry : entries) {
        const std::size_t comma = entry.find(',');
        // An entry without a comma, or with nothing before it, names no resource and grants
        // nothing: "abc,1" yields "abc", while "abc" and ",1" are skipped.
        if (comma == std::string::npos || comma == 0) {
            continue;
        }
        const std::string resource = entry.substr(0, comma);
        // An empty GUID means that the item has none, and it must not count as a match.
        if ((!elementGuid.empty() && resource == elementGuid) || (!deviceGuid.empty() && resource == deviceGuid)) {
            return true;
        }
    }
    return false;
}

// Sends the queued pushes in their order. Each item takes one of three ways: to the requester
// alone, to all sessions, or to the sessions whose user may see its element or device.
void SendGroupPushes(CPushHub& hub, const CSessionTable& sessions, const CUserRepository& users,
                     const GroupPushes& pushes, const std::string& requesterSessionId)
{
    if (pushes.empty()) {
        return;
    }
    // Each session's user and entries, read once for the whole batch.
    struct Viewer {
        int type = 0;
        std::vector<std::string> entries;
    };
    // Keyed by session id, because that is all the push filter is given.
    std::map<std::string, Viewer> viewers;
    for (const SessionInfo& session : sessions.Sessions()) {
        Viewer viewer;
        viewer.type = session.userType;
        // Entries are not read for these two types, since UserMaySee answers for them before it
        // looks at any.
        if (viewer.type != c::kSuperUser && viewer.type != c::kAdministrator) {
            viewer.entries = users.Entries(session.userGuid);
        }
        viewers.emplace(session.sessionId, std::move(viewer));
    }
    for (const GroupPushes::Item& item : pushes.items) {
        if (!item.body) {
            continue;
        }
        // Built once per item, so all receivers of a push get the same envelope GUID.
        const std::string envelope = Envelope(*item.body, item.body);
        if (item.requesterOnly) {
            // With no requester session the item is dropped; it must not fall through to the
            // broadcast below.
            if (!requesterSessionId.empty()) {
                hub.PushTo(requesterSessionId, envelope, false);
            }
            continue;
        }
        // Neither GUID is set for pushes about a group as a whole, such as its creation or
        // removal, so there is nothing to check a user's entries against.
        if (item.elementGuid.empty() && item.deviceGuid.empty()) {
            hub.Push(envelope, false);
            continue;
        }
        // The filter holds references to `viewers` and `item`, so it is valid only during this
        // turn of the loop.
        hub.Push(envelope, false, [&viewers, &item](const std::string& sessionId) {
            const auto viewer = viewers.find(sessionId);
            // A session missing from the map, for example one that logged in after it was built,
            // does not get the push.
            return viewer != viewers.end() &&
                   UserMaySee(viewer->second.type, viewer->second.entries, item.elementGuid, item.deviceGuid);
        });
    }
}

} // namespace caddon
