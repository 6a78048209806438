/*
 * Handles the device requests: adding, deleting, changing, listing, reading and refreshing
 * devices, plus logging in to the stored ones. A handler checks the body, logs in at the site
 * where needed, changes the rows in one store transaction, then updates the shared log-in table
 * and pushes notices to the sessions that may see the device. Notices and file removals wait until
 * the transaction has succeeded, because they cannot be taken back. Lists come from an in-memory
 * copy tied to the store's write generation, while the online state is looked up live for each
 * request. What a user sees follows from the user type or from the GUIDs in the user's entries.
 */
#include "platform/Caddon/DeviceRoutes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/JSONValue.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/WebSocketCommonJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Base/GuidUtil.h"
#include "platform/Caddon/DeviceAddress.h"
#include "platform/Caddon/DeviceLogins.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSecrets.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/GroupRepository.h"
#include "platform/Caddon/PushHub.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"

namespace caddon {
namespace {

namespace c = protocol::contract;
using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

// The pairs of the device module (SERVICE.md error table).
constexpr int kDeviceModule = c::kDeviceModule;
// Outcomes of an add or a log-in, sent to clients as "module-code" texts by DevicePair. Within
// this code 0 stands for success.
constexpr int kCodeAlreadyAdded = 4500;
// Also covers an address text that does not parse and a serial device the site does not know.
constexpr int kCodeUnreachable = 4501;
// Wrong credentials and a device that is not activated share this code.
constexpr int kCodeLoginRefused = 4502;
constexpr int kCodeLocked = 4503;

// Query types of deviceQueryCondition.
constexpr int kQueryAll = 1;
// The reply to this type carries the device password, so Get asks for the device management
// function first.
constexpr int kQueryCredentials = 2;
constexpr int kQueryAddMode = 3;

// Serial devices: decoder addresses on a bus, and the one channel such a
// device measures on.
constexpr int kMinDecoderAddr = 1;
// Both ends are allowed, so AddSerial accepts the addresses 1, 2 and 3.
constexpr int kMaxDecoderAddr = 3;
constexpr int kSerialChannelNo = 1;

// Code 0 gives the plain success code whatever the module is. Otherwise the two numbers are
// joined: module 7 and code 4501 would give "7-4501".
std::string Pair(int module, int code)
{
    return code == 0 ? std::string(c::kSuccessCode) : std::to_string(module) + "-" + std::to_string(code);
}

std::string DevicePair(int code)
{
    return Pair(kDeviceModule, code);
}

HttpReply BadRequest(const std::string& text)
{
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, text);
}

// True when the body's "guidList" is a list of texts only. The body parser
// turns any other element into a text of its own (a number into "",
// an object into its print), which then names no device.
bool GuidListHoldsTextsOnly(const std::string& body, const char* wrapper)
{
    // The raw body is parsed a second time because the typed request no longer shows which
    // elements were texts.
    std::string failure;
    cJSON* root = protocol::detail::ParseText(body, failure);
    const cJSON* list = protocol::json::FindMember(protocol::json::FindMember(root, wrapper), "guidList");
    // A missing or mistyped list fails here, since cJSON_IsArray is false for a null pointer. An
    // empty array passes, so the caller has to refuse that case itself.
    bool texts = cJSON_IsArray(list);
    for (const cJSON* item = texts ? list->child : nullptr; item; item = item->next)
        texts = texts && cJSON_IsString(item);
    // The list and its items belong to root, so the tree is freed only after the loop.
    // cJSON_Delete accepts null, which covers a body that did not parse.
    cJSON_Delete(root);
    return texts;
}

HttpReply Forbidden()
{
    return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
}

HttpReply DeviceGone()
{
    return EnvelopeReply(kDeviceModule, c::kCodeDeviceOrChannelGone, "the device or channel is gone");
}

// Encrypts a text with the session's key. An empty return is ambiguous, so callers have to check
// `ok`, which is false when the session has no key or the encryption fails.
std::string SessionEncrypt(const SessionInfo& session, const std::string& plain, bool& ok)
{
    std::string out;
    ok = session.aes && session.aes->Encrypt(plain, out) == 0;
    return ok ? out : std::string();
}

// A password sent encrypted with the session key; an empty text stays empty.
bool SessionDecrypt(const SessionInfo& session, const std::string& text, std::string& plain)
{
    plain.clear();
    if (text.empty()) {
        return true;
    }
    if (!session.aes || session.aes->Decrypt(text, plain) != 0) {
        // Drops whatever a failed decryption may have left, so the caller gets no partial text.
        plain.clear();
        return false;
    }
    return true;
}

// The zero channel flag wins over the kind. Of the rest, a kind other than "optical" counts as
// thermal.
int ChannelTypeOf(const simsite::Channel& channel)
{
    if (channel.zeroChannel) {
        return kChannelTypeZero;
    }
    return channel.kind == "optical" ? kChannelTypeOptical : kChannelTypeThermal;
}

// A zero channel does not count, even when its kind is "thermal".
bool HasThermalChannel(const simsite::Device& device)
{
    return std::any_of(device.channels.begin(), device.channels.end(),
                       [](const simsite::Channel& ch) { return ch.kind == "thermal" && !ch.zeroChannel; });
}

// Turns the site's channels into rows for the given device. AddByAddress stores them as they are,
// and RefreshDevice compares them with the stored ones.
std::vector<ChannelRow> ChannelsFromSite(const simsite::Device& device, const std::string& deviceGuid)
{
    std::vector<ChannelRow> rows;
    for (const simsite::Channel& ch : device.channels) {
        ChannelRow row;
        // The site's own GUID is kept because RefreshDevice matches stored and current channels by
        // GUID.
        row.guid = ch.guid.empty() ? Base::GuidUtil::CreateGuid() : ch.guid;
        row.deviceGuid = deviceGuid;
        row.no = ch.no;
        row.name = ch.name;
        row.type = ChannelTypeOf(ch);
        row.enable = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Identity and abilities of a site device, over a row.
void FillFromSite(DeviceRow& row, const simsite::Device& device)
{
    // Only what the site knows is overwritten. The alias, address, credentials, guard flags and
    // sequence keep the values of the row passed in, which lets RefreshDevice apply this to a
    // stored row.
    row.serialNo = device.serial;
    row.category = static_cast<int>(device.category);
    row.deviceType = static_cast<int>(device.category);
    row.softwareVersion = device.firmware;
    row.support = device.supportFlags;
    row.realTimeThermalType = HasThermalChannel(device) ? 1 : 0;
}

// Describes the channels as camera elements for the group import. The element takes over the
// channel's name and number, and resourceGuid is the link back to the channel.
std::vector<ResourceToPlace> ResourcesOf(const std::vector<ChannelRow>& channels)
{
    std::vector<ResourceToPlace> resources;
    for (const ChannelRow& ch : channels) {
        ResourceToPlace r;
        r.resourceGuid = ch.guid;
        r.deviceGuid = ch.deviceGuid;
        r.name = ch.name;
        r.resourceNo = ch.no;
        r.type = kElementTypeCamera;
        resources.push_back(std::move(r));
    }
    return resources;
}

// Wraps a push body and serialises it once. Each envelope gets a GUID of its own, and clients tell
// the kinds of notice apart by the type, which is the body's type name or empty when it has none.
std::string Envelope(const std::shared_ptr<protocol::IWebsocketData>& body)
{
    protocol::WebSocketNotifyData envelope(body);
    envelope.guid = Base::GuidUtil::CreateGuid();
    envelope.type = body->GetTypeName() ? body->GetTypeName() : "";
    return envelope.Serialise();
}

// The outcome of one log-in at the site.
struct SiteLogin {
    // Starts as a failure, so a log-in counts as successful only when LoginAtSite says so.
    int code = kCodeUnreachable; // 0 on success
    simsite::Site::LoginResult result;
    bool Ok() const { return code == 0; }
};

// Reduces the site's log-in states to the module's codes and keeps the full result, from which
// callers take the device, the handle and the lock counters.
SiteLogin LoginAtSite(const std::string& address, int port, const std::string& user, const std::string& password)
{
    SiteLogin login;
    login.result = simsite::Site::instance().login(address, port, user, password);
    using S = simsite::Site::LoginStatus;
    // There is no default branch: a status not listed here would leave the code at unreachable.
    switch (login.result.status) {
    case S::Ok:
        login.code = 0;
        break;
    case S::WrongCredentials:
    case S::NotActivated:
        login.code = kCodeLoginRefused;
        break;
    case S::Locked:
        login.code = kCodeLocked;
        break;
    case S::UnknownAddress:
    case S::Offline:
        login.code = kCodeUnreachable;
        break;
    }
    return login;
}

// Builds the record that the log-in table keeps for a device with an address. A failed log-in gets
// the handle -1, and its code, remaining attempts and lock time are kept so that later lists can
// show why the device is offline.
DeviceLogin LoginStateOf(const SiteLogin& login)
{
    DeviceLogin state;
    state.online = login.Ok();
    state.loginHandle = login.Ok() ? login.result.loginHandle : -1;
    state.code = DevicePair(login.code);
    state.locked = login.code == kCodeLocked;
    state.retryTimes = login.result.attemptsLeft;
    state.lockTime = login.result.lockSecondsLeft;
    return state;
}

// A stored channel picture's key as the channel routes make it:
// "channels/<GUID>.jpg"; nothing else is ever joined to a storage root.
bool IsChannelPictureKey(const std::string& key)
{
    static const std::string folder = "channels/";
    static const std::string suffix = ".jpg";
    // The folder takes 9 characters and the suffix 4, so a key needs at least 14: "channels/.jpg"
    // has 13 and is refused for its empty name.
    if (key.size() <= folder.size() + suffix.size() || key.compare(0, folder.size(), folder) != 0 ||
        key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    // For "channels/A1-B2.jpg" this cuts out "A1-B2". Only hex digits and hyphens may remain, so a
    // name with a slash or a dot, such as "../x", cannot lead out of the folder.
    const std::string name = key.substr(folder.size(), key.size() - folder.size() - suffix.size());
    return name.find_first_not_of("0123456789ABCDEFabcdef-") == std::string::npos;
}

// The picture keys of these channels, read inside the transaction that
// removes their rows.
std::vector<std::string> PictureKeysOf(CSQLite3Conn& db, const std::vector<std::string>& channelGuids)
{
    std::vector<std::string> keys;
    for (const std::string& guid : channelGuids) {
        // Channels without a picture add nothing, so the result can be shorter than the list of
        // GUIDs.
        if (const std::optional<ChannelPictureRow> row = devicestore::FindChannelPicture(db, guid)) {
            keys.push_back(row->storageKey);
        }
    }
    return keys;
}

// Removes the picture files of removed channels once their rows are gone.
void RemovePictureFiles(const CStore& store, const std::vector<std::string>& keys)
{
    // Without keys the storage roots are not read at all.
    if (keys.empty()) {
        return;
    }
    std::vector<std::string> roots;
    store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute("SELECT path FROM storage_roots", rs);
        for (; !rs.IsEOF(); rs.Next()) {
            std::string path = rs.GetString(0);
            // The roots are joined to the keys as plain text, so each gets its closing slash here:
            // "/data" becomes "/data/".
            if (!path.empty() && path.back() != '/') {
                path.push_back('/');
            }
            roots.push_back(std::move(path));
        }
        return true;
    });
    for (const std::string& key : keys) {
        // A stored key of another shape is skipped rather than joined to a path that is then
        // deleted.
        if (!IsChannelPictureKey(key)) {
            continue;
        }
        // The key does not say which root holds the file, so it is tried under each. unlink fails
        // without effect where the file does not exist, and its result is not needed.
        for (const std::string& root : roots) {
            ::unlink((root + key).c_str());
        }
    }
}

} // namespace

// The shared state and helpers behind the handlers. The constructor fills this struct by position,
// so the order of its data members has to match the list there.
struct CDeviceRoutes::Impl {
    CStore& store;
    CUserRepository& users;
    CSessionTable& sessions;
    CPushHub& pushes;
    CDeviceSecrets& secrets;
    CDeviceLogins& logins;
    HoldsFunction holdsFunction;

    // --- Visibility ---------------------------------------------------------

    // What one user may see: everything, or the resources its entries name.
    struct Viewer {
        // When set, the resources below are left empty and not consulted.
        bool all = false;
        std::set<std::string> resources; // device and element GUIDs of the entries
    };
    // Managers see everything. For other users each entry is cut at its first comma and the part
    // before it is a resource GUID: "G1,3" gives "G1". An entry without a comma, or one that
    // starts with it, is skipped.
    Viewer ViewerOf(const SessionInfo& session) const
    {
        Viewer viewer;
        if (session.userType == c::kSuperUser || session.userType == c::kAdministrator) {
            viewer.all = true;
            return viewer;
        }
        for (const std::string& entry : users.Entries(session.userGuid)) {
            const std::size_t comma = entry.find(',');
            if (comma != std::string::npos && comma > 0) {
                viewer.resources.insert(entry.substr(0, comma));
            }
        }
        return viewer;
    }
    // Element GUID by channel GUID, for users that see single cameras.
    static std::map<std::string, std::string> ElementsByResource(CSQLite3Conn& db)
    {
        std::map<std::string, std::string> map;
        CSQLite3Recordset rs;
        db.Execute("SELECT resource_guid, guid FROM elements", rs);
        for (; !rs.IsEOF(); rs.Next()) {
            // emplace keeps the first element found should two name the same resource.
            map.emplace(rs.GetString(0), rs.GetString(1));
        }
        return map;
    }
    // A device is visible through an entry on itself or on the element of any one of its channels.
    // One visible camera is enough to show the whole device with all the channels passed in.
    static bool Sees(const Viewer& viewer, const DeviceRow& device, const std::vector<const ChannelRow*>& channels,
                     const std::map<std::string, std::string>& elements)
    {
        if (viewer.all || viewer.resources.count(device.guid)) {
            return true;
        }
        for (const ChannelRow* ch : channels) {
            // A channel that was not placed in a group has no element, so only an entry on the
            // device can make it visible.
            const auto element = elements.find(ch->guid);
            if (element != elements.end() && viewer.resources.count(element->second)) {
                return true;
            }
        }
        return false;
    }

    // --- The device list's copy of the store --------------------------------

    // The devices, their channels and the elements as the store held them
    // at one write generation. Lists are served from it until the next write
    // of any kind, so that most of them read no store at all and can be
    // answered on the I/O thread; the first list after a write reads again.
    struct ListCopy {
        // The store's generation from before the read; the copy is served only while this still
        // equals the store's current one.
        std::uint64_t generation = 0;
        std::vector<DeviceRow> devices;
        std::vector<ChannelRow> channels;
        // The pointers stay valid because the channel vector is not changed once this map is built
        // and the finished copy is shared as const.
        std::map<std::string, std::vector<const ChannelRow*>> byDevice; // into channels
        std::map<std::string, std::string> elements;
        // The views of users that see single resources, read from the
        // store at the same generation.
        mutable std::mutex viewersMutex;
        // Mutable, with a mutex of its own, because requests on several threads add views to a
        // copy they share as const.
        mutable std::map<std::string, Viewer> viewers; // by user GUID
        // Replies already printed from this copy, by who asked (everything
        // or a user's view), the category filter and the live fields of
        // every device listed: the same key gives the same text.
        mutable std::mutex repliesMutex;
        // Dropped along with the copy after a store write, so only the live fields in the key have
        // to tell replies of one copy apart.
        mutable std::map<std::string, HttpReply> replies;
    };
    // List empties the whole map on reaching this size, which bounds the memory while live fields
    // keep producing new keys.
    static constexpr std::size_t kMaxKeptReplies = 16;
    mutable std::mutex listMutex; // guards listCopy
    std::shared_ptr<const ListCopy> listCopy;

    // An answer for this moment only: a write may follow at once, and the next list then reads the
    // store after all.
    bool ListCopyIsCurrent() const
    {
        std::lock_guard<std::mutex> lock(listMutex);
        return listCopy && listCopy->generation == store.WriteGeneration();
    }
    // Returns the kept copy while its generation matches, else builds a new one. The shared
    // pointer keeps an older copy alive for requests still working on it when a newer one takes
    // its place.
    std::shared_ptr<const ListCopy> CurrentListCopy()
    {
        // Taken before the read: a write while it runs leaves the copy
        // behind the store's generation, so the next list reads again.
        const std::uint64_t generation = store.WriteGeneration();
        {
            std::lock_guard<std::mutex> lock(listMutex);
            if (listCopy && listCopy->generation == generation) {
                return listCopy;
            }
        }
        // The store is read without holding the mutex, so other lists are not blocked meanwhile.
        // Two threads may both read after a write; each result is complete, and the later one
        // stays.
        auto copy = std::make_shared<ListCopy>();
        copy->generation = generation;
        // All three parts come from one read, so that channels and elements belong to the devices
        // listed with them.
        const bool read = store.Read([&](CSQLite3Conn& db) {
            copy->devices = devicestore::AllDevices(db);
            copy->channels = devicestore::AllChannels(db);
            copy->elements = ElementsByResource(db);
            return true;
        });
        // Built only once the channel vector is complete, since growing it would move the rows
        // these pointers refer to. AllChannels sorts by number, so each device's list is in number
        // order too.
        for (const ChannelRow& ch : copy->channels) {
            copy->byDevice[ch.deviceGuid].push_back(&ch);
        }
        // A failed read still gives the caller a copy, but that copy is not kept, so the next list
        // tries again.
        if (read) {
            std::lock_guard<std::mutex> lock(listMutex);
            listCopy = copy;
        }
        return copy;
    }
    // The cached form of ViewerOf, used for lists. A manager's view needs no entries, so it is
    // made afresh and not stored.
    Viewer ViewerOf(const SessionInfo& session, const ListCopy& copy) const
    {
        if (session.userType == c::kSuperUser || session.userType == c::kAdministrator) {
            return ViewerOf(session);
        }
        {
            std::lock_guard<std::mutex> lock(copy.viewersMutex);
            const auto found = copy.viewers.find(session.userGuid);
            if (found != copy.viewers.end()) {
                return found->second;
            }
        }
        // Worked out without the lock, so a slow lookup for one user does not hold up the others.
        const Viewer viewer = ViewerOf(session);
        // After a write the view may be newer than the copy, so it then serves this request but is
        // not stored with older data.
        if (store.WriteGeneration() == copy.generation) {
            std::lock_guard<std::mutex> lock(copy.viewersMutex);
            copy.viewers.emplace(session.userGuid, viewer);
        }
        return viewer;
    }

    // --- Pushes -------------------------------------------------------------

    void Push(const std::shared_ptr<protocol::IWebsocketData>& body, bool binary, const std::string& deviceGuid)
    {
        const std::string envelope = Envelope(body);
        // Without a device there is nothing to check against, so the notice goes to all sessions.
        if (deviceGuid.empty()) {
            pushes.Push(envelope, binary);
            return;
        }
        // Each session's view, read once for this push.
        std::map<std::string, bool> sees;
        // The GUIDs of the device's elements, read once and compared with each session's view: an
        // entry on one of its cameras is enough to receive notices about the device.
        std::vector<std::string> elementGuids;
        store.Read([&](CSQLite3Conn& db) {
            CSQLite3Recordset rs;
            db.Execute("SELECT guid FROM elements WHERE device_guid = ?", {deviceGuid}, rs);
            for (; !rs.IsEOF(); rs.Next()) {
                elementGuids.push_back(rs.GetString(0));
            }
            return true;
        });
        // The views are worked out before the hub is called, so its filter below only has to look
        // up a session in the map.
        for (const SessionInfo& session : sessions.Sessions()) {
            const Viewer viewer = ViewerOf(session);
            bool may = viewer.all || viewer.resources.count(deviceGuid) > 0;
            for (const std::string& element : elementGuids) {
                may = may || viewer.resources.count(element) > 0;
            }
            sees[session.sessionId] = may;
        }
        pushes.Push(envelope, binary, [&sees](const std::string& sessionId) {
            const auto it = sees.find(sessionId);
            // A session that appeared after the views were collected is not in the map and does
            // not get this notice.
            return it != sees.end() && it->second;
        });
    }

    // Tells the sessions that a device was added. The model comes from the site and is not stored
    // in the row, so the caller passes it; serial devices pass an empty text.
    void PushAdded(const DeviceRow& row, const std::string& model)
    {
        auto body = std::make_shared<protocol::DeviceAddedNotifyData>();
        body->guid = row.guid;
        body->alias = row.alias;
        body->addMode = row.addMode;
        body->address = row.address;
        body->port = row.port;
        body->deviceInfo = model;
        body->username = row.username;
        body->password.clear(); // never in a push
        Push(body, true, row.guid);
    }

    // Reports a successful log-in. Serial devices have no handle and pass -1.
    void PushLogin(const DeviceRow& row, int loginHandle)
    {
        auto body = std::make_shared<protocol::DeviceLoginNotifyData>();
        body->guid = row.guid;
        body->deviceCategory = row.category;
        body->serailNo = row.serialNo;
        // For a serial device the COM port stands in for the address; ResponseOf fills its loginIp
        // the same way.
        body->loginIp = row.addMode == protocol::kAddBySerial ? row.comPort : row.address;
        body->loginPort = row.port;
        body->encryptLevel = row.encryptLevel;
        body->loginID = loginHandle;
        body->deviceTypeEx = row.deviceTypeEx;
        body->realTimeThermalType = row.realTimeThermalType;
        Push(body, false, row.guid);
    }

    // "deviceLoginFailed" for a refused or locked log-in; nothing for an
    // unreachable device.
    void PushLoginFailed(const std::string& deviceGuid, const std::string& address, const SiteLogin& login)
    {
        // Other failures reach clients through the request's own reply and, for a device that was
        // online, through the logout notice.
        if (login.code != kCodeLoginRefused && login.code != kCodeLocked) {
            return;
        }
        auto body = std::make_shared<protocol::DeviceLoginFailedNotifyData>();
        body->guid = deviceGuid;
        body->code = DevicePair(login.code);
        body->loginIp = address;
        body->lock = login.code == kCodeLocked;
        // Only one of the two counters is filled. A refused log-in with 3 attempts left sends 3
        // and 0; a lock of 60 seconds sends 0 and 60.
        body->retryTimes = login.code == kCodeLocked ? 0 : login.result.attemptsLeft;
        body->lockTime = login.code == kCodeLocked ? login.result.lockSecondsLeft : 0;
        Push(body, false, deviceGuid);
    }

    // Call this after the transaction that made the items has succeeded. The requester's session
    // id is passed on with them.
    void PushGroupItems(const GroupPushes& items, const std::string& requester)
    {
        SendGroupPushes(pushes, sessions, users, items, requester);
    }

    // --- Add ----------------------------------------------------------------

    // Writes the device with its channels and outputs, and with "importGroup"
    // its group and elements, in one transaction. False with `exists` when
    // the device was added meanwhile.
    bool Insert(DeviceRow& row, const std::vector<ChannelRow>& channels, const std::vector<AlarmOutputRow>& outputs,
                bool importGroup, GroupPushes& groupPushes, std::string& existingGuid)
    {
        existingGuid.clear();
        GroupPushes made;
        // The duplicate check is repeated in the transaction because the caller's earlier check
        // ran on its own, and another request may have added the device during the log-in.
        const bool ok = store.Write(kDeviceAddTransaction, [&](CSQLite3Conn& db) {
            std::optional<DeviceRow> known = row.addMode == protocol::kAddBySerial
                                                 ? devicestore::FindDeviceBySerial(db, row.comPort, row.comDevAddr)
                                                 : devicestore::FindDeviceByAddress(db, row.address, row.port);
            if (!known) {
                // The same site device may already be stored under another address. Its GUID would
                // be the same, so this second lookup finds it.
                known = devicestore::FindDevice(db, row.guid);
            }
            if (known) {
                // Tells the caller which device is in the way. It stays empty when the write fails
                // for another reason, which is how the two cases are told apart.
                existingGuid = known->guid;
                return false;
            }
            // Taken within the transaction, so that two additions cannot get the same number. It
            // is written to the caller's row as well.
            row.sequence = devicestore::NextDeviceSequence(db);
            devicestore::InsertDevice(db, row);
            // The device row goes in first because channels and outputs refer to it by GUID.
            for (const ChannelRow& ch : channels) {
                devicestore::InsertChannel(db, ch);
            }
            for (const AlarmOutputRow& out : outputs) {
                devicestore::InsertAlarmOutput(db, out);
            }
            if (importGroup) {
                CGroupRepository::ImportDevice(db, row.alias, ResourcesOf(channels), made);
            }
            return true;
        });
        // The caller gets the group notices only when the rows are stored, so nothing is announced
        // that did not happen.
        if (ok) {
            groupPushes = std::move(made);
        }
        return ok;
    }

    // Adds one device in steps: parse the address, look for a duplicate, log in, seal the
    // password, store the rows, record the log-in, push. Each failure ends with a code in this
    // device's own result, so the other addresses of the same request still get their turn.
    protocol::DeviceResult AddByAddress(const SessionInfo& session, const protocol::DeviceAddReq& req,
                                        const std::string& addressText, const std::string& password)
    {
        protocol::DeviceResult result;
        result.alias = req.alias;
        const DeviceAddress address = ParseDeviceAddress(addressText);
        if (address.kind == AddressKind::Invalid) {
            // A text that is no address is reported like a device that does not answer.
            result.code = DevicePair(kCodeUnreachable);
            return result;
        }
        if (result.alias.empty()) {
            // A range is added without names: each device is named by its address.
            result.alias = address.text;
        }
        // A known device is refused before the site counts a log-in.
        std::optional<DeviceRow> known;
        store.Read([&](CSQLite3Conn& db) {
            // Uses the parsed form of the address, which is also what gets stored, so that
            // different spellings with the same parsed form find the same device.
            known = devicestore::FindDeviceByAddress(db, address.text, req.port);
            return true;
        });
        if (known) {
            result.guid = known->guid;
            result.deviceCategory = known->category;
            result.code = DevicePair(kCodeAlreadyAdded);
            return result;
        }
        const SiteLogin login = LoginAtSite(address.text, req.port, req.username, password);
        // The site can name the device even when it refuses the log-in, so the category is
        // reported in both cases.
        if (login.result.device) {
            result.deviceCategory = static_cast<int>(login.result.device->category);
        }
        if (!login.Ok()) {
            result.code = DevicePair(login.code);
            if (login.result.device) {
                // The failure notice carries the site's GUID. The device has no stored row at this
                // point, so only managers and users whose entries name that GUID receive it.
                PushLoginFailed(login.result.device->guid, address.text, login);
            }
            return result;
        }
        const simsite::Device& site = *login.result.device.device;

        DeviceRow row;
        // The site's GUID is kept because LiveOf and VoiceChannelsOf later look the device up at
        // the site by the stored GUID.
        row.guid = site.guid.empty() ? Base::GuidUtil::CreateGuid() : site.guid;
        row.alias = result.alias;
        row.addMode = req.addMode;
        row.address = address.text;
        row.port = req.port;
        row.username = req.username;
        // Milliseconds to whole seconds, rounded down: 5999 gives 5.
        row.createdAt = simsite::Clock::nowMs() / 1000;
        // A device is watched from the moment it is added: it starts armed,
        // and the arming dialog disarms it when the operator wants quiet.
        row.autoGuard = true;
        row.guard = true;
        FillFromSite(row, site);
        // Fills both the encrypted text and the row's IV; the two belong together, since opening
        // the password needs both.
        if (!secrets.Seal(password, row.passwordEnc, row.passwordIv)) {
            LOG(ERROR) << "Failed to seal a device password. [device-" << row.guid << "]";
            result.code = Pair(c::kServiceModule, c::kCodeBadRequest);
            return result;
        }
        const std::vector<ChannelRow> channels = ChannelsFromSite(site, row.guid);
        // Outputs start in the off state, whatever the site reports, and like channels they get a
        // new GUID only when the site has none.
        std::vector<AlarmOutputRow> outputs;
        for (const simsite::AlarmOutput& out : site.alarmOutputs) {
            outputs.push_back({out.guid.empty() ? Base::GuidUtil::CreateGuid() : out.guid, row.guid, out.no, out.name,
                               false});
        }
        GroupPushes groupPushes;
        std::string existing;
        if (!Insert(row, channels, outputs, req.importGroup, groupPushes, existing)) {
            result.guid = existing;
            // An empty GUID means the store refused the write. Otherwise another request added the
            // device after the check above, and the result names that one.
            result.code = existing.empty() ? Pair(c::kServiceModule, c::kCodeBadRequest) : DevicePair(kCodeAlreadyAdded);
            return result;
        }
        LOG(INFO) << "Device added. [by-" << session.userGuid << "] [device-" << row.guid << "] [mode-" << row.addMode
                  << "] [channels-" << channels.size() << "] [group-" << (req.importGroup ? 1 : 0) << "]";
        // Recorded before the notices go out, so a client that answers them with a new list
        // already finds the device online.
        logins.Set(row.guid, LoginStateOf(login));
        result.guid = row.guid;
        result.deviceCategory = row.category;
        result.code = c::kSuccessCode;
        // The device is announced before its log-in and its group items, so that clients know the
        // GUID the later notices refer to.
        PushAdded(row, site.model);
        PushLogin(row, login.result.loginHandle);
        PushGroupItems(groupPushes, session.sessionId);
        return result;
    }

    // Adds a device on a serial bus. There is no log-in, so no password is sealed and the site's
    // description of the port and address decides whether the device is there. It gets one thermal
    // channel, and its guard flags keep their default of false.
    protocol::DeviceResult AddSerial(const SessionInfo& session, const protocol::DeviceAddReq& req)
    {
        protocol::DeviceResult result;
        result.alias = req.alias;
        result.comSlaveDevAddr = req.comDevAddr;
        simsite::SerialDevice site;
        // The cheap checks run first; `site` is filled by the last call and used only when that
        // succeeds.
        if (req.comPort.empty() || req.comDevAddr < kMinDecoderAddr || req.comDevAddr > kMaxDecoderAddr ||
            !simsite::Site::instance().serialDevice(req.comPort, req.comDevAddr, site)) {
            result.code = DevicePair(kCodeUnreachable);
            return result;
        }
        if (result.alias.empty()) {
            result.alias = site.alias;
        }
        DeviceRow row;
        // The row gets a new GUID, so a serial device is found again by its port and bus address,
        // which is what Insert and RefreshDevice go by.
        row.guid = Base::GuidUtil::CreateGuid();
        row.alias = result.alias;
        row.addMode = protocol::kAddBySerial;
        row.comPort = req.comPort;
        row.comDevAddr = req.comDevAddr;
        row.category = static_cast<int>(simsite::Category::RS485);
        row.deviceType = site.type;
        row.realTimeThermalType = 1;
        row.createdAt = simsite::Clock::nowMs() / 1000;
        ChannelRow channel;
        channel.guid = Base::GuidUtil::CreateGuid();
        channel.deviceGuid = row.guid;
        channel.no = kSerialChannelNo;
        // The only channel carries the device's name, including one taken from the site when the
        // request gave none.
        channel.name = row.alias;
        channel.type = kChannelTypeThermal;
        result.deviceCategory = row.category;
        GroupPushes groupPushes;
        std::string existing;
        if (!Insert(row, {channel}, {}, req.importGroup, groupPushes, existing)) {
            result.guid = existing;
            // As in AddByAddress, an empty GUID separates a failed write from a port and bus
            // address already in use.
            result.code = existing.empty() ? Pair(c::kServiceModule, c::kCodeBadRequest) : DevicePair(kCodeAlreadyAdded);
            return result;
        }
        LOG(INFO) << "Serial device added. [by-" << session.userGuid << "] [device-" << row.guid << "] [address-"
                  << row.comDevAddr << "]";
        DeviceLogin state;
        state.online = true;
        logins.Set(row.guid, state);
        result.guid = row.guid;
        result.code = c::kSuccessCode;
        PushAdded(row, std::string());
        PushLogin(row, -1);
        PushGroupItems(groupPushes, session.sessionId);
        return result;
    }

    // --- Lists --------------------------------------------------------------

    // The fields of a device's entry that follow its log-in and the site's
    // timeline rather than the store.
    struct LiveFields {
        bool online = false;
        std::string code;
        bool locked = false;
        int retryTimes = 0;
        int lockTime = 0;
    };
    // Combines the last log-in with the site's present state. A device without a log-in record is
    // offline with the success code, so "offline" alone does not mean that a log-in failed.
    LiveFields LiveOf(const DeviceRow& row) const
    {
        LiveFields live;
        const std::optional<DeviceLogin> login = logins.Get(row.guid);
        live.online = login && login->online;
        // The site can only turn online into offline here. A device that comes back stays offline
        // until a refresh or a changed connection logs it in again.
        if (live.online && row.addMode != protocol::kAddBySerial) {
            // The site's timeline may have taken the device away since.
            simsite::Site& site = simsite::Site::instance();
            // A device the site does not know by this GUID keeps the state of its log-in.
            if (const auto device = site.deviceByGuid(row.guid)) {
                live.online = site.isOnline(*device.device);
            }
        }
        live.code = login ? login->code : std::string(c::kSuccessCode);
        if (login) {
            live.locked = login->locked;
            live.retryTimes = login->retryTimes;
            live.lockTime = login->lockTime;
        }
        return live;
    }
    // The voice channels the site gives the device (numbered from 1); none
    // for a device on a serial bus or of the RS-485 category, and none for a
    // device the site does not describe.
    static int VoiceChannelsOf(const DeviceRow& row)
    {
        if (row.addMode == protocol::kAddBySerial || row.category == static_cast<int>(simsite::Category::RS485))
            return 0;
        // The stored row does not hold the number of voice channels, so it is asked for at each
        // call.
        const auto device = simsite::Site::instance().deviceByGuid(row.guid);
        if (!device || device->category == simsite::Category::RS485)
            return 0;
        // A negative count from the site is sent as 0.
        return std::max(device->voiceChannels, 0);
    }
    protocol::DeviceResponse ResponseOf(const DeviceRow& row, const std::vector<const ChannelRow*>& channels) const
    {
        return ResponseOf(row, channels, LiveOf(row));
    }
    // Builds the client's view of one device from its row, its channels and live fields the caller
    // has already taken. List passes the same live fields it put into its reply key, so that text
    // and key agree. The password is not filled in here; Get adds it for the one query type that
    // asks for it.
    protocol::DeviceResponse ResponseOf(const DeviceRow& row, const std::vector<const ChannelRow*>& channels,
                                        const LiveFields& live) const
    {
        protocol::DeviceResponse r;
        r.guid = row.guid;
        r.alias = row.alias;
        r.deviceCategory = row.category;
        r.deviceType = row.deviceType;
        r.deviceClass = row.deviceClass;
        r.addMode = row.addMode;
        r.address = row.address;
        r.port = row.port;
        r.username = row.username;
        r.serialNo = row.serialNo;
        r.isOnline = live.online;
        r.code = live.code;
        r.loginIp = row.addMode == protocol::kAddBySerial ? row.comPort : row.address;
        r.loginPort = row.port;
        r.loginFailParam.lock = live.locked;
        r.loginFailParam.retryTimes = live.retryTimes;
        r.loginFailParam.lockTime = live.lockTime;
        // The channels are sorted by number, so the first has the lowest; a device without
        // channels reports 0.
        r.startChanNo = channels.empty() ? 0 : channels.front()->no;
        r.audioChanNum = VoiceChannelsOf(row);
        // Voice channels count from 1, so the start is 1 when there are any and 0 otherwise.
        r.startTalkDChan = r.audioChanNum > 0 ? 1 : 0;
        r.softwareVersion = row.softwareVersion;
        r.support = row.support;
        r.support1 = row.support1;
        r.support2 = row.support2;
        r.support4 = row.support4;
        r.encryptLevel = row.encryptLevel;
        r.deviceTypeEx = row.deviceTypeEx;
        r.comConnParam = row.comConnParam;
        r.realTimeThermalType = row.realTimeThermalType;
        r.channelList.reserve(channels.size());
        for (const ChannelRow* ch : channels) {
            protocol::Channel out;
            out.type = ch->type;
            out.guid = ch->guid;
            out.name = ch->name;
            out.no = ch->no;
            out.enable = ch->enable;
            // Channels have no online state of their own and follow the device.
            out.online = r.isOnline;
            out.enablePicture = ch->enablePicture;
            r.channelList.push_back(std::move(out));
        }
        return r;
    }

    // --- Refresh ------------------------------------------------------------

    // Logs in again with the stored credentials and brings the channels in
    // line with the site. The log-in's pair (0 on success).
    int RefreshDevice(const DeviceRow& device, const std::string& requester)
    {
        // Read before logins.Set replaces the record, since the logout notice is due only when the
        // device goes from online to offline.
        const bool wasOnline = logins.IsOnline(device.guid);
        // The elements as they are before the refresh, used to report a failure on each of them.
        std::vector<ElementRow> elements;
        store.Read([&](CSQLite3Conn& db) {
            elements = CGroupRepository::ElementsOfDevice(db, device.guid);
            return true;
        });
        // A serial device has no log-in and no channel list to compare: it is online if the site
        // finds it on its port and bus address.
        if (device.addMode == protocol::kAddBySerial) {
            simsite::SerialDevice site;
            const bool found =
                simsite::Site::instance().serialDevice(device.comPort, device.comDevAddr, StoredSerialLine(), site);
            DeviceLogin state;
            state.online = found;
            state.code = DevicePair(found ? 0 : kCodeUnreachable);
            logins.Set(device.guid, state);
            if (found) {
                PushLogin(device, -1);
            } else if (wasOnline) {
                PushLogout(device.guid);
            }
            PushElementRefresh(elements, found ? 0 : kCodeUnreachable);
            return found ? 0 : kCodeUnreachable;
        }

        std::string password;
        if (!secrets.Open(device.passwordEnc, device.passwordIv, password)) {
            LOG(ERROR) << "Failed to open a stored device password. [device-" << device.guid << "]";
        }
        const SiteLogin login = LoginAtSite(device.address, device.port, device.username, password);
        // Stored for failures as well, so that lists show the new code and lock time.
        logins.Set(device.guid, LoginStateOf(login));
        if (!login.Ok()) {
            PushLoginFailed(device.guid, device.address, login);
            if (wasOnline) {
                PushLogout(device.guid);
            }
            PushElementRefresh(elements, login.code);
            return login.code;
        }

        // The channels as the site has them now.
        const simsite::Device& site = *login.result.device.device;
        const std::vector<ChannelRow> wanted = ChannelsFromSite(site, device.guid);
        std::vector<ChannelRow> added;
        std::vector<ChannelRow> removed;
        std::vector<ChannelRow> renamed;
        GroupPushes groupPushes;
        std::vector<std::string> pictureKeys;
        // Starts as a copy of the stored row, so the alias, credentials and guard flags go back
        // into the store unchanged with the identity taken from the site.
        DeviceRow updated = device;
        FillFromSite(updated, site);
        const bool ok = store.Write("deviceRefresh", [&](CSQLite3Conn& db) {
            // The lists live outside the transaction, so its body empties them first and gives the
            // same outcome however often it runs.
            added.clear();
            removed.clear();
            renamed.clear();
            GroupPushes made;
            const std::vector<ChannelRow> stored = devicestore::ChannelsOf(db, device.guid);
            for (const ChannelRow& ch : stored) {
                // Channels are matched by GUID, so one renamed at the site is recognised as the
                // same channel.
                const auto match = std::find_if(wanted.begin(), wanted.end(),
                                                [&](const ChannelRow& w) { return w.guid == ch.guid; });
                if (match == wanted.end()) {
                    removed.push_back(ch);
                } else if (match->name != ch.name) {
                    // Starts from the stored row, so settings such as enablePicture survive and
                    // only the name changes.
                    ChannelRow row = ch;
                    row.name = match->name;
                    devicestore::UpdateChannel(db, row);
                    renamed.push_back(row);
                }
            }
            pictureKeys.clear();
            if (!removed.empty()) {
                std::vector<std::string> guids;
                for (const ChannelRow& ch : removed) {
                    guids.push_back(ch.guid);
                }
                // The keys must be read before the channels are deleted, because afterwards no row
                // tells which files belonged to them.
                pictureKeys = PictureKeysOf(db, guids);
                // Takes the channels out of the groups and collects the notices for that in
                // `made`, ahead of deleting the channel rows.
                CGroupRepository::RemoveResources(db, guids, made);
                for (const ChannelRow& ch : removed) {
                    devicestore::DeleteChannel(db, ch.guid);
                }
            }
            // New channels come after the removals, so the numbers of removed channels are free
            // again. If number 2 belonged to a channel that is gone and a new one now has it, the
            // insert finds 2 unused.
            for (const ChannelRow& w : wanted) {
                const bool known = std::any_of(stored.begin(), stored.end(),
                                               [&](const ChannelRow& ch) { return ch.guid == w.guid; });
                if (!known) {
                    // A number the site moved to a new channel frees first.
                    if (const std::optional<ChannelRow> clash = devicestore::FindChannelByNo(db, device.guid, w.no)) {
                        for (const std::string& key : PictureKeysOf(db, {clash->guid})) {
                            pictureKeys.push_back(key);
                        }
                        CGroupRepository::RemoveResources(db, {clash->guid}, made);
                        devicestore::DeleteChannel(db, clash->guid);
                        // Listed with the others, so that clients get a removal notice for this
                        // channel too.
                        removed.push_back(*clash);
                    }
                    devicestore::InsertChannel(db, w);
                    added.push_back(w);
                }
            }
            devicestore::UpdateDevice(db, updated);
            // Handed out at the very end, so a body that stops early leaves no group notices
            // behind.
            groupPushes = std::move(made);
            return true;
        });
        if (!ok) {
            LOG(ERROR) << "Failed to store a device refresh. [device-" << device.guid << "]";
        }
        // Sent even when the rows could not be stored, because the log-in itself succeeded and is
        // already recorded.
        PushLogin(updated, login.result.loginHandle);
        if (ok) {
            // A deleted file cannot be brought back by a rollback, so the files go only once their
            // rows are gone for certain.
            RemovePictureFiles(store, pictureKeys);
            PushGroupItems(groupPushes, requester);
            // Removals are announced before additions, so a client has dropped the old holder of a
            // number when the new channel with that number arrives.
            for (const ChannelRow& ch : removed) {
                auto body = std::make_shared<protocol::ChannelRemovedNotifyData>();
                body->guid = ch.guid;
                body->deviceGuid = device.guid;
                Push(body, false, device.guid);
            }
            for (const ChannelRow& ch : added) {
                auto body = std::make_shared<protocol::ChannelAddedNotifyData>();
                body->guid = ch.guid;
                body->deviceGuid = device.guid;
                Push(body, false, device.guid);
            }
            for (const ChannelRow& ch : renamed) {
                auto body = std::make_shared<protocol::ChannelNameChangedNotifyData>();
                body->guid = ch.guid;
                body->deviceGuid = device.guid;
                body->name = ch.name;
                Push(body, false, device.guid);
            }
            // The transaction may have removed elements along with their channels, so the list
            // from the start is out of date and is read again before the notices.
            store.Read([&](CSQLite3Conn& db) {
                elements = CGroupRepository::ElementsOfDevice(db, device.guid);
                return true;
            });
        }
        PushElementRefresh(elements, 0);
        return 0;
    }

    void PushLogout(const std::string& deviceGuid)
    {
        auto body = std::make_shared<protocol::DeviceLogoutNotifyData>();
        body->guid = deviceGuid;
        Push(body, false, deviceGuid);
    }

    // Sends one notice for each element, since clients show the outcome per element: a plain
    // refresh for code 0, otherwise a failure with the code as text.
    void PushElementRefresh(const std::vector<ElementRow>& elements, int code)
    {
        for (const ElementRow& element : elements) {
            if (code == 0) {
                auto body = std::make_shared<protocol::ElementRefreshNotifyData>();
                body->guid = element.guid;
                Push(body, false, element.deviceGuid);
            } else {
                auto body = std::make_shared<protocol::ElementRefreshFailedNotifyData>();
                body->guid = element.guid;
                body->error = DevicePair(code);
                Push(body, false, element.deviceGuid);
            }
        }
    }
};

// The two empty braces at the end are listMutex and listCopy. A data member added to Impl needs
// its place in this list as well.
CDeviceRoutes::CDeviceRoutes(CStore& store, CUserRepository& users, CSessionTable& sessions, CPushHub& pushes,
                             CDeviceSecrets& secrets, CDeviceLogins& logins, HoldsFunction holdsFunction)
    : m_impl(new Impl{store, users, sessions, pushes, secrets, logins, std::move(holdsFunction), {}, {}})
{
}

// Defined here because deleting the Impl needs its complete type, which is known only in this
// source.
CDeviceRoutes::~CDeviceRoutes() = default;

// Lets a caller choose the thread before it calls List. The answer can be outdated by then; List
// still works and reads the store itself.
bool CDeviceRoutes::ListServedFromMemory() const { return m_impl->ListCopyIsCurrent(); }

void CDeviceRoutes::PushAboutDevice(const std::shared_ptr<protocol::IWebsocketData>& body, bool binary,
                                    const std::string& deviceGuid)
{
    m_impl->Push(body, binary, deviceGuid);
}

// One invalid field refuses the whole request, but once the body is accepted each device has its
// own result. The reply is a success even when single devices failed, so clients must look at the
// code of each entry.
HttpReply CDeviceRoutes::Add(const RouteCall& call)
{
    Impl& d = *m_impl;
    const SessionInfo& session = *call.session;
    protocol::DeviceAddReq req;
    if (!protocol::TParseJSONStr(req, call.request.body)) {
        return BadRequest("no deviceAddReq body");
    }
    // The password travels encrypted; its rules apply to the plain text.
    std::string password;
    if (!SessionDecrypt(session, req.password, password)) {
        return BadRequest("password did not decrypt");
    }
    // A copy with the decrypted password, because the length and content rules would mean nothing
    // on the encrypted text.
    protocol::DeviceAddReq plain = req;
    plain.password = password;
    std::string error;
    if (!plain.Validate(error)) {
        // A body without "addMode" fails with no text: the validator's own.
        return BadRequest(error);
    }
    auto data = std::make_shared<protocol::DeviceResultListData>();
    if (plain.addMode == protocol::kAddBySerial) {
        // A serial request adds one device, so the address list is not used.
        data->deviceResultList.push_back(d.AddSerial(session, plain));
    } else {
        // Each address is a transaction of its own: if the second of three fails, the first stays
        // added and the third is still tried.
        for (const std::string& address : plain.addressList) {
            data->deviceResultList.push_back(d.AddByAddress(session, plain, address, password));
        }
    }
    return SuccessReply(data);
}

// Looks up all the listed devices before deleting any, within one transaction. Files, the log-in
// table and notices follow only after it succeeded.
HttpReply CDeviceRoutes::Delete(const RouteCall& call)
{
    Impl& d = *m_impl;
    const SessionInfo& session = *call.session;
    protocol::DeviceList list;
    if (!protocol::TParseJSONStr(list, call.request.body) || list.guidList.empty()) {
        return BadRequest("guidList can't be empty!");
    }
    // Checked on the raw body, as the typed list above already holds converted texts.
    if (!GuidListHoldsTextsOnly(call.request.body, list.GetTypeName())) {
        return BadRequest("guidList must hold GUID texts only");
    }
    auto data = std::make_shared<protocol::DeviceResultListData>();
    std::vector<DeviceRow> rows;
    GroupPushes groupPushes;
    std::vector<std::string> pictureKeys;
    bool missing = false;
    // All or nothing: one unknown device and none is deleted.
    const bool ok = d.store.Write("deviceDelete", [&](CSQLite3Conn& db) {
        // Resets what an earlier run of the body may have left in the outer variables.
        rows.clear();
        data->deviceResultList.clear();
        missing = false;
        GroupPushes made;
        // A GUID listed again is the same device: each copy gets its result,
        // and the device is deleted once.
        std::map<std::string, protocol::DeviceResult> resultOf;
        // For the list A, B, A this gives three results in that order but only two rows, so A is
        // deleted once.
        for (const std::string& guid : list.guidList) {
            const auto known = resultOf.find(guid);
            if (known != resultOf.end()) {
                data->deviceResultList.push_back(known->second);
                continue;
            }
            protocol::DeviceResult result;
            result.guid = guid;
            const std::optional<DeviceRow> row = devicestore::FindDevice(db, guid);
            if (row) {
                result.alias = row->alias;
                result.deviceCategory = row->category;
                result.comSlaveDevAddr = row->comDevAddr;
                result.code = c::kSuccessCode;
                rows.push_back(*row);
            } else {
                result.code = DevicePair(c::kCodeDeviceOrChannelGone);
                missing = true;
            }
            resultOf.emplace(guid, result);
            data->deviceResultList.push_back(std::move(result));
        }
        // Tested after the loop and not inside it, so the reply can name all the unknown devices,
        // not just the first.
        if (missing) {
            return false;
        }
        pictureKeys.clear();
        for (const DeviceRow& row : rows) {
            std::vector<std::string> channelGuids;
            for (const ChannelRow& ch : devicestore::ChannelsOf(db, row.guid)) {
                channelGuids.push_back(ch.guid);
            }
            // The picture rows go with the device, so the keys are collected while they can still
            // be read.
            for (const std::string& key : PictureKeysOf(db, channelGuids)) {
                pictureKeys.push_back(key);
            }
            // The group side goes first, while the device's elements are still stored;
            // DeleteDevice then takes them away by cascade.
            CGroupRepository::RemoveDevice(db, row.guid, made);
            devicestore::DeleteDevice(db, row.guid);
        }
        groupPushes = std::move(made);
        return true;
    });
    // A missing device makes `ok` false too, so it has to be tested first to get its own reply.
    if (missing) {
        // The per-item codes name the devices that are gone.
        return EnvelopeReply(kDeviceModule, c::kCodeDeviceOrChannelGone, "the device is gone", data);
    }
    if (!ok) {
        return BadRequest("the change could not be stored");
    }
    RemovePictureFiles(d.store, pictureKeys);
    d.PushGroupItems(groupPushes, session.sessionId);
    for (const DeviceRow& row : rows) {
        LOG(INFO) << "Device deleted. [by-" << session.userGuid << "] [device-" << row.guid << "]";
        // Asked before Erase, which would make the device look offline and suppress the logout
        // notice.
        const bool wasOnline = d.logins.IsOnline(row.guid);
        d.logins.Erase(row.guid);
        if (wasOnline) {
            d.PushLogout(row.guid);
        }
        auto body = std::make_shared<protocol::DeviceRemovedNotifyData>();
        body->guid = row.guid;
        // The device's elements are gone: who may see it is decided by the
        // entries on the device itself, or by everyone's view for managers.
        d.Push(body, false, row.guid);
    }
    return SuccessReply(data);
}

// Changes only the fields present in the body. A change of address, port, user name or password
// leads to a new log-in with the new data once the row is stored; a new alias alone does not.
HttpReply CDeviceRoutes::Modify(const RouteCall& call)
{
    Impl& d = *m_impl;
    const SessionInfo& session = *call.session;
    if (call.params.empty()) {
        return DeviceGone();
    }
    const std::string& guid = call.params[0];
    protocol::DeviceBasicInfo body;
    if (!protocol::TParseJSONStr(body, call.request.body)) {
        return BadRequest("no deviceBasicInfo body");
    }
    // Tells a key that is absent from one sent with an empty or zero value: the first keeps the
    // stored value, the second is checked and may be refused.
    const auto given = [&body](const char* key) { return body.parsedKeys.count(key) > 0; };
    std::string password;
    if (given("password") && !SessionDecrypt(session, body.password, password)) {
        return BadRequest("password did not decrypt");
    }
    std::string error;
    // The checks stop at the first failure, so the error text belongs to one field. A port must
    // lie within 1 and 65535.
    if ((given("alias") && !protocol::CheckName(error, "alias", body.alias)) ||
        (given("username") && !protocol::CheckNotEmpty(error, "username", body.username)) ||
        (given("password") && !protocol::CheckNotEmpty(error, "password", password)) ||
        (given("port") && !protocol::CheckRange(error, "port", body.port, 1, 65535))) {
        return BadRequest(error);
    }
    DeviceAddress address;
    if (given("address")) {
        address = ParseDeviceAddress(body.address);
        if (address.kind == AddressKind::Invalid) {
            return BadRequest("address is not an address");
        }
    }

    const std::optional<DeviceRow> current = CDeviceRepository(d.store).Find(guid);
    if (!current) {
        return DeviceGone();
    }
    DeviceRow row = *current;
    std::string storedPassword;
    // Only the alias of a serial device can change here; connection fields in the body are checked
    // but not applied.
    const bool serial = row.addMode == protocol::kAddBySerial;
    bool connectChanged = false;
    if (given("alias")) {
        row.alias = body.alias;
    }
    if (!serial) {
        // Compares the parsed form with the stored one, so a different spelling of the same
        // address does not cause a new log-in.
        if (given("address") && address.text != row.address) {
            row.address = address.text;
            connectChanged = true;
        }
        if (given("port") && body.port != row.port) {
            row.port = body.port;
            connectChanged = true;
        }
        if (given("username") && body.username != row.username) {
            row.username = body.username;
            connectChanged = true;
        }
        // The plain password is needed twice: to see whether a new one really differs, and to log
        // in again when only the address, port or user name changed.
        d.secrets.Open(row.passwordEnc, row.passwordIv, storedPassword);
        if (given("password") && password != storedPassword) {
            if (!d.secrets.Seal(password, row.passwordEnc, row.passwordIv)) {
                return BadRequest("the change could not be stored");
            }
            // The log-in below has to use the new password, so it takes the place of the old one
            // here.
            storedPassword = password;
            connectChanged = true;
        }
    }
    bool clash = false;
    const bool ok = d.store.Write("deviceModify", [&](CSQLite3Conn& db) {
        if (!serial) {
            const std::optional<DeviceRow> other = devicestore::FindDeviceByAddress(db, row.address, row.port);
            // The device itself is found when its address and port stay the same, so only another
            // GUID counts as a clash.
            if (other && other->guid != row.guid) {
                clash = true;
                return false;
            }
        }
        // False when the row was deleted since it was read, which undoes nothing but tells the
        // caller that no change was stored.
        return devicestore::UpdateDevice(db, row);
    });
    if (clash) {
        return EnvelopeReply(kDeviceModule, kCodeAlreadyAdded, "a device is added at this address");
    }
    if (!ok) {
        // Looks once more to tell the two causes apart: a device that still exists means the write
        // failed, otherwise it was deleted meanwhile.
        return CDeviceRepository(d.store).Find(guid) ? BadRequest("the change could not be stored") : DeviceGone();
    }
    LOG(INFO) << "Device changed. [by-" << session.userGuid << "] [device-" << guid << "] [connection-"
              << (connectChanged ? 1 : 0) << "]";

    auto pushed = std::make_shared<protocol::DeviceModifiedNotifyData>();
    pushed->guid = row.guid;
    pushed->alias = row.alias;
    pushed->addMode = row.addMode;
    pushed->address = row.address;
    pushed->port = row.port;
    if (const auto site = simsite::Site::instance().deviceByGuid(row.guid)) {
        pushed->deviceInfo = site->model;
    }
    pushed->username = row.username;
    pushed->password.clear(); // never in a push
    pushed->encryptLevel = row.encryptLevel;
    // Lets clients tell a mere change of name from one that affects the connection.
    pushed->connectParamChanged = connectChanged;
    d.Push(pushed, true, row.guid);

    if (connectChanged) {
        // The new connection data take effect at once.
        const bool wasOnline = d.logins.IsOnline(row.guid);
        // The row is stored already, so a failed log-in does not undo the change: the reply is
        // still a success, and the failure shows in the notices and in the device's state.
        const SiteLogin login = LoginAtSite(row.address, row.port, row.username, storedPassword);
        d.logins.Set(row.guid, LoginStateOf(login));
        if (login.Ok()) {
            d.PushLogin(row, login.result.loginHandle);
        } else {
            d.PushLoginFailed(row.guid, row.address, login);
            if (wasOnline) {
                d.PushLogout(row.guid);
            }
        }
    }
    return SuccessReply();
}

// Lists the devices the user may see, from the shared copy. It first picks the devices and builds
// a key from everything that can change the text, then returns a kept reply for that key or prints
// a new one and keeps it.
HttpReply CDeviceRoutes::List(const RouteCall& call)
{
    Impl& d = *m_impl;
    const SessionInfo& session = *call.session;
    protocol::DeviceQueryCondition cond;
    // Set before parsing, so an empty body means the plain list.
    cond.queryType = kQueryAll;
    if (!call.request.body.empty() && !protocol::TParseJSONStr(cond, call.request.body)) {
        return BadRequest("no deviceQueryCondition body");
    }
    if (cond.queryType != kQueryAll) {
        return BadRequest("queryType must be 1 for the device list");
    }
    // A set sorts the categories and drops repeats, so the filters 2, 1, 2 and 1, 2 lead to the
    // same key. An empty set means no filter.
    const std::set<int> categories(cond.deviceCategoryFilterList.begin(), cond.deviceCategoryFilterList.end());
    // Holding the pointer keeps the copy alive for the whole request, so the row pointers in
    // `shown` stay valid even if a write brings in a newer copy.
    const std::shared_ptr<const Impl::ListCopy> copy = d.CurrentListCopy();
    const Impl::Viewer viewer = d.ViewerOf(session, *copy);
    // Gives devices without channels a list to refer to; it is static because `shown` keeps its
    // address.
    static const std::vector<const ChannelRow*> kNone;
    struct Shown {
        const DeviceRow* device;
        const std::vector<const ChannelRow*>* channels;
        Impl::LiveFields live;
    };
    std::vector<Shown> shown;
    shown.reserve(copy->devices.size());
    // Managers all see the same list and share replies under "*"; other users get their own. A
    // manager asking for categories 2 and 1, with one online device of code C, no lock and zero
    // counters, gives "*|1,2,|1C,0,0,0;".
    std::string key = viewer.all ? std::string("*") : session.userGuid;
    key += '|';
    for (const int category : categories) {
        key += std::to_string(category) + ',';
    }
    key += '|';
    for (const DeviceRow& device : copy->devices) {
        const auto found = copy->byDevice.find(device.guid);
        const std::vector<const ChannelRow*>& own = found == copy->byDevice.end() ? kNone : found->second;
        if ((!categories.empty() && !categories.count(device.category)) ||
            !Impl::Sees(viewer, device, own, copy->elements)) {
            continue;
        }
        // The live fields are taken once and used for both the key and the reply. Asking again
        // later could print a state that the key does not describe.
        shown.push_back({&device, &own, d.LiveOf(device)});
        const Impl::LiveFields& live = shown.back().live;
        // The device GUID is left out of the key: within one copy, the same viewer and filter
        // select the same devices in the same order.
        key += live.online ? '1' : '0';
        key += live.code;
        key += live.locked ? ",1," : ",0,";
        key += std::to_string(live.retryTimes) + ',' + std::to_string(live.lockTime) + ';';
    }
    {
        std::lock_guard<std::mutex> lock(copy->repliesMutex);
        const auto kept = copy->replies.find(key);
        if (kept != copy->replies.end()) {
            return kept->second;
        }
    }
    // Printed without the lock, so two requests with the same key may both do the work; emplace
    // then keeps the first reply.
    auto data = std::make_shared<protocol::DeviceResponseListData>();
    data->deviceResponseList.reserve(shown.size());
    for (const Shown& entry : shown) {
        data->deviceResponseList.push_back(d.ResponseOf(*entry.device, *entry.channels, entry.live));
    }
    HttpReply reply = SuccessReply(data);
    std::lock_guard<std::mutex> lock(copy->repliesMutex);
    // Empties the map rather than choosing which reply to drop: with 16 kept, the next new key
    // starts again from one.
    if (copy->replies.size() >= Impl::kMaxKeptReplies) {
        copy->replies.clear();
    }
    copy->replies.emplace(key, reply);
    return reply;
}

// Reads one device from the store and not from the list copy. An unknown device and one the user
// may not see get different replies.
HttpReply CDeviceRoutes::Get(const RouteCall& call)
{
    Impl& d = *m_impl;
    const SessionInfo& session = *call.session;
    if (call.params.empty()) {
        return DeviceGone();
    }
    protocol::DeviceQueryCondition cond;
    // The default for an empty body, which returns the device without its password.
    cond.queryType = kQueryAddMode;
    if (!call.request.body.empty() && !protocol::TParseJSONStr(cond, call.request.body)) {
        return BadRequest("no deviceQueryCondition body");
    }
    if (cond.queryType != kQueryAll && cond.queryType != kQueryCredentials && cond.queryType != kQueryAddMode) {
        return BadRequest("queryType must be 1, 2 or 3");
    }
    // Refused before the device is looked up, so the reply does not depend on whether it exists.
    if (cond.queryType == kQueryCredentials && !d.holdsFunction(session, c::kFuncDeviceManagement)) {
        return Forbidden();
    }
    std::optional<DeviceRow> device;
    std::vector<ChannelRow> channels;
    std::map<std::string, std::string> elements;
    const Impl::Viewer viewer = d.ViewerOf(session);
    d.store.Read([&](CSQLite3Conn& db) {
        device = devicestore::FindDevice(db, call.params[0]);
        if (device) {
            channels = devicestore::ChannelsOf(db, device->guid);
            // The element map covers all devices and matters only for users who see single
            // resources, so it is skipped for managers.
            if (!viewer.all) {
                elements = Impl::ElementsByResource(db);
            }
        }
        return true;
    });
    if (!device) {
        return DeviceGone();
    }
    // Pointers into `channels`, which must not change from here on; Sees and ResponseOf both take
    // the channels in this form.
    std::vector<const ChannelRow*> own;
    for (const ChannelRow& ch : channels) {
        own.push_back(&ch);
    }
    if (!Impl::Sees(viewer, *device, own, elements)) {
        return Forbidden();
    }
    auto data = std::make_shared<protocol::DeviceResponseData>();
    data->deviceResponse = d.ResponseOf(*device, own);
    // Serial devices are added without a password, so there is nothing to open for them.
    if (cond.queryType == kQueryCredentials && device->addMode != protocol::kAddBySerial) {
        std::string plain;
        if (!d.secrets.Open(device->passwordEnc, device->passwordIv, plain)) {
            LOG(ERROR) << "Failed to open a stored device password. [device-" << device->guid << "]";
            return BadRequest("the device credentials cannot be read");
        }
        bool sealed = false;
        // The password leaves in the session's encryption, not in the form it is stored in. If
        // that fails the request is refused, so a client cannot take an empty password for the
        // real one.
        data->deviceResponse.password = SessionEncrypt(session, plain, sealed);
        if (!sealed) {
            return BadRequest("the device credentials cannot be read");
        }
    }
    return SuccessReply(data);
}

HttpReply CDeviceRoutes::Refresh(const RouteCall& call)
{
    Impl& d = *m_impl;
    if (call.params.empty()) {
        return DeviceGone();
    }
    const std::optional<DeviceRow> device = CDeviceRepository(d.store).Find(call.params[0]);
    if (!device) {
        return DeviceGone();
    }
    // The site brings its own data up to date first, so the comparison of channels works on its
    // present state.
    simsite::Site::instance().refresh();
    const int code = d.RefreshDevice(*device, call.session->sessionId);
    if (code != 0) {
        // The reply carries the code of the log-in, while the notices to other sessions were
        // already sent by RefreshDevice.
        return EnvelopeReply(kDeviceModule, code, "the device log-in failed");
    }
    return SuccessReply();
}

// Refreshes the site once and then each device in order of addition. A device that fails does not
// stop the rest, and the reply is a success regardless: the failures show in the notices and in
// the devices' states.
HttpReply CDeviceRoutes::RefreshAll(const RouteCall& call)
{
    Impl& d = *m_impl;
    simsite::Site::instance().refresh();
    for (const DeviceRow& device : CDeviceRepository(d.store).All()) {
        d.RefreshDevice(device, call.session->sessionId);
    }
    return SuccessReply();
}

// Fills the log-in table for the stored devices by refreshing each, which also brings their
// channels in line with the site. No session asked for it, so the requester is empty.
void CDeviceRoutes::LogInStoredDevices()
{
    Impl& d = *m_impl;
    for (const DeviceRow& device : CDeviceRepository(d.store).All()) {
        d.RefreshDevice(device, std::string());
    }
}

} // namespace caddon
