// Channels, channel pictures, guards, alarm outputs, serial devices and the
// site's timeline, through the client's own requests (its HTTP layer, the
// communication layer with the client's two adapters, its push channel)
// against the service on the demo site with an injected clock.

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <json/reader.h>
#include <json/writer.h>
#include <fstream>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/DeviceNotifyJSONStruct.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/SerialDeviceRoutes.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Vextor/AlarmComm.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/GuardComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;

// Qt's data of the main thread (no application object here) is a cycle of
// two objects that the picture codecs leave unreferenced at exit; an object
// made on the main thread at start and kept for the whole run (a global of
// external linkage, so it stays referenced) holds it, so the leak check sees
// only what is really left behind.
QObject* g_deviceChannelTestMainThreadObject = new QObject;

namespace {

namespace r = protocol::routes;

// An upper bound in milliseconds for a frame that must come, not a pause. kQuietMs is the
// opposite: time that is spent in full when all is well.
constexpr int kWaitMs = 10000;

// What the measuring-parameter dialog sends back after a read: every value it
// shows as read, with a new emissivity and slope 1005.
protocol::ComDeviceTempParamReq dialogWrite(const protocol::ComDeviceTempParam& read, int emissivity)
{
    // Fields not copied here keep the request's defaults. The attenuation ratio is one of them,
    // and the gateway test fills it in itself.
    protocol::ComDeviceTempParamReq write;
    write.colorMode = read.colorMode;
    write.emissivity = emissivity;
    // Slope is held in thousandths, so 1005 means 1.005. It differs from the 1000 that the serial
    // device starts with, so a write that did not take would show.
    write.slope = 1005;
    write.tempUnit = read.tempUnit;
    write.reponseTime = read.reponseTime;
    write.upperLimitAlarm = read.upperLimitAlarm;
    write.lowerLimitAlarm = read.lowerLimitAlarm;
    write.analogSpanStartTemp1 = read.analogSpanStartTemp1;
    write.analogSpanEndTemp1 = read.analogSpanEndTemp1;
    write.analogOutputMode1 = read.analogOutputMode1;
    write.analogSpanStartTemp2 = read.analogSpanStartTemp2;
    write.analogSpanEndTemp2 = read.analogSpanEndTemp2;
    write.analogOutputMode2 = read.analogOutputMode2;
    return write;
}
// How long pushes that must not come are given to come anyway.
constexpr int kQuietMs = 400;

// These GUIDs have to match the site file: the tests add a device by its site name, such as "D1",
// and then address it by the GUID given here.
constexpr char kD1[] = "{5A1E0000-0000-4000-8000-000000000001}";
constexpr char kD1Channel[] = "{5A1E0000-0000-4000-8100-000000000101}";
constexpr char kD1Output[] = "{5A1E0000-0000-4000-8001-000000000001}";
// No test here adds this device. Its GUID is used wherever a device unknown to the service is
// needed.
constexpr char kD2[] = "{5A1E0000-0000-4000-8000-000000000002}";
// Serves as the port name in requests and also as the timeline's target when the whole port is
// unplugged.
constexpr char kBus[] = "/dev/ttyUSB0";

// A folder that cannot be opened gives an empty list. One that can also yields "." and "..", so
// callers have to filter the names.
std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The width of a JPEG as QImage decodes it (0: it does not decode).
int decodedWidth(const std::string& jpeg)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPEG"))
        return 0;
    return image.width();
}

// Gives each test the stock site, an administrator and an open push channel, with the client's
// requests going to a service in the same process. The static helpers add devices and operators
// and move the injected clock; what the service pushes ends up in the recorder.
class DeviceChannelTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        // The site's state file goes to a temporary folder, so what one test changes does not
        // carry over to the next.
        simsite::State::instance().setPath(makeTempFolder("site-state") + "/site-state.json");
        // The site is loaded again for every test, because tests schedule events on it and one
        // replaces it with an edited copy.
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
        // The recorder is registered before the push channel is waited for, so that pushes
        // arriving as soon as it opens are recorded.
        clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&pushes);
        registerAdmin();
        ASSERT_TRUE(waitForPushChannel());
        ASSERT_TRUE(m_tirel.start());
    }
    void TearDown() override
    {
        // The reverse of the set-up: the client part started last is stopped first, then the base
        // goes down.
        m_tirel.stop();
        AcceptanceTest::TearDown();
        testpeer::flushNotifyLoop();
        // The notify centre was given the address of a member of this fixture, so it has to let go
        // of it before the fixture is destroyed. The flush comes first, while the recorder is
        // still registered.
        clientframework::CNotifyCenterManager::Instance()->SyncUnregisterObserver(&pushes);
    }


    // Reaches straight into the running service and checks no pointer on the way, so it may be
    // used only while the service is up.
    static caddon::CStore& store() { return *caddon::detail::CurrentService()->store(); }


    // Adds the device at `decoderAddr` of the serial bus; its GUID.
    static std::string addSerialDevice(int decoderAddr)
    {
        protocol::DeviceAddReq add;
        add.alias = "serial " + std::to_string(decoderAddr);
        add.addMode = protocol::kAddBySerial;
        add.comPort = kBus;
        add.comDevAddr = decoderAddr;
        protocol::DeviceResultListData results;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in
        // a function that returns a string.
        EXPECT_TRUE(tirel::CAddDevice::request(results, add));
        // Guards the index below. The caller then gets an empty GUID, and this check alone reports
        // nothing.
        if (results.deviceResultList.size() != 1u)
            return std::string();
        EXPECT_EQ(results.deviceResultList[0].code, "0-0");
        return results.deviceResultList[0].guid;
    }

    // The site's script takes `target` offline or online one second from now;
    // the clock moves there and the service runs its site tick.
    static void timeline(const std::string& target, simsite::EventKind kind)
    {
        simsite::TimelineEvent event;
        // With the clock at 50000 the event is due at 51000 and the clock then moves to 52000, so
        // it is one second overdue when the tick runs. The order of scheduling, advancing and
        // ticking matters: a tick before the advance would find nothing due.
        event.atMs = simsite::Clock::nowMs() + 1000;
        event.target = target;
        event.kind = kind;
        simsite::Site::instance().scheduleForTesting(event);
        caddon::control::advanceClockMs(2000);
        caddon::control::runSiteTick();
    }

    // An operator holding `entries`.
    static void addOperator(const std::string& name, const std::string& password,
        const std::vector<std::string>& entries)
    {
        // Writes the user straight into the store instead of sending a request. Each entry is a
        // GUID, a comma and a permission code, as the callers put them together.
        caddon::CUserRepository users(store());
        std::string guid;
        // The store is handed the hashed password, while the tests later log in with the plain
        // one.
        ASSERT_EQ(users.AddUser(name, 3, Base::Encrypt::Sha256AndBase64(password, 100), entries, guid),
            caddon::CUserRepository::ChangeResult::Ok);
    }

    PushRecorder pushes;

private:
    ClientTirel m_tirel;
};

// --- Channels ---------------------------------------------------------------

TEST_F(DeviceChannelTest, ChannelInfoByNumberOrGuidAndTheGoneChannel)
{
    addSiteDevice("D1");
    struct Row {
        const char* name;
        std::string device;
        std::string channel;
        bool ok;
    };
    // A missing channel, another device's channel and a missing device all end in 17-4514, so the
    // code does not tell which of them was wrong.
    const Row rows[] = {
        {"by number", kD1, "1", true},
        {"by channel GUID", kD1, kD1Channel, true},
        {"a number the device lacks", kD1, "9", false},
        {"a channel of another device", kD2, kD1Channel, false},
        {"a device never added", "{00000000-0000-4000-8000-0000000000FF}", "1", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        protocol::ChannelInfoData info;
        const bool ok = tirel::CGetChannelInfoComm::request(info, row.device, row.channel);
        // An ASSERT, so that the fields of a reply are not looked at when the outcome is already
        // the wrong one.
        ASSERT_EQ(ok, row.ok);
        if (ok) {
            // Both ways of naming the channel lead to number 1, also when it was asked for by its
            // GUID.
            EXPECT_EQ(info.channelInfo.no, 1);
            EXPECT_TRUE(info.channelInfo.online);
            EXPECT_FALSE(info.channelInfo.name.empty());
        } else {
            EXPECT_EQ(lastPair(), std::make_pair(17, 4514));
        }
    }
}

TEST_F(DeviceChannelTest, ARenewedPictureIsAJpegAndAReadReturnsTheStoredOne)
{
    addSiteDevice("D1");
    std::string taken;
    // The last argument decides: true has a new picture taken, false reads the stored one.
    ASSERT_TRUE(clientframework::CChannelPictureComm::Request(taken, kD1, "1", true));
    EXPECT_GT(decodedWidth(taken), 0);

    // The bytes on the wire are exactly Content-Length long.
    CRawSession raw("picture-length");
    // A raw session is used because the client's call hands back only the picture, while the
    // headers are to be checked here.
    ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
    std::string target;
    ASSERT_TRUE(r::ComposePath(target, r::kChannelPictureRead, {kD1, "1"}));
    // The read goes out as a POST with "MT=GET" in the query, the form the helper in the operator
    // test uses for routes of the kPostGet kind.
    const RawReply read = rawRequest(service.httpPort(), "POST",
        target + "?MT=GET&SID=" + percentEncode(raw.sid(raw.serverNow())));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.header("content-length"), std::to_string(read.body.size()));
    EXPECT_EQ(read.header("content-type"), "image/jpeg");

    // A later read (another second) still returns the stored picture.
    caddon::control::advanceClockMs(5000);
    std::string stored;
    ASSERT_TRUE(clientframework::CChannelPictureComm::Request(stored, kD1, "1", false));
    EXPECT_EQ(stored, taken);
    // The raw reply and the client's result are the same bytes, so nothing on the way alters the
    // picture.
    EXPECT_EQ(read.body, taken);
    // A renewal replaces it.
    std::string renewed;
    ASSERT_TRUE(clientframework::CChannelPictureComm::Request(renewed, kD1, "1", true));
    ASSERT_TRUE(clientframework::CChannelPictureComm::Request(stored, kD1, "1", false));
    // What is read back must be the picture the renewal returned, so a renewal also stores what it
    // delivers.
    EXPECT_EQ(stored, renewed);
    // The replaced picture's file is gone: one file per channel.
    std::size_t files = 0;
    // Only names longer than four characters that end in ".jpg" count, which leaves out "." and
    // "..". Two pictures were taken by now, yet one file may remain.
    for (const std::string& name : listFolder(service.folder() + "Pictures/channels/"))
        files += name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0 ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(DeviceChannelTest, PictureRefusals)
{
    addSiteDevice("D1");
    const std::string serial = addSerialDevice(1);
    struct Row {
        const char* name;
        std::string device;
        std::string channel;
        std::pair<int, int> pair;
    };
    // The serial device gets a code of its own, 17-4510: it is known to the service but has no
    // picture to give. The other two rows are things the service does not find.
    const Row rows[] = {
        {"an RS-485 device", serial, "1", {17, 4510}},
        {"a channel the device lacks", kD1, "7", {17, 4514}},
        {"a device never added", kD2, "1", {17, 4514}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool renew : {true, false}) {
            // The text is filled beforehand, so the check for empty proves that a failed call
            // clears it and does not merely leave it alone.
            std::string picture = "left over";
            EXPECT_FALSE(clientframework::CChannelPictureComm::Request(picture, row.device, row.channel, renew));
            EXPECT_EQ(lastPair(), row.pair);
            EXPECT_TRUE(picture.empty());
        }
    }
}

// --- Rights --------------------------------------------------------------------

// An operator sees only the devices it holds an entry on and acts only with
// the entry the route needs on that device or camera.
TEST_F(DeviceChannelTest, AnOperatorActsOnlyWithItsEntries)
{
    addSiteDevice("D1");
    const std::string snapshot = protocol::contract::PermissionCodeText(1, protocol::contract::kFuncChannelPicture);
    const std::string outputs = protocol::contract::PermissionCodeText(1, protocol::contract::kFuncAlarmOutputControl);
    // The two entries sit on different objects: the picture right on the camera's GUID, the output
    // right on the device's.
    addOperator("watcher", "Watch-1", {std::string(kD1Channel) + "," + snapshot, std::string(kD1) + "," + outputs});
    addOperator("nobody", "Nobody-1", {});

    // Sends a request as the given user, with a session id made afresh from the server's time for
    // every call. Routes of the kPostGet kind are posted with "MT=GET" added to the query.
    const auto call = [this](CRawSession& who, const r::Route& route, std::initializer_list<std::string> values,
                          const std::string& body = std::string()) {
        std::string target;
        // The lambda returns a reply, so a failed path can only be reported with EXPECT, not
        // stopped with ASSERT.
        EXPECT_TRUE(r::ComposePath(target, route, values));
        target += "?SID=" + percentEncode(who.sid(who.serverNow()));
        if (route.method == r::kPostGet)
            target += "&MT=GET";
        return rawRequest(service.httpPort(), "POST", target, body);
    };
    const std::string armD1 = "{\"deviceGuard\":{\"guardList\":[{\"deviceGuid\":\"" + std::string(kD1) +
        "\",\"autoGuard\":true}]}}";
    const std::string switchOn = "{\"alarmOutputControl\":{\"enable\":true}}";
    const std::string search = "{\"searchComDeviceReq\":{\"comPort\":\"/dev/ttyUSB0\",\"decoderAddr\":1}}";

    CRawSession watcher("watcher");
    ASSERT_EQ(watcher.login(service.httpPort(), "watcher", "Watch-1"), "0-0");
    RawReply reply = call(watcher, r::kGuardList, {});
    EXPECT_EQ(reply.code(), "0-0");
    EXPECT_NE(reply.body.find(kD1), std::string::npos);
    // Setting guards is answered per device: the request as a whole says 0-0 and the refusal
    // stands in D1's entry, which is why 1-403 is searched for in the body.
    reply = call(watcher, r::kGuardModify, {}, armD1);
    EXPECT_EQ(reply.code(), "0-0");
    EXPECT_NE(reply.body.find("1-403"), std::string::npos); // "DeviceParamCfg" is not an operator's
    EXPECT_EQ(call(watcher, r::kChannelPictureTake, {kD1, "1"}).header("content-type"), "image/jpeg");
    EXPECT_EQ(call(watcher, r::kAlarmOutputControl, {kD1, kD1Output}, switchOn).code(), "0-0");
    // Neither of the watcher's entries is about reading channel data; holding an entry on the
    // device is enough for this route.
    EXPECT_EQ(call(watcher, r::kChannelGet, {kD1, "1"}).code(), "0-0");
    // A search names no added device on which an entry could be held, and it is refused as a
    // whole.
    EXPECT_EQ(call(watcher, r::kComDeviceSearch, {}, search).code(), "1-403");

    CRawSession nobody("nobody");
    ASSERT_EQ(nobody.login(service.httpPort(), "nobody", "Nobody-1"), "0-0");
    // Lists are not refused to a user without entries. They come back as 0-0 with the device left
    // out, while the routes on one device below answer 1-403.
    reply = call(nobody, r::kGuardList, {});
    EXPECT_EQ(reply.code(), "0-0");
    EXPECT_EQ(reply.body.find(kD1), std::string::npos);
    reply = call(nobody, r::kAlarmOutputList, {});
    EXPECT_EQ(reply.code(), "0-0");
    EXPECT_EQ(reply.body.find(kD1), std::string::npos);
    EXPECT_EQ(call(nobody, r::kChannelPictureTake, {kD1, "1"}).code(), "1-403");
    EXPECT_EQ(call(nobody, r::kChannelPictureRead, {kD1, "1"}).code(), "1-403");
    EXPECT_EQ(call(nobody, r::kAlarmOutputControl, {kD1, kD1Output}, switchOn).code(), "1-403");
    EXPECT_EQ(call(nobody, r::kChannelGet, {kD1, "1"}).code(), "1-403");
}

// --- Guards and alarm outputs -------------------------------------------------

TEST_F(DeviceChannelTest, GuardsAreReadAndSet)
{
    addSiteDevice("D1");
    protocol::DeviceGuardStateListData states;
    ASSERT_TRUE(tirel::CGetDeviceGuards::request(states));
    ASSERT_EQ(states.deviceGuardStateList.size(), 1u);
    EXPECT_EQ(states.deviceGuardStateList[0].guid, kD1);
    // An added device starts armed.
    EXPECT_TRUE(states.deviceGuardStateList[0].autoGuard);
    EXPECT_TRUE(states.deviceGuardStateList[0].guard);
    EXPECT_EQ(states.deviceGuardStateList[0].code, "0-0");

    // Disarming comes first because the device starts armed, so each round really changes the
    // state.
    for (const bool armed : {false, true}) {
        SCOPED_TRACE(armed);
        protocol::DeviceGuard order;
        protocol::Guard change;
        change.deviceGuid = kD1;
        change.autoGuard = armed;
        protocol::Guard unknown;
        unknown.deviceGuid = kD2;
        unknown.autoGuard = true;
        // The unknown device shares the order with the good one, to show that a bad entry neither
        // fails the request nor keeps the other from being carried out.
        order.guardList = {change, unknown};
        protocol::GuardResultListData results;
        ASSERT_TRUE(tirel::CModifyDeviceGuards::request(results, order));
        ASSERT_EQ(results.guardResultList.size(), 2u);
        EXPECT_EQ(results.guardResultList[0].errorCode, "0-0");
        EXPECT_EQ(results.guardResultList[0].guard, armed);
        EXPECT_EQ(results.guardResultList[1].deviceGuid, kD2);
        EXPECT_EQ(results.guardResultList[1].errorCode, "17-4514");

        // Reads the state back, so the change is shown to have been kept and not just echoed in
        // the result.
        ASSERT_TRUE(tirel::CGetDeviceGuards::request(states));
        ASSERT_EQ(states.deviceGuardStateList.size(), 1u);
        EXPECT_EQ(states.deviceGuardStateList[0].autoGuard, armed);
        EXPECT_EQ(states.deviceGuardStateList[0].guard, armed);
    }
}

TEST_F(DeviceChannelTest, AlarmOutputsAreListedAndSwitched)
{
    addSiteDevice("D1");
    protocol::AlarmOutputInfoData outputs;
    ASSERT_TRUE(tirel::CAlarmoutputComm::requestAllDeviceAlarmoutput(outputs));
    ASSERT_EQ(outputs.alarmOutputInfo.alarmOutputParamList.size(), 1u);
    // This reference points into the list that the second listing below fills again, so it must
    // not be used after that.
    const protocol::AlarmOutputParam& first = outputs.alarmOutputInfo.alarmOutputParamList[0];
    EXPECT_EQ(first.guid, kD1Output);
    EXPECT_EQ(first.deviceGuid, kD1);
    EXPECT_EQ(first.id, 1);
    EXPECT_FALSE(first.state);

    protocol::AlarmOutputControl on;
    on.enable = true;
    // The control call itself returns no state, so the switch is confirmed by listing the outputs
    // again.
    ASSERT_TRUE(tirel::CAlarmoutputComm::requestControl(kD1, kD1Output, on));
    ASSERT_TRUE(tirel::CAlarmoutputComm::requestAllDeviceAlarmoutput(outputs));
    ASSERT_EQ(outputs.alarmOutputInfo.alarmOutputParamList.size(), 1u);
    EXPECT_TRUE(outputs.alarmOutputInfo.alarmOutputParamList[0].state);

    struct Row {
        const char* name;
        std::string device;
        std::string output;
        std::pair<int, int> pair;
    };
    // An unknown output on a known device has its own code, 17-4505. With an unknown device the
    // answer is 17-4514, even though the output's GUID exists elsewhere.
    const Row rows[] = {
        {"an unknown output", kD1, "{5A1E0000-0000-4000-8001-0000000000FF}", {17, 4505}},
        {"a device never added", kD2, kD1Output, {17, 4514}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(tirel::CAlarmoutputComm::requestControl(row.device, row.output, on));
        EXPECT_EQ(lastPair(), row.pair);
    }
    // A body without "enable" switches nothing.
    HttpResponseParam reply;
    // The body is written by hand because the client's own structure, used above, has an "enable"
    // member to send.
    EXPECT_FALSE(clientRequest(reply, r::kAlarmOutputControl, "{\"alarmOutputControl\":{}}", {kD1, kD1Output}));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
}

// --- The timeline ---------------------------------------------------------------

TEST_F(DeviceChannelTest, ADeviceTheTimelineTakesOfflineAndBackChangesOnlyItsOnlineState)
{
    addSiteDevice("D1", true);
    ASSERT_TRUE(pushes.waitForTotal(4)); // the add's own pushes come first
    protocol::DeviceGuard order;
    protocol::Guard arm;
    arm.deviceGuid = kD1;
    arm.autoGuard = true;
    order.guardList = {arm};
    protocol::GuardResultListData results;
    ASSERT_TRUE(tirel::CModifyDeviceGuards::request(results, order));
    caddon::control::runSiteTick(); // nothing has changed: no push
    // Turns five tables into one text, with cells joined by '|' and rows sorted by their first
    // column, so that two dumps can be compared with a plain ==.
    const auto snapshot = [] {
        std::string rows;
        store().Read([&](Ostrel::CSQLite3Conn& db) {
            for (const char* table : {"devices", "channels", "alarm_outputs", "groups", "elements"}) {
                Ostrel::CSQLite3Recordset rs;
                db.Execute(std::string("SELECT * FROM ") + table + " ORDER BY 1", rs);
                for (; !rs.IsEOF(); rs.Next())
                    for (int c = 0; c < rs.GetColumnCount(); ++c)
                        rows += rs.GetString(c) + "|";
                rows += "\n";
            }
            return true;
        });
        return rows;
    };
    // Taken while the device is online and compared again once it is back, so only changes that
    // outlast the whole round trip would show.
    const std::string before = snapshot();
    // Two operators on push channels of their own: one holds an entry on D1,
    // the other none and hears nothing of it.
    addOperator("watcher", "Watch-1",
        {std::string(kD1) + "," + protocol::contract::PermissionCodeText(1, protocol::contract::kFuncAlarmOutputControl)});
    addOperator("nobody", "Nobody-1", {});
    CRawSession watcher("timeline-watcher");
    CRawSession nobody("timeline-nobody");
    ASSERT_EQ(watcher.login(service.httpPort(), "watcher", "Watch-1"), "0-0");
    ASSERT_EQ(nobody.login(service.httpPort(), "nobody", "Nobody-1"), "0-0");
    CRawWebSocket watcherWs;
    CRawWebSocket nobodyWs;
    // Both sockets are open before the timeline event, so the logout push has the chance to reach
    // either of them.
    ASSERT_EQ(watcherWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(watcher.sid(watcher.serverNow()))),
        101);
    ASSERT_EQ(nobodyWs.connect(service.webSocketPort(), "/?SID=" + percentEncode(nobody.sid(nobody.serverNow()))),
        101);
    // Lets pushes still under way from the steps above arrive before the recorder is cleared.
    // Otherwise they could take the first places in the list checked below.
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    pushes.clear();

    // The online pushes of the device, without those of the site tick's
    // other work: the alarm engine's (an offline alarm, the hot spot's
    // alarms when the device is back) and the real-time temperatures.
    const auto onlinePushes = [this] {
        std::vector<std::string> types = pushes.typeList();
        types.erase(std::remove_if(types.begin(), types.end(),
                        [](const std::string& t) {
                            return t == "alarmMessage" || t == "alarmImage" || t == "RealTempMessage";
                        }),
            types.end());
        return types;
    };
    timeline("D1", simsite::EventKind::Offline);
    ASSERT_TRUE(pushes.waitForTotal(3));
    // The list is compared whole, so order counts too: first the device, then its channel, then
    // the element.
    EXPECT_EQ(onlinePushes(),
        (std::vector<std::string> {"deviceLogout", "channelOnlineState", "elementOnlineChanged"}));
    {
        // The index counts in the recorder's unfiltered list, so these checks also need the online
        // pushes to come before the tick's other ones.
        const auto logout = pushes.at<protocol::DeviceLogoutNotifyData>(0);
        ASSERT_NE(logout, nullptr);
        EXPECT_EQ(logout->guid, kD1);
        const auto state = pushes.at<protocol::ChannelOnlineStateNotifyData>(1);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->guid, kD1Channel);
        EXPECT_EQ(state->deviceGuid, kD1);
        EXPECT_FALSE(state->online);
    }
    std::string frame;
    bool binary = false;
    // Pushes of the tick's other work are skipped here, so the first frame left must be the
    // logout. It is read as plain text, without decrypting.
    ASSERT_TRUE(watcherWs.readSkippingTickPushes(frame, binary, kWaitMs));
    EXPECT_EQ(testpeer::jsonField(frame, "", "type"), "deviceLogout");
    // Here the read has to time out: a frame of any kind within the quiet time fails the test, and
    // its text is printed.
    EXPECT_FALSE(nobodyWs.read(frame, binary, kQuietMs)) << frame;

    // Offline: the guard reports 17-4501, and nothing device-side is done.
    protocol::DeviceGuardStateListData states;
    ASSERT_TRUE(tirel::CGetDeviceGuards::request(states));
    ASSERT_EQ(states.deviceGuardStateList.size(), 1u);
    EXPECT_EQ(states.deviceGuardStateList[0].code, "17-4501");
    // The two fields part ways while the device is away: guard is the state in effect and drops to
    // false, autoGuard is the setting and stays.
    EXPECT_FALSE(states.deviceGuardStateList[0].guard);
    EXPECT_TRUE(states.deviceGuardStateList[0].autoGuard);
    // For guards the offline code stands in the device's entry and the request passes. The output
    // and picture requests below fail as a whole with the same code.
    ASSERT_TRUE(tirel::CModifyDeviceGuards::request(results, order));
    ASSERT_EQ(results.guardResultList.size(), 1u);
    EXPECT_EQ(results.guardResultList[0].errorCode, "17-4501");
    protocol::AlarmOutputControl on;
    on.enable = true;
    EXPECT_FALSE(tirel::CAlarmoutputComm::requestControl(kD1, kD1Output, on));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4501));
    protocol::ChannelInfoData info;
    // The channel's data can still be read while the device is offline; only its online flag
    // changes.
    ASSERT_TRUE(tirel::CGetChannelInfoComm::request(info, kD1, "1"));
    EXPECT_FALSE(info.channelInfo.online);
    std::string picture;
    EXPECT_FALSE(clientframework::CChannelPictureComm::Request(picture, kD1, "1", true));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4501));

    caddon::control::runSiteTick(); // still offline: no second logout
    pushes.clear();
    timeline("D1", simsite::EventKind::Online);
    ASSERT_TRUE(pushes.waitForTotal(3));
    // Three pushes are enough to end the wait above, so this pause lets a surplus one arrive
    // before the exact list is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    EXPECT_EQ(onlinePushes(),
        (std::vector<std::string> {"deviceLogin", "channelOnlineState", "elementOnlineChanged"}));
    {
        const auto login = pushes.at<protocol::DeviceLoginNotifyData>(0);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->guid, kD1);
        EXPECT_GT(login->loginID, 0);
    }
    // Going offline and coming back leaves the stored rows of the five tables as they were.
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(tirel::CGetDeviceGuards::request(states));
    EXPECT_EQ(states.deviceGuardStateList[0].code, "0-0");
    // Nobody armed the device after its return; the guard is in effect again because the autoGuard
    // setting was kept.
    EXPECT_TRUE(states.deviceGuardStateList[0].guard);
}

// --- Serial devices -------------------------------------------------------------

TEST_F(DeviceChannelTest, TheComSearchFindsTheBusDevicesByDecoderAddress)
{
    protocol::SearchComDeviceReq search;
    search.comPort = kBus;
    // The bus speaks the default line: 9600 baud, one stop bit.
    search.baudRate = 9600;
    search.stopBits = 0;
    std::vector<int> found;
    // One request per decoder address. Address 3 is included although no device sits there, to
    // show that such a search succeeds with an empty list.
    for (int addr = 1; addr <= 3; ++addr) {
        SCOPED_TRACE(addr);
        search.decoderAddr = addr;
        protocol::DeviceResultListData results;
        ASSERT_TRUE(tirel::CSearchComDevice::request(results, search));
        for (const protocol::DeviceResult& result : results.deviceResultList) {
            EXPECT_EQ(result.code, "0-0");
            EXPECT_FALSE(result.alias.empty());
            EXPECT_FALSE(result.guid.empty());
            found.push_back(result.comSlaveDevAddr);
        }
    }
    // The addresses are collected in the order searched, so this shows devices at 1 and 2 and none
    // at 3.
    EXPECT_EQ(found, (std::vector<int> {1, 2}));

    search.comPort = "/dev/ttyUSB7";
    search.decoderAddr = 1;
    protocol::DeviceResultListData none;
    // A port that does not exist is no error either: the search succeeds and finds nothing.
    ASSERT_TRUE(tirel::CSearchComDevice::request(none, search));
    EXPECT_TRUE(none.deviceResultList.empty());
}

TEST_F(DeviceChannelTest, HotPlugNoticesAreRecorded)
{
    protocol::SerialPortHotPlugEventNotify notice;
    notice.comPort = kBus;
    notice.change = 1;
    ASSERT_TRUE(tirel::CComPortHotPlugNotify::request(notice));
    // Set to the opposite of what is expected, so the check proves that the call wrote the value.
    // The second query below starts from false for the same reason.
    bool present = true;
    ASSERT_TRUE(caddon::detail::CurrentService()->serialRoutesForTesting()->HotPlugStateForTesting(kBus, present));
    EXPECT_FALSE(present);
    notice.change = 0;
    ASSERT_TRUE(tirel::CComPortHotPlugNotify::request(notice));
    ASSERT_TRUE(caddon::detail::CurrentService()->serialRoutesForTesting()->HotPlugStateForTesting(kBus, present));
    EXPECT_TRUE(present);

    // Only 1 (the port went) and 0 (it is there) are accepted as a change.
    notice.change = 2;
    EXPECT_FALSE(tirel::CComPortHotPlugNotify::request(notice));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    // The change is valid again, so the empty port name is the only thing left to refuse.
    notice.change = 0;
    notice.comPort.clear();
    EXPECT_FALSE(tirel::CComPortHotPlugNotify::request(notice));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
}

TEST_F(DeviceChannelTest, TemperatureParametersRoundTripAndKeepWhatTheClientNeverSets)
{
    const std::string device = addSerialDevice(1);
    protocol::ComDeviceTempParam read;
    ASSERT_TRUE(tirel::CComDeviceTempParam::request(read, device));
    EXPECT_EQ(read.emissivity, 950);
    EXPECT_EQ(read.slope, 1000);
    // Both values must differ from 0 at the start. The write leaves them at 0, so otherwise a kept
    // value could not be told from an overwritten one.
    ASSERT_NE(read.aimingLaserMode, 0);
    ASSERT_NE(read.alarmdeadbandcoefficientsetup, 0);
    const int aiming = read.aimingLaserMode;
    const int deadband = read.alarmdeadbandcoefficientsetup;

    // What the parameter dialog sends: the fields it shows, 0 for the two it
    // neither shows nor sets.
    protocol::ComDeviceTempParamReq write = dialogWrite(read, 950);
    protocol::ComDeviceTempParam written;
    ASSERT_TRUE(tirel::CComDeviceSetTempParam::request(written, write, device));
    EXPECT_EQ(written.errorCode, 0);
    EXPECT_EQ(written.emissivity, 950);
    EXPECT_EQ(written.slope, 1005);
    EXPECT_EQ(written.aimingLaserMode, aiming);
    EXPECT_EQ(written.alarmdeadbandcoefficientsetup, deadband);

    protocol::ComDeviceTempParam again;
    // A separate read, so the new values are shown to be held and not merely repeated in the reply
    // to the write.
    ASSERT_TRUE(tirel::CComDeviceTempParam::request(again, device));
    EXPECT_EQ(again.emissivity, 950);
    EXPECT_EQ(again.slope, 1005);
    EXPECT_EQ(again.aimingLaserMode, aiming);
    EXPECT_EQ(again.alarmdeadbandcoefficientsetup, deadband);
    EXPECT_EQ(again.lowerDeviceTemp, read.lowerDeviceTemp);
    EXPECT_EQ(again.upperDeviceTemp, read.upperDeviceTemp);

    // A network device has no such parameters; a device never added is gone.
    addSiteDevice("D1");
    // The network device is known but of the wrong kind, hence 1-400, while the unknown one gives
    // 17-4514.
    EXPECT_FALSE(tirel::CComDeviceTempParam::request(again, kD1));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    EXPECT_FALSE(tirel::CComDeviceTempParam::request(again, kD2));
    EXPECT_EQ(lastPair(), std::make_pair(17, 4514));
}

// A pyrometer gateway keeps measuring parameters of its own: read and
// written by the device's GUID as a bus device's are, held by the site.
TEST_F(DeviceChannelTest, APyrometerGatewaysParametersRoundTrip)
{
    addSiteDevice("D4");
    const std::string gateway = "{5A1E0000-0000-4000-8000-000000000004}";
    protocol::ComDeviceTempParam read;
    ASSERT_TRUE(tirel::CComDeviceTempParam::request(read, gateway));
    EXPECT_EQ(read.emissivity, 960);
    EXPECT_EQ(read.lowerDeviceTemp, 600);
    EXPECT_EQ(read.upperDeviceTemp, 1800);

    // What the parameter dialog sends: every value it shows, two changed.
    protocol::ComDeviceTempParamReq write = dialogWrite(read, 955);
    // dialogWrite() leaves this field out, so it is carried over here to keep the gateway's own
    // value in the request.
    write.csignalattenuationratio = read.csignalattenuationratio;
    protocol::ComDeviceTempParam written;
    ASSERT_TRUE(tirel::CComDeviceSetTempParam::request(written, write, gateway));
    EXPECT_EQ(written.emissivity, 955);
    EXPECT_EQ(written.slope, 1005);
    EXPECT_EQ(written.aimingLaserMode, read.aimingLaserMode) << "what the dialog never sets stays";
    simsite::TempParams held {};
    // Looks into the simulated site itself, past the service, to show that the write arrived at
    // the device. D4 must be in the loaded site, as the result of the lookup is dereferenced
    // unchecked.
    ASSERT_TRUE(simsite::Site::instance().gatewayTempParams(*simsite::Site::instance().deviceById("D4").device, held));
    EXPECT_EQ(held[simsite::kEmissivity], 955);
    EXPECT_EQ(held[simsite::kSlope], 1005);
}

// A written value outside the device's ranges (the temperatures outside its
// measuring range) is refused with 1-400 and nothing is written; the bounds
// themselves pass.
TEST_F(DeviceChannelTest, TemperatureParametersOutsideTheDeviceRangesAreRefused)
{
    const std::string device = addSerialDevice(1);
    protocol::ComDeviceTempParam read;
    ASSERT_TRUE(tirel::CComDeviceTempParam::request(read, device));
    // The measuring range is given in whole degrees but the limits and spans in thousandths, so a
    // lower end of 600 becomes 600000. One step beyond is therefore a thousandth of a degree.
    const int lowest = read.lowerDeviceTemp * 1000;
    const int highest = read.upperDeviceTemp * 1000;
    using Member = int protocol::ComDeviceTempParamReq::*;
    // The pointer to member names the one field a row changes, so a single loop can serve all the
    // fields.
    struct Case {
        const char* what;
        Member member;
        int value;
        bool taken;
    };
    const Case cases[] = {
        {"emissivity at 2^31-1", &protocol::ComDeviceTempParamReq::emissivity, 2147483647, false},
        {"emissivity below 0.1", &protocol::ComDeviceTempParamReq::emissivity, 99, false},
        {"emissivity 1.1", &protocol::ComDeviceTempParamReq::emissivity, 1100, true},
        {"slope above 1.15", &protocol::ComDeviceTempParamReq::slope, 1151, false},
        {"slope 0.85", &protocol::ComDeviceTempParamReq::slope, 850, true},
        {"unit 4", &protocol::ComDeviceTempParamReq::tempUnit, 4, false},
        {"response time 0", &protocol::ComDeviceTempParamReq::reponseTime, 0, false},
        {"response time 10000", &protocol::ComDeviceTempParamReq::reponseTime, 10000, true},
        {"attenuation 96", &protocol::ComDeviceTempParamReq::csignalattenuationratio, 96, false},
        {"upper limit above the range", &protocol::ComDeviceTempParamReq::upperLimitAlarm, highest + 1, false},
        {"lower limit below the range", &protocol::ComDeviceTempParamReq::lowerLimitAlarm, lowest - 1, false},
        {"span end at the top", &protocol::ComDeviceTempParamReq::analogSpanEndTemp2, highest, true},
        {"span start at the bottom", &protocol::ComDeviceTempParamReq::analogSpanStartTemp1, lowest, true},
        {"output mode 2 of output 1", &protocol::ComDeviceTempParamReq::analogOutputMode1, 2, false},
        {"output mode 5 of output 2", &protocol::ComDeviceTempParamReq::analogOutputMode2, 5, false},
        {"output mode 4 of output 2", &protocol::ComDeviceTempParamReq::analogOutputMode2, 4, true},
    };
    // Accepted values stay on the device for the rows that follow: slope 1151 is tried while
    // emissivity already stands at 1100. That is why each round first reads the current values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        protocol::ComDeviceTempParam before;
        ASSERT_TRUE(tirel::CComDeviceTempParam::request(before, device));
        // What the dialog sends: every value as read, one of them changed.
        protocol::ComDeviceTempParamReq write;
        // Copied by hand and not with dialogWrite(), which would also change the slope and leave
        // out the attenuation ratio.
        write.colorMode = before.colorMode;
        write.emissivity = before.emissivity;
        write.slope = before.slope;
        write.tempUnit = before.tempUnit;
        write.reponseTime = before.reponseTime;
        write.csignalattenuationratio = before.csignalattenuationratio;
        write.upperLimitAlarm = before.upperLimitAlarm;
        write.lowerLimitAlarm = before.lowerLimitAlarm;
        write.analogSpanStartTemp1 = before.analogSpanStartTemp1;
        write.analogSpanEndTemp1 = before.analogSpanEndTemp1;
        write.analogOutputMode1 = before.analogOutputMode1;
        write.analogSpanStartTemp2 = before.analogSpanStartTemp2;
        write.analogSpanEndTemp2 = before.analogSpanEndTemp2;
        write.analogOutputMode2 = before.analogOutputMode2;
        // Done after all the copying, so the rest of the request holds values the device already
        // has and a refusal can only be due to this field.
        write.*(c.member) = c.value;
        protocol::ComDeviceTempParam reply;
        const bool ok = tirel::CComDeviceSetTempParam::request(reply, write, device);
        EXPECT_EQ(ok, c.taken);
        if (!c.taken) {
            EXPECT_EQ(lastPair(), std::make_pair(1, 400));
        }
        protocol::ComDeviceTempParam after;
        ASSERT_TRUE(tirel::CComDeviceTempParam::request(after, device));
        // The reply is another type than the request, so the member has to be mapped by hand.
        // Anything not listed falls through to analogOutputMode2, so a row for a new member needs
        // a branch here as well.
        const int now = c.member == &protocol::ComDeviceTempParamReq::emissivity ? after.emissivity
            : c.member == &protocol::ComDeviceTempParamReq::slope ? after.slope
            : c.member == &protocol::ComDeviceTempParamReq::tempUnit ? after.tempUnit
            : c.member == &protocol::ComDeviceTempParamReq::reponseTime ? after.reponseTime
            : c.member == &protocol::ComDeviceTempParamReq::csignalattenuationratio ? after.csignalattenuationratio
            : c.member == &protocol::ComDeviceTempParamReq::upperLimitAlarm ? after.upperLimitAlarm
            : c.member == &protocol::ComDeviceTempParamReq::lowerLimitAlarm ? after.lowerLimitAlarm
            : c.member == &protocol::ComDeviceTempParamReq::analogSpanEndTemp2 ? after.analogSpanEndTemp2
            : c.member == &protocol::ComDeviceTempParamReq::analogSpanStartTemp1 ? after.analogSpanStartTemp1
            : c.member == &protocol::ComDeviceTempParamReq::analogOutputMode1 ? after.analogOutputMode1
            : after.analogOutputMode2;
        // Checks both directions at once: slope 850 is taken and must be held afterwards, slope
        // 1151 is refused and must not be.
        EXPECT_EQ(now == c.value, c.taken) << "the device holds " << now;
    }
}

// A device scripted to refuse a write answers with its error and keeps its
// values; a port the timeline unplugs answers nothing.
TEST_F(DeviceChannelTest, ScriptedRefusalsAndAnUnpluggedBus)
{
    Json::Value site;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::ifstream in(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json");
    ASSERT_TRUE(Json::parseFromStream(reader, in, &site, &errors)) << errors;
    // Changes only the copy in memory: the second device on the first port of D5 gets a 7 in its
    // parameters, the number that its reply to a write is expected to return below.
    for (Json::Value& device : site["devices"])
        if (device["id"].asString() == "D5")
            device["ports"][0]["devices"][1]["tempParam"][18] = 7;
    // The edited site replaces the one from SetUp(), and this happens before any device is added
    // from it.
    ASSERT_TRUE(simsite::Site::instance().loadText(Json::writeString(Json::StreamWriterBuilder(), site)));

    // Decoder address 2 is the device scripted above; the one at address 1 is left as it is.
    const std::string refusing = addSerialDevice(2);
    const std::string plain = addSerialDevice(1);
    protocol::ComDeviceTempParamReq write;
    write.emissivity = 990;
    protocol::ComDeviceTempParam reply;
    // The request succeeds although the device refuses. The refusal is in errorCode, and the reply
    // shows the emissivity still held, 900, instead of the 990 that was sent.
    ASSERT_TRUE(tirel::CComDeviceSetTempParam::request(reply, write, refusing));
    EXPECT_EQ(reply.errorCode, 7);
    EXPECT_EQ(reply.emissivity, 900);
    ASSERT_TRUE(tirel::CComDeviceTempParam::request(reply, refusing));
    EXPECT_EQ(reply.emissivity, 900);

    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    pushes.clear();
    // The target is the port and not a device, so a single event takes both serial devices away.
    timeline(kBus, simsite::EventKind::HotplugOut);
    ASSERT_TRUE(pushes.waitForTotal(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    const std::vector<std::string> types = pushes.typeList();
    // Counts one logout per device on the bus. The types are not compared as a whole list, so
    // other pushes of the tick do not matter.
    EXPECT_EQ(std::count(types.begin(), types.end(), "deviceLogout"), 2);
    EXPECT_FALSE(tirel::CComDeviceTempParam::request(reply, plain));
    // The device is still known to the service and merely out of reach, hence 17-4501 and not the
    // 17-4514 of a device that was not added.
    EXPECT_EQ(lastPair(), std::make_pair(17, 4501));
    protocol::SearchComDeviceReq search;
    search.comPort = kBus;
    // The bus speaks the default line: 9600 baud, one stop bit.
    search.baudRate = 9600;
    search.stopBits = 0;
    search.decoderAddr = 1;
    protocol::DeviceResultListData found;
    // An unplugged port behaves in a search like one that does not exist: the request succeeds
    // with an empty list, although a device at this address was added earlier.
    ASSERT_TRUE(tirel::CSearchComDevice::request(found, search));
    EXPECT_TRUE(found.deviceResultList.empty());
}

} // namespace
