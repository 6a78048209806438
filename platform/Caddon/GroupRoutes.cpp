/*
 * Answers the HTTP calls that list, create, change and delete resource groups and their elements.
 * A handler parses and validates its body, takes the GUIDs from the path parameters and works out
 * what the requester may see. Changes then run in one CStore::Write transaction, whose work fills
 * the reply and a GroupPushes but sends nothing. A refusal found inside the work is kept in a
 * captured variable and turned into a reply afterwards, because the work itself can only return a
 * bool. Only when Write reports success, and the request as a whole was not refused, does Send
 * pass the collected pushes on, so sessions never hear of a change that was rolled back.
 */
#include "platform/Caddon/GroupRoutes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupMaintainJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/PrintJSON.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "platform/Caddon/GroupRepository.h"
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

// Pairs of this family.
constexpr int kGroupModule = 18;
// Both codes are sent with kGroupModule in front, so clients see them as "18-4600" and "18-4601".
constexpr int kCodeGroupMissing = 4600;
constexpr int kCodeAlreadyInGroup = 4601;

// Shared texts: the short refusal helpers use them, and so do the replies that attach a result
// list to the same refusal.
constexpr const char kGroupMissingText[] = "group missing";
constexpr const char kElementMissingText[] = "unknown element";
// The stem of the names "Group 1", "Group 2" ... that a default-named group gets.
constexpr const char kDefaultGroupStem[] = "Group ";

// Result rows and failure pushes carry module and code as one text, while an envelope takes them
// as two numbers. Pair(18, 4601) gives "18-4601".
std::string Pair(int module, int code)
{
    return std::to_string(module) + "-" + std::to_string(code);
}

HttpReply BadRequest(const std::string& text)
{
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, text);
}

// Uses the same module and code as a malformed request; only the text tells a client that the
// transaction failed.
HttpReply StoreFailed()
{
    return BadRequest("the change could not be stored");
}

HttpReply GroupMissing()
{
    return EnvelopeReply(kGroupModule, kCodeGroupMissing, kGroupMissingText);
}

// Unlike a missing group, a missing element is reported under the service module's not-found code
// and not under module 18.
HttpReply ElementMissing()
{
    return EnvelopeReply(c::kServiceModule, c::kCodeNotFound, kElementMissingText);
}

HttpReply Forbidden()
{
    return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
}

// Two stages, parse and then Validate, and both leave a text in `error` when they return false, so
// callers can hand `error` straight to BadRequest. Body must offer GetTypeName and Validate, as
// the protocol structs used here do.
template <class Body>
bool ParseBody(Body& body, const RouteCall& call, std::string& error)
{
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        error = std::string("the ") + body.GetTypeName() + " body is missing or not valid";
        return false;
    }
    if (!body.Validate(error)) {
        return false;
    }
    return true;
}

// Tells a key that was sent from one that was left out. The value alone cannot do that: an
// insertSequence of 0 is a real request for the first place.
bool Seen(const protocol::IJSONStruct& body, const char* key)
{
    return body.parsedKeys.count(key) != 0;
}

// Who asks: the user's type and entries, for what it may see.
struct Viewer {
    int type = 0;
    // Left empty for super users and administrators, whom UserMaySee judges by type alone.
    std::vector<std::string> entries;
    bool maySee(const std::string& elementGuid, const std::string& deviceGuid) const
    {
        return UserMaySee(type, entries, elementGuid, deviceGuid);
    }
};

// The entries are read once per request, before the transaction starts, so the permission checks
// inside the work need no further call to the user repository.
Viewer ViewerOf(const SessionInfo& session, const CUserRepository& users)
{
    Viewer viewer;
    viewer.type = session.userType;
    // Skips the read of entries for the two user types that see everything.
    if (viewer.type != c::kSuperUser && viewer.type != c::kAdministrator) {
        viewer.entries = users.Entries(session.userGuid);
    }
    return viewer;
}

// What an element reply shows beyond the element row: the device's address
// and serial number and the channel's type.
struct ElementView {
    ElementRow row;
    std::string ip;
    std::string serialNo;
    int resourceSubtype = 0;
};

// The joins are LEFT JOINs so that an element still comes back when its device or channel row is
// gone. ReadViews reads the columns by position, so a change to this list has to be made there as
// well.
constexpr const char kElementViewSql[] =
    "SELECT e.guid, e.group_guid, e.name, e.type, e.sequence, e.resource_guid, e.resource_no, e.device_guid, "
    "e.ext_info, e.enable, d.address, d.serial_no, ch.type FROM elements e "
    "LEFT JOIN devices d ON d.guid = e.device_guid LEFT JOIN channels ch ON ch.guid = e.resource_guid ";

// `where` is appended to the SQL as it stands and may also hold an ORDER BY. Callers pass literal
// text with ? marks and give the values in `params`; request data must not be put into `where`. No
// match gives an empty vector.
std::vector<ElementView> ReadViews(CSQLite3Conn& db, const std::string& where, const Ostrel::CSQLite3Params& params)
{
    std::vector<ElementView> views;
    CSQLite3Recordset rs;
    db.Execute(std::string(kElementViewSql) + where, params, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        ElementView v;
        // Indexes 0 to 9 are the element's own columns, 10 and 11 come from devices and 12 from
        // channels, in the order of kElementViewSql.
        v.row.guid = rs.GetString(0);
        v.row.groupGuid = rs.GetString(1);
        v.row.name = rs.GetString(2);
        v.row.type = rs.GetInt(3);
        v.row.sequence = rs.GetInt(4);
        v.row.resourceGuid = rs.GetString(5);
        v.row.resourceNo = rs.GetInt(6);
        v.row.deviceGuid = rs.GetString(7);
        v.row.extInfo = rs.GetString(8);
        v.row.enable = rs.GetInt(9) != 0;
        v.ip = rs.GetString(10);
        v.serialNo = rs.GetString(11);
        v.resourceSubtype = rs.GetInt(12);
        views.push_back(std::move(v));
    }
    return views;
}

bool Contains(const std::vector<std::string>& list, const char* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The element as the reply carries it; "extInfo", "ip" and "serialNo" only
// when the condition asks for them.
protocol::Element ReplyElement(const ElementView& v, bool online, const std::vector<std::string>& additional)
{
    // `online` is passed in because it is not stored with the element; the caller gets it from
    // CGroupRoutes::Online.
    protocol::Element e;
    e.guid = v.row.guid;
    e.name = v.row.name;
    e.type = v.row.type;
    e.sequence = v.row.sequence;
    e.online = online;
    e.enable = v.row.enable;
    e.resourceNo = v.row.resourceNo;
    e.resourceSubtype = v.resourceSubtype;
    e.resourceGuid = v.row.resourceGuid;
    e.deviceGuid = v.row.deviceGuid;
    // The optional fields keep their defaults unless named in the condition's additionalFieldList,
    // compared by exact spelling.
    if (Contains(additional, "extInfo")) {
        e.extInfo = v.row.extInfo;
    }
    if (Contains(additional, "ip")) {
        e.ip = v.ip;
    }
    if (Contains(additional, "serialNo")) {
        e.serialNo = v.serialNo;
    }
    return e;
}

// Keeps the first occurrence and the request's order, so {b, a, b} becomes {b, a}. The delete
// handlers depend on it: a GUID listed twice would otherwise yield two result rows and two removal
// pushes.
std::vector<std::string> Unique(const std::vector<std::string>& list)
{
    std::vector<std::string> unique;
    for (const std::string& item : list) {
        if (std::find(unique.begin(), unique.end(), item) == unique.end()) {
            unique.push_back(item);
        }
    }
    return unique;
}

// Moves `guid` to position `position` (clamped to the last one) of `order`
// and gives every row its new position; the rows whose sequence changed are
// returned with their new sequence.
std::vector<std::pair<std::string, int>> Reorder(std::vector<std::pair<std::string, int>> order,
                                                 const std::string& guid, int position)
{
    // An unknown GUID changes nothing, and the callers then write no row and push nothing.
    const auto it = std::find_if(order.begin(), order.end(), [&](const auto& row) { return row.first == guid; });
    if (it == order.end()) {
        return {};
    }
    // Copied before the erase, which invalidates the iterator.
    const auto moved = *it;
    order.erase(it);
    // The position counts in the list without the moved row. With A0 B1 C2 D3, moving A to 2
    // leaves B C D and gives B C A D, so B0, C1 and A2 are returned and D is not. Callers refuse
    // negative positions beforehand, since a negative value would turn into a huge one in this
    // cast and land at the end.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(position), order.size());
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), moved);
    std::vector<std::pair<std::string, int>> changed;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Compares with the stored sequence and not with the old place, so gaps left by removals
        // are closed too. With A0 B2 C5, moving C to 9 keeps the order but returns B1 and C2.
        if (order[i].second != static_cast<int>(i)) {
            changed.emplace_back(order[i].first, static_cast<int>(i));
        }
    }
    return changed;
}

// The statement must select the GUID first and the sequence second and do its own sorting; Reorder
// takes the rows in the order they arrive here.
std::vector<std::pair<std::string, int>> Order(CSQLite3Conn& db, const std::string& sql,
                                               const Ostrel::CSQLite3Params& params)
{
    std::vector<std::pair<std::string, int>> order;
    CSQLite3Recordset rs;
    db.Execute(sql, params, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        order.emplace_back(rs.GetString(0), rs.GetInt(1));
    }
    return order;
}

// "Group n" with the smallest n not in use.
std::string DefaultGroupName(CSQLite3Conn& db)
{
    // Called inside the transaction that adds the group, so the name is chosen from the same state
    // the new row goes into.
    std::set<std::string> names;
    CSQLite3Recordset rs;
    db.Execute("SELECT name FROM groups", {}, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        names.insert(rs.GetString(0));
    }
    // Ends at the latest one past the number of names in use. With "Group 1" and "Group 3" taken
    // it returns "Group 2", so the number of a deleted or renamed group is used again.
    for (int n = 1;; ++n) {
        std::string name = kDefaultGroupStem + std::to_string(n);
        if (names.count(name) == 0) {
            return name;
        }
    }
}

// A channel of an added device, as a resource to place.
struct ChannelInfo {
    std::string guid;
    std::string deviceGuid;
    std::string name;
    int no = 0;
};

// Gives nullopt when the channel is gone, which the handlers report as a device or channel error
// and not as a missing element.
std::optional<ChannelInfo> FindChannel(CSQLite3Conn& db, const std::string& channelGuid)
{
    CSQLite3Recordset rs;
    db.Execute("SELECT guid, device_guid, name, no FROM channels WHERE guid = ?", {channelGuid}, rs);
    if (rs.IsEOF()) {
        return std::nullopt;
    }
    return ChannelInfo {rs.GetString(0), rs.GetString(1), rs.GetString(2), rs.GetInt(3)};
}

// Sorted by channel number, which becomes the order of the new elements because each one is placed
// at the end of the group. An unknown device and a device without channels both give an empty
// list, so Create asks DeviceExists first.
std::vector<ChannelInfo> ChannelsOfDevice(CSQLite3Conn& db, const std::string& deviceGuid)
{
    std::vector<ChannelInfo> channels;
    CSQLite3Recordset rs;
    db.Execute("SELECT guid, device_guid, name, no FROM channels WHERE device_guid = ? ORDER BY no", {deviceGuid}, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        channels.push_back(ChannelInfo {rs.GetString(0), rs.GetString(1), rs.GetString(2), rs.GetInt(3)});
    }
    return channels;
}

bool DeviceExists(CSQLite3Conn& db, const std::string& deviceGuid)
{
    CSQLite3Recordset rs;
    db.Execute("SELECT count(*) FROM devices WHERE guid = ?", {deviceGuid}, rs);
    // count(*) yields one row even when nothing matches, so no IsEOF check is needed before the
    // read.
    return rs.GetInt(0) > 0;
}

// The channel's present name becomes the name of a new element. An element that only moves between
// groups keeps its own name, so this one is not used then.
ResourceToPlace PlaceOf(const ChannelInfo& channel, int type)
{
    ResourceToPlace resource;
    resource.resourceGuid = channel.guid;
    resource.deviceGuid = channel.deviceGuid;
    resource.name = channel.name;
    resource.resourceNo = channel.no;
    resource.type = type;
    return resource;
}

// The refused items of one import, named to the requester in one
// "deviceToGroupFailed" per refusal pair, in the order the pairs first came.
class CFailures {
public:
    explicit CFailures(std::string groupName) : m_groupName(std::move(groupName)) {}
    // Looks for a body that already has this pair. Refusals 18-4601, forbidden, 18-4601 give two
    // bodies: the first holds two names, the second one.
    void Add(const std::string& code, const std::string& name)
    {
        auto found = std::find_if(m_bodies.begin(), m_bodies.end(),
                                  [&code](const auto& body) { return body->code == code; });
        if (found == m_bodies.end()) {
            auto body = std::make_shared<protocol::DeviceToGroupFailedNotifyData>();
            body->name = m_groupName;
            body->code = code;
            m_bodies.push_back(body);
            // The iterator is taken anew because push_back may have moved the vector's storage.
            found = m_bodies.end() - 1;
        }
        protocol::FailedResource entry;
        entry.name = name;
        (*found)->failedResourceList.push_back(entry);
    }
    // Called after the last Add, so the failures follow the element pushes of the same request.
    // With no failure it adds nothing. The items are marked requesterOnly, so other sessions are
    // not told of the refusal.
    void AppendTo(GroupPushes& pushes) const
    {
        for (const auto& body : m_bodies) {
            GroupPushes::Item item;
            item.body = body;
            item.requesterOnly = true;
            pushes.items.push_back(std::move(item));
        }
    }

private:
    std::string m_groupName;
    std::vector<std::shared_ptr<protocol::DeviceToGroupFailedNotifyData>> m_bodies;
};

// The three GUIDs decide who receives the push: SendGroupPushes matches a user's entries against
// the element and device GUIDs. An ElementRow passed here therefore needs those fields filled,
// even when its other fields are not.
void AddElementItem(GroupPushes& pushes, std::shared_ptr<protocol::IWebsocketData> body, const ElementRow& element)
{
    GroupPushes::Item item;
    item.body = std::move(body);
    item.resourceGuid = element.resourceGuid;
    item.elementGuid = element.guid;
    item.deviceGuid = element.deviceGuid;
    pushes.items.push_back(std::move(item));
}

// Leaves the resource GUID empty, which marks the item as not being about one camera, so it goes
// to every logged-in session.
void AddGroupItem(GroupPushes& pushes, std::shared_ptr<protocol::IWebsocketData> body)
{
    GroupPushes::Item item;
    item.body = std::move(body);
    pushes.items.push_back(std::move(item));
}

// The camera extension text after a change: the keys the change holds
// replace the stored ones, the others keep their stored values (the
// camera-parameter editor writes only the keys it edits).
std::string MergeExtInfo(const std::string& stored, const std::string& change)
{
    // Both texts are parsed into the same object, the stored one first, so the change wins where
    // both hold a key. Swapping the two calls would let old values overwrite new ones.
    // ElementModify has already checked that `change` parses before it comes here.
    protocol::CameraExtInfo merged;
    if (!stored.empty()) {
        protocol::TParseJSONStr(merged, stored);
    }
    protocol::TParseJSONStr(merged, change);
    return protocol::BuildRequestText(merged);
}

} // namespace

CGroupRoutes::CGroupRoutes(CGroupRepository& groups, CUserRepository& users, CSessionTable& sessions,
                           CPushHub& pushes)
    : m_groups(groups), m_users(users), m_sessions(sessions), m_pushes(pushes)
{
}

// Without a state callback in m_online, an element counts as online as soon as it names a device;
// an empty device GUID then counts as offline.
bool CGroupRoutes::Online(const std::string& deviceGuid) const
{
    return m_online ? m_online(deviceGuid) : !deviceGuid.empty();
}

// Call it only after Write has returned true. Without a session the requester's id is empty, and
// the items meant for the requester alone are dropped.
void CGroupRoutes::Send(const GroupPushes& pushes, const RouteCall& call) const
{
    SendGroupPushes(m_pushes, m_sessions, m_users, pushes, call.session ? call.session->sessionId : std::string());
}

// Groups are listed to any requester, while elements are filtered by what the viewer may see, so a
// group can appear with an empty element list though it holds cameras.
HttpReply CGroupRoutes::List(const RouteCall& call)
{
    protocol::QueryGroupCondition cond;
    std::string error;
    if (!ParseBody(cond, call, error)) {
        return BadRequest(error);
    }
    const Viewer viewer = ViewerOf(*call.session, m_users);
    // Each device's state is asked once per list.
    std::map<std::string, bool> online;
    // Looks in the map first and calls Online only for a device not met yet. A device with 16
    // channels in the list is asked about once and answered 15 times from the map.
    auto onlineOf = [&](const std::string& deviceGuid) {
        const auto known = online.find(deviceGuid);
        return known != online.end() ? known->second : online.emplace(deviceGuid, Online(deviceGuid)).first->second;
    };
    auto list = std::make_shared<protocol::GroupListData>();
    const bool ok = m_groups.store().Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        // rowid settles the order of groups with equal sequence. Modify sorts in the same way, so
        // a position counted in the unfiltered list means the same place there.
        db.Execute("SELECT guid, sequence, name, element_type FROM groups ORDER BY sequence, rowid", {}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            protocol::Group group;
            group.guid = rs.GetString(0);
            group.sequence = rs.GetInt(1);
            group.name = rs.GetString(2);
            group.elementType = rs.GetInt(3);
            // Element type 0 asks for every type.
            if (cond.elementType != 0 && group.elementType != cond.elementType) {
                continue;
            }
            list->groupList.push_back(std::move(group));
        }
        // Returning true here ends the read as a success with the groups alone, which spares one
        // element query per group.
        if (!cond.containElements) {
            return true;
        }
        for (protocol::Group& group : list->groupList) {
            for (const ElementView& v : ReadViews(db, "WHERE e.group_guid = ? ORDER BY e.sequence, e.rowid",
                                                  {group.guid})) {
                // The type filter is applied to the elements as well as to their group, since an
                // element has a type of its own.
                if (cond.elementType != 0 && v.row.type != cond.elementType) {
                    continue;
                }
                // Hidden elements are left out without a trace; the reply gives neither a count
                // nor an error for them.
                if (!viewer.maySee(v.row.guid, v.row.deviceGuid)) {
                    continue;
                }
                group.elementList.push_back(ReplyElement(v, onlineOf(v.row.deviceGuid), cond.additionalFieldList));
            }
        }
        return true;
    });
    if (!ok) {
        return BadRequest("the groups could not be read");
    }
    return SuccessReply(list);
}

// Refusals are checked from the outside in: first the group, then the element within it, then
// permission.
HttpReply CGroupRoutes::ElementGet(const RouteCall& call)
{
    protocol::QuerySingleElementCondition cond;
    std::string error;
    if (!ParseBody(cond, call, error)) {
        return BadRequest(error);
    }
    if (call.params.size() != 2) {
        return ElementMissing();
    }
    const std::string& groupGuid = call.params[0];
    const std::string& elementGuid = call.params[1];
    bool groupFound = false;
    std::optional<ElementView> view;
    m_groups.store().Read([&](CSQLite3Conn& db) {
        groupFound = CGroupRepository::FindGroup(db, groupGuid).has_value();
        // Matching on both GUIDs makes an element of another group count as missing here, even
        // though it exists.
        std::vector<ElementView> views = ReadViews(db, "WHERE e.guid = ? AND e.group_guid = ?", {elementGuid, groupGuid});
        if (!views.empty()) {
            // The element GUID identifies one element, so the first row is the one wanted.
            view = std::move(views.front());
        }
        return true;
    });
    if (!groupFound) {
        return GroupMissing();
    }
    if (!view) {
        return ElementMissing();
    }
    if (!ViewerOf(*call.session, m_users).maySee(view->row.guid, view->row.deviceGuid)) {
        return Forbidden();
    }
    return SuccessReply(std::make_shared<protocol::Element>(
        ReplyElement(*view, Online(view->row.deviceGuid), cond.additionalFieldList)));
}

// Creates a group and optionally fills it with the channels of the listed devices. A device that
// is gone or not permitted gets its own code in the result list and does not stop the others; the
// group is created and the call succeeds all the same.
HttpReply CGroupRoutes::Create(const RouteCall& call)
{
    protocol::GroupAdd body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    // A default name is generated later, so the name in the body is neither checked nor used then.
    if (!body.defaultName && !protocol::CheckName(error, "name", body.name)) {
        return BadRequest(error);
    }
    const Viewer viewer = ViewerOf(*call.session, m_users);
    auto reply = std::make_shared<protocol::GroupAddData>();
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupCreate", [&](CSQLite3Conn& db) {
        // The captured outputs are emptied first, so the work starts clean each time it is run and
        // cannot add rows or pushes twice.
        reply->deviceToGroupResultList.clear();
        reply->group.elementList.clear();
        pushes.items.clear();
        const std::string name = body.defaultName ? DefaultGroupName(db) : body.name;
        // Runs before any import, which puts "groupAdded" ahead of the "elementAdded" pushes that
        // refer to the new group.
        const GroupRow group = CGroupRepository::AddGroup(db, name, false, kElementTypeCamera, pushes);
        reply->group.guid = group.guid;
        reply->group.sequence = group.sequence;
        reply->group.name = group.name;
        reply->group.elementType = group.elementType;
        CFailures failed(group.name);
        for (const protocol::DeviceID& device : body.deviceIDList) {
            protocol::DeviceToGroupResult result;
            result.deviceGuid = device.deviceGuid;
            result.groupGuid = group.guid;
            result.sequence = group.sequence;
            // Success unless a check below replaces it. A device without channels therefore also
            // reports success, with no elements added.
            result.code = c::kSuccessCode;
            if (!DeviceExists(db, device.deviceGuid)) {
                result.code = Pair(c::kDeviceModule, c::kCodeDeviceOrChannelGone);
            } else if (!viewer.maySee(std::string(), device.deviceGuid)) {
                // No element GUID is given because the question is about the whole device: an
                // entry on a single camera is not enough here, unlike in ElementsAdd.
                result.code = Pair(c::kServiceModule, c::kCodeForbidden);
            } else {
                for (const ChannelInfo& channel : ChannelsOfDevice(db, device.deviceGuid)) {
                    ElementRow element;
                    // A channel held by another group is moved out of it, which pushes
                    // "elementRemoved" and then "elementAdded". The extension text and GUID move
                    // with the element.
                    const auto placed = CGroupRepository::ImportResource(
                        db, group.guid, PlaceOf(channel, kElementTypeCamera), element, pushes);
                    if (placed == CGroupRepository::PlaceResult::AlreadyInGroup) {
                        // The group is new, so this happens when the request lists a device twice:
                        // the first pass places its channels, and the second finds them there and
                        // marks that second result row with 18-4601.
                        result.code = Pair(kGroupModule, kCodeAlreadyInGroup);
                        failed.Add(result.code, channel.name);
                        continue;
                    }
                    protocol::Element e;
                    // `online` is not set here; it is filled in after the transaction. The GUID
                    // and name come from the element and not from the channel, as they can differ
                    // for one that was moved.
                    e.guid = element.guid;
                    e.name = element.name;
                    e.type = element.type;
                    e.sequence = element.sequence;
                    e.enable = element.enable;
                    e.resourceNo = element.resourceNo;
                    e.resourceGuid = element.resourceGuid;
                    e.deviceGuid = element.deviceGuid;
                    reply->group.elementList.push_back(e);
                }
            }
            reply->deviceToGroupResultList.push_back(result);
        }
        failed.AppendTo(pushes);
        return true;
    });
    // On failure the reply and pushes filled so far are dropped, as they describe rows that were
    // rolled back.
    if (!ok) {
        return StoreFailed();
    }
    // The site is asked outside the transaction.
    for (protocol::Element& e : reply->group.elementList) {
        e.online = Online(e.deviceGuid);
    }
    LOG(INFO) << "Group added. [by-" << call.session->userGuid << "] [group-" << reply->group.guid << "] [elements-"
              << reply->group.elementList.size() << "]";
    Send(pushes, call);
    return SuccessReply(reply);
}

// Renames a group, moves it, or does both in one transaction. Only the keys present in the body
// take effect.
HttpReply CGroupRoutes::Modify(const RouteCall& call)
{
    protocol::GroupModify body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    const bool rename = Seen(body, "name");
    const bool move = Seen(body, "insertSequence");
    if (!rename && !move) {
        return BadRequest("groupModify gives neither name nor insertSequence");
    }
    if (rename && !protocol::CheckName(error, "name", body.name)) {
        return BadRequest(error);
    }
    // Checked before the transaction, since Reorder limits the position only at the upper end.
    if (move && body.insertSequence < 0) {
        return BadRequest("insertSequence is lesser than 0.");
    }
    if (call.params.size() != 1) {
        return GroupMissing();
    }
    const std::string& groupGuid = call.params[0];
    bool found = false;
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupModify", [&](CSQLite3Conn& db) {
        pushes.items.clear();
        const std::optional<GroupRow> group = CGroupRepository::FindGroup(db, groupGuid);
        found = group.has_value();
        // Nothing has been written yet, so returning true commits an empty transaction and `found`
        // carries the refusal out. Returning false would be reported as a store failure instead.
        if (!found) {
            return true;
        }
        // Setting the name the group already has succeeds without a write or a push.
        if (rename && body.name != group->name) {
            db.Execute("UPDATE groups SET name = ? WHERE guid = ?", {body.name, groupGuid});
            auto push = std::make_shared<protocol::GroupNameChangedNotifyData>();
            push->guid = groupGuid;
            push->name = body.name;
            AddGroupItem(pushes, push);
        }
        if (move) {
            // All groups are read, not just this one, because moving one shifts its neighbours and
            // the new positions are numbered from 0.
            const auto order = Order(db, "SELECT guid, sequence FROM groups ORDER BY sequence, rowid", {});
            // One update and one push for each group whose sequence changed, so clients can apply
            // them one by one without reloading the list.
            for (const auto& changed : Reorder(order, groupGuid, body.insertSequence)) {
                db.Execute("UPDATE groups SET sequence = ? WHERE guid = ?", {changed.second, changed.first});
                auto push = std::make_shared<protocol::GroupOrderChangedNotifyData>();
                push->guid = changed.first;
                push->sequence = changed.second;
                AddGroupItem(pushes, push);
            }
        }
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    if (!found) {
        return GroupMissing();
    }
    Send(pushes, call);
    return SuccessReply();
}

// Works in two passes: the first looks up the groups and fills the results, the second deletes,
// and only when no group was missing. That way a refusal never has to undo a write.
HttpReply CGroupRoutes::Delete(const RouteCall& call)
{
    protocol::GroupDelete body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    const std::vector<std::string> guids = Unique(body.groupGuidList);
    if (guids.empty()) {
        return BadRequest("groupGuidList names no group");
    }
    auto results = std::make_shared<protocol::GroupDeleteResultListData>();
    bool refused = false;
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupDelete", [&](CSQLite3Conn& db) {
        results->groupDeleteResultList.clear();
        pushes.items.clear();
        refused = false;
        std::vector<GroupRow> groups;
        for (const std::string& guid : guids) {
            protocol::GroupDeleteResult result;
            result.guid = guid;
            result.code = c::kSuccessCode;
            if (const std::optional<GroupRow> group = CGroupRepository::FindGroup(db, guid)) {
                result.name = group->name;
                groups.push_back(*group);
            } else {
                // The loop goes on after a missing group, so the reply names each one that is
                // missing and not just the first.
                result.code = Pair(kGroupModule, kCodeGroupMissing);
                refused = true;
            }
            results->groupDeleteResultList.push_back(result);
        }
        // All or nothing: one group missing keeps every listed group.
        if (refused) {
            return true;
        }
        for (const GroupRow& group : groups) {
            CSQLite3Recordset rs;
            // Read before the rows are deleted, because the pushes need the channel and device
            // GUIDs to find the sessions that may see each camera.
            db.Execute("SELECT guid, resource_guid, device_guid FROM elements WHERE group_guid = ? "
                       "ORDER BY sequence, rowid",
                       {group.guid}, rs);
            for (; !rs.IsEOF(); rs.Next()) {
                ElementRow element;
                element.guid = rs.GetString(0);
                element.resourceGuid = rs.GetString(1);
                element.deviceGuid = rs.GetString(2);
                auto push = std::make_shared<protocol::ElementRemovedNotifyData>();
                push->guid = element.guid;
                push->groupGuid = group.guid;
                AddElementItem(pushes, push, element);
            }
            // Elements go before their group, and the pushes follow the same order:
            // "elementRemoved" for each element, then "groupRemoved".
            db.Execute("DELETE FROM elements WHERE group_guid = ?", {group.guid});
            db.Execute("DELETE FROM groups WHERE guid = ?", {group.guid});
            auto push = std::make_shared<protocol::GroupRemovedNotifyData>();
            push->guid = group.guid;
            AddGroupItem(pushes, push);
        }
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    if (refused) {
        // The results are attached so the client can see which groups were missing. Groups that
        // were found still carry the success code in their rows, so the envelope's code is what
        // tells whether anything was deleted.
        return EnvelopeReply(kGroupModule, kCodeGroupMissing, kGroupMissingText, results);
    }
    LOG(INFO) << "Groups deleted. [by-" << call.session->userGuid << "] [count-" << guids.size() << "]";
    Send(pushes, call);
    return SuccessReply(results);
}

// Each resource is judged by itself: a refused one gets a code in its result row while the others
// are still placed. The envelope reports success even when some rows were refused.
HttpReply CGroupRoutes::ElementsAdd(const RouteCall& call)
{
    protocol::ResourceToGroup body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    if (body.resourceList.empty()) {
        return BadRequest("resourceList names no resource");
    }
    if (call.params.size() != 1) {
        return GroupMissing();
    }
    const std::string& groupGuid = call.params[0];
    const Viewer viewer = ViewerOf(*call.session, m_users);
    auto results = std::make_shared<protocol::ResourceToGroupResultListData>();
    bool found = false;
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupElementsAdd", [&](CSQLite3Conn& db) {
        results->resourceToGroupResultList.clear();
        pushes.items.clear();
        const std::optional<GroupRow> group = CGroupRepository::FindGroup(db, groupGuid);
        found = group.has_value();
        if (!found) {
            return true;
        }
        // The failure pushes carry the name of the target group, so this needs the group row and
        // comes after the lookup.
        CFailures failed(group->name);
        for (const protocol::Resource& resource : body.resourceList) {
            protocol::ResourceToGroupResult result;
            result.guid = resource.guid;
            const std::optional<ChannelInfo> channel = FindChannel(db, resource.guid);
            // The device GUID in the request is optional; when given it must match the channel's
            // own, otherwise the channel is treated as gone.
            if (!channel || (!resource.deviceGuid.empty() && resource.deviceGuid != channel->deviceGuid)) {
                // Nothing but the id the requester sent names a channel that is gone.
                result.code = Pair(c::kDeviceModule, c::kCodeDeviceOrChannelGone);
                failed.Add(result.code, channel ? channel->name : resource.guid);
            } else if (!viewer.maySee(std::string(), channel->deviceGuid) &&
                       !viewer.maySee(CGroupRepository::ElementOfResource(db, channel->guid).value_or(ElementRow {}).guid,
                                      std::string())) {
                // Reached when the requester holds an entry neither on the channel's device nor on
                // the element the channel has now. A channel without an element can only be
                // permitted through its device.
                result.code = Pair(c::kServiceModule, c::kCodeForbidden);
                failed.Add(result.code, channel->name);
            } else {
                ElementRow element;
                // Type 0 stands for "not given" and becomes a camera.
                const int type = resource.type != 0 ? resource.type : kElementTypeCamera;
                const auto placed =
                    CGroupRepository::ImportResource(db, groupGuid, PlaceOf(*channel, type), element, pushes);
                if (placed == CGroupRepository::PlaceResult::Ok) {
                    result.elementGuid = element.guid;
                    result.code = c::kSuccessCode;
                } else {
                    // The group was found earlier in this transaction, so what is left is a
                    // channel the group already holds. A resource listed twice ends up here the
                    // second time, with its first row still a success.
                    result.code = Pair(kGroupModule, kCodeAlreadyInGroup);
                    failed.Add(result.code, channel->name);
                }
            }
            results->resourceToGroupResultList.push_back(result);
        }
        failed.AppendTo(pushes);
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    if (!found) {
        return GroupMissing();
    }
    Send(pushes, call);
    return SuccessReply(results);
}

// Changes an element's name, place and extension text in one transaction, each only when its key
// is in the body. The request checks come before the transaction, so a malformed request never
// starts a write.
HttpReply CGroupRoutes::ElementModify(const RouteCall& call)
{
    protocol::ElementModify body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    const bool rename = Seen(body, "name");
    const bool move = Seen(body, "insertSequence");
    const bool ext = Seen(body, "extInfo");
    if (!rename && !move && !ext) {
        return BadRequest("elementModify gives neither name, insertSequence nor extInfo");
    }
    if (rename && !protocol::CheckName(error, "name", body.name)) {
        return BadRequest(error);
    }
    if (move && body.insertSequence < 0) {
        return BadRequest("insertSequence is lesser than 0.");
    }
    // An empty text is valid and clears the stored one, so only a non-empty text has to parse. The
    // parsed object is thrown away; the merge parses the text again.
    if (ext && !body.extInfo.empty()) {
        protocol::CameraExtInfo check;
        if (!protocol::TParseJSONStr(check, body.extInfo)) {
            return BadRequest("extInfo is not a cameraExtInfo text");
        }
    }
    if (call.params.size() != 2) {
        return ElementMissing();
    }
    const std::string& groupGuid = call.params[0];
    const std::string& elementGuid = call.params[1];
    const Viewer viewer = ViewerOf(*call.session, m_users);
    // Holds the refusal found inside the work until the switch below can turn it into a reply.
    enum class Outcome { Done, GroupMissing, ElementMissing, Forbidden } outcome = Outcome::Done;
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupElementModify", [&](CSQLite3Conn& db) {
        pushes.items.clear();
        if (!CGroupRepository::FindGroup(db, groupGuid)) {
            outcome = Outcome::GroupMissing;
            return true;
        }
        std::vector<ElementView> views = ReadViews(db, "WHERE e.guid = ? AND e.group_guid = ?", {elementGuid, groupGuid});
        if (views.empty()) {
            outcome = Outcome::ElementMissing;
            return true;
        }
        // Refers into `views` and holds the values from before the updates. The comparisons below
        // need those old values, so `views` must stay unchanged for the rest of the work.
        const ElementRow& element = views.front().row;
        if (!viewer.maySee(element.guid, element.deviceGuid)) {
            outcome = Outcome::Forbidden;
            return true;
        }
        // Set again here so that a refusal from an earlier run of the work cannot outlive a run
        // that succeeds.
        outcome = Outcome::Done;
        if (rename && body.name != element.name) {
            db.Execute("UPDATE elements SET name = ? WHERE guid = ?", {body.name, elementGuid});
            auto push = std::make_shared<protocol::ElementNameChangedNotifyData>();
            push->guid = elementGuid;
            push->groupGuid = groupGuid;
            push->name = body.name;
            AddElementItem(pushes, push, element);
        }
        if (move) {
            // Limited to this group, since element sequences count within their group.
            const auto order =
                Order(db, "SELECT guid, sequence FROM elements WHERE group_guid = ? ORDER BY sequence, rowid",
                      {groupGuid});
            for (const auto& changed : Reorder(order, elementGuid, body.insertSequence)) {
                db.Execute("UPDATE elements SET sequence = ? WHERE guid = ?", {changed.second, changed.first});
                // The move also shifts neighbours, which are other cameras with other viewers.
                // Their channel and device GUIDs are read so that each push is filtered by the
                // camera it is about and not by the one the request named.
                ElementRow moved;
                moved.guid = changed.first;
                CSQLite3Recordset rs;
                db.Execute("SELECT resource_guid, device_guid FROM elements WHERE guid = ?", {changed.first}, rs);
                // Read without an IsEOF check, since the GUID was selected from the same table in
                // this transaction.
                moved.resourceGuid = rs.GetString(0);
                moved.deviceGuid = rs.GetString(1);
                auto push = std::make_shared<protocol::ElementOrderChangedNotifyData>();
                push->guid = changed.first;
                push->groupGuid = groupGuid;
                push->sequence = changed.second;
                AddElementItem(pushes, push, moved);
            }
        }
        if (ext) {
            // An empty text clears the field, while any other is merged into what is stored.
            // Comparing the result and not the request means that a change repeating the stored
            // values leads to no write and no push if the merged text comes out the same.
            const std::string text = body.extInfo.empty() ? std::string() : MergeExtInfo(element.extInfo, body.extInfo);
            if (text != element.extInfo) {
                db.Execute("UPDATE elements SET ext_info = ? WHERE guid = ?", {text, elementGuid});
                auto push = std::make_shared<protocol::ElementExtInfoChangedNotifyData>();
                push->guid = elementGuid;
                push->groupGuid = groupGuid;
                push->extInfo = text;
                AddElementItem(pushes, push, element);
            }
        }
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    switch (outcome) {
    case Outcome::GroupMissing:
        return GroupMissing();
    case Outcome::ElementMissing:
        return ElementMissing();
    case Outcome::Forbidden:
        return Forbidden();
    case Outcome::Done:
        break;
    }
    Send(pushes, call);
    return SuccessReply();
}

// Like Delete, checks the whole list first and removes only when nothing was refused. The
// remaining elements keep their sequences, so gaps stay until the next move renumbers the group.
HttpReply CGroupRoutes::ElementsDelete(const RouteCall& call)
{
    protocol::ElementDelete body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    const std::vector<std::string> guids = Unique(body.elementGuidList);
    if (guids.empty()) {
        return BadRequest("elementGuidList names no element");
    }
    if (call.params.size() != 1) {
        return GroupMissing();
    }
    const std::string& groupGuid = call.params[0];
    const Viewer viewer = ViewerOf(*call.session, m_users);
    auto results = std::make_shared<protocol::ElementDeleteResultListData>();
    bool found = false;
    // A module of 0 means no refusal, so a pair stored here must have a module other than 0.
    std::pair<int, int> firstRefusal {0, 0};
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupElementsDelete", [&](CSQLite3Conn& db) {
        results->elementDeleteResultList.clear();
        pushes.items.clear();
        firstRefusal = {0, 0};
        found = CGroupRepository::FindGroup(db, groupGuid).has_value();
        if (!found) {
            return true;
        }
        std::vector<ElementRow> doomed;
        for (const std::string& guid : guids) {
            protocol::ElementDeleteResult result;
            result.guid = guid;
            result.code = c::kSuccessCode;
            // The group is part of the match, so an element that has been moved to another group
            // counts as not found and is not deleted from there.
            std::vector<ElementView> views = ReadViews(db, "WHERE e.guid = ? AND e.group_guid = ?", {guid, groupGuid});
            std::pair<int, int> refusal {0, 0};
            if (views.empty()) {
                refusal = {c::kServiceModule, c::kCodeNotFound};
            } else {
                result.name = views.front().row.name;
                if (!viewer.maySee(views.front().row.guid, views.front().row.deviceGuid)) {
                    refusal = {c::kServiceModule, c::kCodeForbidden};
                } else {
                    // The whole row is kept because the removal push needs its GUIDs after the row
                    // is gone from the table.
                    doomed.push_back(views.front().row);
                }
            }
            if (refusal.first != 0) {
                result.code = Pair(refusal.first, refusal.second);
                // The envelope can carry one pair only, and the first refusal in request order
                // gives it. For a permitted, an unknown and a forbidden element the envelope says
                // not found, while the third row still says forbidden.
                if (firstRefusal.first == 0) {
                    firstRefusal = refusal;
                }
            }
            results->elementDeleteResultList.push_back(result);
        }
        // All or nothing: one refusal keeps every listed element.
        if (firstRefusal.first != 0) {
            return true;
        }
        for (const ElementRow& element : doomed) {
            db.Execute("DELETE FROM elements WHERE guid = ?", {element.guid});
            auto push = std::make_shared<protocol::ElementRemovedNotifyData>();
            push->guid = element.guid;
            push->groupGuid = groupGuid;
            AddElementItem(pushes, push, element);
        }
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    if (!found) {
        return GroupMissing();
    }
    if (firstRefusal.first != 0) {
        // The text has to fit the code, and the two refusals possible here are not found and
        // forbidden. The rows are attached so the client can see which elements caused it.
        return EnvelopeReply(firstRefusal.first, firstRefusal.second,
                             firstRefusal.second == c::kCodeNotFound ? kElementMissingText : "permission refused",
                             results);
    }
    Send(pushes, call);
    return SuccessReply(results);
}

// Sets element names back to the present names of their channels. Refusals are kept per element:
// the others are still renamed and the envelope reports success.
HttpReply CGroupRoutes::SyncName(const RouteCall& call)
{
    protocol::SyncElementNameReq body;
    std::string error;
    if (!ParseBody(body, call, error)) {
        return BadRequest(error);
    }
    if (call.params.size() != 1) {
        return GroupMissing();
    }
    const std::string& groupGuid = call.params[0];
    const Viewer viewer = ViewerOf(*call.session, m_users);
    auto results = std::make_shared<protocol::SyncElementNameRspListData>();
    bool found = false;
    GroupPushes pushes;
    const bool ok = m_groups.store().Write("groupElementsSyncName", [&](CSQLite3Conn& db) {
        results->syncElementNameRspList.clear();
        pushes.items.clear();
        found = CGroupRepository::FindGroup(db, groupGuid).has_value();
        if (!found) {
            return true;
        }
        // An empty list names every element of the group (of the type asked,
        // when one is).
        std::vector<std::string> guids = Unique(body.guidList);
        if (guids.empty()) {
            // The GUIDs are collected first and go through the same loop as a list from the
            // client, so the permission and channel checks apply to both. The type filter has no
            // effect on GUIDs the client names itself.
            for (const ElementView& v : ReadViews(db, "WHERE e.group_guid = ? ORDER BY e.sequence, e.rowid", {groupGuid})) {
                if (body.elementType == 0 || v.row.type == body.elementType) {
                    guids.push_back(v.row.guid);
                }
            }
        }
        for (const std::string& guid : guids) {
            protocol::SyncElementNameRsp result;
            result.guid = guid;
            std::vector<ElementView> views = ReadViews(db, "WHERE e.guid = ? AND e.group_guid = ?", {guid, groupGuid});
            if (views.empty()) {
                result.code = Pair(c::kServiceModule, c::kCodeNotFound);
            } else if (!viewer.maySee(views.front().row.guid, views.front().row.deviceGuid)) {
                result.code = Pair(c::kServiceModule, c::kCodeForbidden);
            } else if (const std::optional<ChannelInfo> channel = FindChannel(db, views.front().row.resourceGuid);
                       !channel) {
                // Without its channel there is no name to copy, so the element keeps the one it
                // has.
                result.code = Pair(c::kDeviceModule, c::kCodeDeviceOrChannelGone);
            } else {
                // `channel` is declared in the condition above and is still in scope in this
                // branch, where it is known to hold a value.
                result.code = c::kSuccessCode;
                const ElementRow& element = views.front().row;
                // An element that already has its channel's name is reported as a success without
                // a write or a push, so syncing a group twice in a row sends nothing the second
                // time unless a name changed in between.
                if (channel->name != element.name) {
                    db.Execute("UPDATE elements SET name = ? WHERE guid = ?", {channel->name, guid});
                    auto push = std::make_shared<protocol::ElementNameChangedNotifyData>();
                    push->guid = guid;
                    push->groupGuid = groupGuid;
                    push->name = channel->name;
                    AddElementItem(pushes, push, element);
                }
            }
            results->syncElementNameRspList.push_back(result);
        }
        return true;
    });
    if (!ok) {
        return StoreFailed();
    }
    if (!found) {
        return GroupMissing();
    }
    Send(pushes, call);
    return SuccessReply(results);
}

} // namespace caddon
