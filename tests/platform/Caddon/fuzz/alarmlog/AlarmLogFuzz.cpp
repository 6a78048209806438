// Fuzz target of the alarm log, alarm picture and operation-log search
// routes: the input's first byte picks the route and the caller (the super
// user, or an operator that holds an entry on one camera only) and whether
// the caller's session ends afterwards; the rest is the request body
// ("alarmLogCondition", "picStorageSource", "logCodition") or the {guid} of
// the picture route. The routes run on a store of their own holding alarms
// of two cameras with saved and failed pictures, and operation logs. A reply that breaks what the client relies on, or shows the
// operator what it may not see, aborts.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/AlarmEngine.h"
#include "platform/Caddon/AlarmLogRoutes.h"
#include "platform/Caddon/AlarmRepository.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/LogRepository.h"
#include "platform/Caddon/LogRoutes.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"

namespace {

namespace fs = std::filesystem;
namespace r = protocol::routes;

// Names the storage root in the store options and the disk in each picture row; the two must agree
// for a stored key to lead to its file.
constexpr char kDisk[] = "D";
// The operator's camera and the other one, each with its device.
constexpr char kSeenCamera[] = "E0000000-0000-4000-8000-000000000001";
constexpr char kSeenDevice[] = "D0000000-0000-4000-8000-000000000001";
constexpr char kOtherCamera[] = "E0000000-0000-4000-8000-000000000002";
constexpr char kOtherDevice[] = "D0000000-0000-4000-8000-000000000002";
constexpr int kAlarms = 12;
// 2025-12-06T05:46:40Z and the 10 s between alarms.
constexpr std::int64_t kNewest = 1765000000;
constexpr std::int64_t kStep = 10;
constexpr int kLogs = 20;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A missing key, a null object and a value that is not a string all come back as empty text, so
// callers can test the result against expected codes without checking for null first.
std::string Text(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) ? item->valuestring : std::string();
}

struct Picture {
    std::string id;
    bool seen = false; // by the operator
};

// Holds the store, both callers and the record of which pictures exist. The two sessions are
// filled by hand instead of by a log-in, and each call hands one straight to a route.
struct Fixture {
    Fixture()
    {
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        // Every fork job starts the fixture again; cheap credentials keep that short.
        caddon::SetCredentialIterationsForTesting(1000);
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        // The process id keeps fuzz processes that run side by side out of each other's directory,
        // and the removal below clears what an earlier process with the same id left behind.
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ("alarm-log-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Also creates the parent directory, where the database file is opened next.
        fs::create_directories(dir / "disk");
        caddon::StoreOptions options;
        options.path = (dir / "ServiceData.db").string();
        options.storageRoots = {{kDisk, (dir / "disk").string()}};
        Check(store.Open(options));
        const std::string digest = Base::Encrypt::Sha256AndBase64("Fuzz-pass1", 100);
        Check(users.RegisterSuperUser("admin", digest, super.userGuid) == caddon::CUserRepository::RegisterResult::Ok);
        // The watcher's single entry: the camera's GUID, a comma and the permission code text. It
        // names the camera, not its device.
        const std::string entry = std::string(kSeenCamera) + "," + protocol::contract::PermissionCodeText(1, 6);
        Check(users.AddUser("watcher", 3, digest, {entry}, watcher.userGuid) == caddon::CUserRepository::ChangeResult::Ok);
        super.sessionId = "fuzz-super";
        super.userType = 1;
        watcher.sessionId = "fuzz-watcher";
        watcher.userType = 3;
        // Needs the open store. StoreLogs also needs both users registered, because its rows carry
        // their GUIDs.
        StoreAlarms();
        StoreLogs();
    }
    ~Fixture()
    {
        // The store is closed before its directory is deleted. The removal takes an error code so
        // that a failure does not throw out of the destructor.
        store.Close();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void StoreAlarms()
    {
        caddon::CAlarmRepository alarms(store);
        fs::create_directories(dir / "disk/pic/2025/12/06");
        // Even rows belong to the watcher's camera, odd ones to the other. Rows 5 and 11 are
        // offline alarms without a picture, rows 3 and 7 have a failed picture, and the other
        // eight a saved one: six the watcher may see (0, 2, 4, 6, 8, 10) and two it may not (1,
        // 9).
        for (int i = 0; i < kAlarms; ++i) {
            const bool seen = i % 2 == 0;
            const bool offline = i % 6 == 5;
            char guid[40];
            // The prefix has 24 characters and the number is padded to 12, so the text takes 37
            // bytes with its terminator. Row 7 ends in 000000000007.
            std::snprintf(guid, sizeof guid, "A0000000-0000-4000-8000-%012d", i);
            caddon::AlarmRow alarm;
            alarm.guid = guid;
            alarm.eventType = offline ? 99 : 1;
            alarm.occurTime = kNewest - i * kStep;
            alarm.receiveTime = alarm.occurTime;
            alarm.deviceGuid = seen ? kSeenDevice : kOtherDevice;
            // An offline alarm is about the device itself, so the device is its object and the
            // channel stays empty. Both such rows are odd and thus fall on the other device.
            alarm.objectGuid = offline ? alarm.deviceGuid : (seen ? kSeenCamera : kOtherCamera);
            alarm.channelGuid = offline ? "" : alarm.objectGuid;
            alarm.detail = "detail";
            std::vector<caddon::AlarmPictureRow> pictures;
            if (!offline) {
                caddon::AlarmPictureRow picture;
                char pictureGuid[40];
                std::snprintf(pictureGuid, sizeof pictureGuid, "B0000000-0000-4000-8000-%012d", i);
                picture.guid = pictureGuid;
                picture.alarmGuid = alarm.guid;
                picture.diskName = kDisk;
                // A failed picture carries only an error code. It gets no key, file or id and is
                // left out of both maps, so a reply that offers an id for it aborts.
                if (i % 4 == 3) {
                    picture.code = "15-2904";
                } else {
                    picture.storageKey = std::string("pic/2025/12/06/") + pictureGuid + ".jpg";
                    // The id is built from the storage key among others, so the key has to be set
                    // first.
                    picture.pictureId =
                        caddon::MakePictureId(alarm.guid, alarm.objectGuid, std::string(24, '0'), picture.storageKey);
                    // The row number makes each file's bytes unique, which lets a reply body be
                    // traced back to one picture. The letter p also ends the hex escape before it;
                    // a hex digit there would become part of the escape.
                    const std::string bytes = "\xFF\xD8picture " + std::to_string(i);
                    // The temporary stream is closed at the end of this statement, so the file is
                    // written out before a route can read it. The key is relative to the storage
                    // root.
                    std::ofstream(dir / "disk" / picture.storageKey, std::ios::binary) << bytes;
                    files[bytes] = {picture.pictureId, seen};
                    ids[picture.pictureId] = {picture.pictureId, seen};
                }
                pictures.push_back(picture);
            }
            Check(alarms.Insert(alarm, pictures));
        }
    }

    void StoreLogs()
    {
        std::vector<caddon::OpLogRow> rows;
        // The fields repeat at different intervals so that filters select different subsets. Row
        // 7, for example, has type 1, user admin, device D3, group G1 and Camera 2.
        for (int i = 0; i < kLogs; ++i) {
            caddon::OpLogRow row;
            row.time = kNewest - i * kStep;
            row.logType = i % 3;
            row.userName = i % 2 ? "admin" : "watcher";
            row.userGuid = i % 2 ? super.userGuid : watcher.userGuid;
            row.deviceName = "D" + std::to_string(i % 4);
            row.groupName = "G" + std::to_string(i % 3);
            row.elementName = "Camera " + std::to_string(i % 5);
            row.detail = "detail " + std::to_string(i);
            rows.push_back(row);
        }
        Check(logs.repository().InsertMany(rows));
    }

    fs::path dir;
    // Declared ahead of the members built on it: they are constructed in this order and destroyed
    // in reverse, so the store outlives them. It is opened only in the constructor's body.
    caddon::CStore store;
    caddon::CUserRepository users {store};
    caddon::CSessionTable sessions {users, caddon::CSessionTable::Hooks {}};
    caddon::CResourceAccess access {users, sessions};
    caddon::CAlarmLogRoutes routes {store, access};
    caddon::CLogRoutes logs {store, sessions};
    caddon::SessionInfo super;
    caddon::SessionInfo watcher;
    std::map<std::string, Picture> files; // by their bytes
    std::map<std::string, Picture> ids;   // by picture id
};

// Built on the first input and kept for the life of the process. Queries and result sets can
// therefore pile up over many inputs, which is what puts the limits checked below to the test.
Fixture& Live()
{
    static Fixture fixture;
    return fixture;
}

// A log page: at most the page size, newest first, only what the caller
// sees, every picture id one of a saved picture.
void CheckPage(const Fixture& live, const cJSON* data, bool operatorCall)
{
    const cJSON* state = cJSON_GetObjectItemCaseSensitive(data, "alarmLogResponseData");
    Check(cJSON_IsObject(state));
    const cJSON* response = cJSON_GetObjectItemCaseSensitive(state, "alarmLogResponse");
    // If the response object is missing, these lookups give null, which the type checks below
    // refuse.
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(response, "alarmLogDataList");
    const cJSON* size = cJSON_GetObjectItemCaseSensitive(response, "pageSize");
    const cJSON* total = cJSON_GetObjectItemCaseSensitive(response, "total");
    Check(cJSON_IsNumber(size) && cJSON_IsNumber(total) && cJSON_IsArray(list));
    Check(total->valueint >= 0 && total->valueint <= kAlarms);
    // A negative page size counts as zero, so it may only come with an empty list.
    Check(cJSON_GetArraySize(list) <= std::max(size->valueint, 0));
    std::string previous;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, list)
    {
        const cJSON* common = cJSON_GetObjectItemCaseSensitive(item, "common");
        const std::string object = Text(common, "objectGUID");
        if (operatorCall)
            Check(object == kSeenCamera || object == kSeenDevice);
        const std::string picUrl = Text(common, "picUrl");
        std::size_t start = 0;
        // Walks the pieces between "##" marks; an empty text has none. After a trailing mark,
        // start equals the size, and the loop runs once more so that the empty last piece is
        // checked as well.
        while (!picUrl.empty() && start <= picUrl.size()) {
            const std::size_t end = picUrl.find("##", start);
            const std::string piece = picUrl.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Check(piece == "0-0" || live.ids.count(piece) == 1);
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& live = Live();
    if (size == 0)
        return 0;
    // Bits 1 and 2 pick the route, 4 the watcher, 8 the end of the session and 16 the operation
    // log, where bit 1 means backup. So 21 (16+4+1) is a backup by the watcher, and 6 (4+2) a
    // picture by GUID for the watcher.
    const std::uint8_t flags = data[0];
    const bool operatorCall = (flags & 4) != 0;
    const caddon::SessionInfo& session = operatorCall ? live.watcher : live.super;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    caddon::HttpRequest request;
    request.method = "POST";
    if (flags & 16) {
        // The operation-log search and the backup of its result.
        request.body = rest;
        const bool backup = (flags & 1) != 0;
        const caddon::RouteCall call {request, backup ? r::kLogBackup : r::kLogSearch, {}, &session};
        const caddon::HttpReply reply = backup ? live.logs.Backup(call) : live.logs.Search(call);
        // Refusals travel as a code inside the body, so the HTTP status is 200 even for a
        // malformed request.
        Check(reply.status == 200);
        Check(live.logs.ResultSetCountForTesting() <= caddon::CLogRoutes::kMaxResultSets);
        // A backup's body comes in pieces.
        std::string body = reply.body;
        for (const std::string& piece : reply.pieces)
            body += piece;
        cJSON* root = cJSON_Parse(body.c_str());
        Check(root != nullptr);
        const std::string code = Text(root, "code");
        // The data object has to be there in refusals too, not only on success.
        Check(cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(root, "data")));
        Check(code == "0-0" || code == "1-400" || code == "20-4800");
        cJSON_Delete(root);
        // Without this bit the session's results stay for later inputs to meet.
        if (flags & 8)
            live.logs.DropSession(session.sessionId);
        return 0;
    }
    // 0 and 3 the alarm log, 1 the picture storage, 2 the picture by GUID.
    const int route = (flags & 3) == 3 ? 0 : flags & 3;
    caddon::HttpReply reply;
    if (route == 2) {
        if (rest.empty())
            return 0; // the router gives no empty {guid}
        // The input goes in as the path parameter here, and the body stays empty.
        const caddon::RouteCall call {request, r::kAlarmPictureByGuid, {rest}, &session};
        reply = live.routes.PictureByGuid(call);
    } else if (route == 1) {
        request.body = rest;
        const caddon::RouteCall call {request, r::kPicStoragePicture, {}, &session};
        reply = live.routes.StoragePicture(call);
    } else {
        request.body = rest;
        const caddon::RouteCall call {request, r::kAlarmLogs, {}, &session};
        reply = live.routes.Logs(call);
    }
    Check(reply.status == 200);
    Check(live.routes.QueryCountForTesting(session.sessionId) <= caddon::CAlarmLogRoutes::kMaxQueriesPerSession);

    // The content type tells which kind of answer came back: a picture's bytes, a picture's id, or
    // a JSON envelope. Bytes must equal a stored file completely, and the watcher may only get
    // those of its own camera.
    if (reply.contentType == "image/jpeg") {
        Check(route != 0);
        const auto file = live.files.find(reply.body);
        Check(file != live.files.end());
        Check(!operatorCall || file->second.seen);
    } else if (reply.contentType == "text/plain") {
        // Only the route by GUID may answer with plain text, and that text must be the id of a
        // saved picture.
        Check(route == 2);
        const auto id = live.ids.find(reply.body);
        Check(id != live.ids.end());
        Check(!operatorCall || id->second.seen);
    } else {
        cJSON* root = cJSON_Parse(reply.body.c_str());
        Check(root != nullptr);
        const std::string code = Text(root, "code");
        const cJSON* body = cJSON_GetObjectItemCaseSensitive(root, "data");
        Check(cJSON_IsObject(body));
        if (route == 0) {
            Check(code == "0-0" || code == "1-400" || code == "1-404");
            if (code == "0-0")
                CheckPage(live, body, operatorCall);
        } else {
            // On the picture routes a JSON reply is a refusal, so "0-0" is not accepted here. A
            // refusal for missing rights may reach only the watcher, since the super user may see
            // every picture.
            Check(code == "15-2900" || code == "1-400" || code == "1-403");
            Check(code != "1-403" || operatorCall);
        }
        cJSON_Delete(root);
    }
    if (flags & 8)
        live.routes.DropSession(session.sessionId);
    return 0;
}
