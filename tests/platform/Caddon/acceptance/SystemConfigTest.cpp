// The service's system configuration from the client: read, write back,
// refusals of values out of range, the disks, and the network grade push.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/SystemConfigSupport.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using namespace acceptance;
using clientframework::CNotifyCenterManager;
namespace routes = protocol::routes;

namespace {

// Upper bound for things that must happen. The waits end as soon as their condition holds, so the
// full ten seconds are spent only when something fails to arrive.
constexpr int kWaitMs = 10000;
// How long a push that must not arrive is given to arrive anyway. It is always slept in full, so
// each check for silence costs half a second.
constexpr int kQuietMs = 500;

// Collects the grade of each network performance push in order of arrival. The list is never
// cleared, so a test sees everything since its SetUp.
struct GradeObserver final : clientframework::INotifyCenterManagerObserver {
    void onNotify(const Param& param) override
    {
        // The filter is the body's type, not the type string: any other push, or one without a
        // body, gives null here and is dropped.
        const auto* grade = dynamic_cast<const protocol::NetworkPerformanceNotifyData*>(param.data.get());
        if (!grade) {
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        grades.push_back(grade->NetPerformance);
        cv.notify_all();
    }
    std::mutex mutex; // guards grades
    std::condition_variable cv;
    std::vector<int> grades;
};

class SystemConfigTest : public AcceptanceTest {
protected:
    void SetUp() override
    {
        AcceptanceTest::SetUp();
        // Registered before the log-in, so that no push sent once the channel comes up can be
        // missed.
        CNotifyCenterManager::Instance()->RegisterObserver(&observer);
        registerAdmin();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        // Grades arrive over the push channel, which may come up later than the log-in returns. A
        // write made before that could have its push go unseen.
        while (!clientframework::CLongConnectionManager::getInstance()->clientForTesting().isConnected()
            && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    void TearDown() override
    {
        AcceptanceTest::TearDown();
        // Lets notifications already queued run while the observer is still registered and alive;
        // only then is it unregistered.
        testpeer::flushNotifyLoop();
        CNotifyCenterManager::Instance()->SyncUnregisterObserver(&observer);
    }
    // Gives late pushes time to arrive, runs the notify loop dry, then copies the list under its
    // lock. The caller must not hold observer.mutex, which is not recursive.
    std::vector<int> gradesAfterQuiet()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
        testpeer::flushNotifyLoop();
        std::lock_guard<std::mutex> lock(observer.mutex);
        return observer.grades;
    }
    // Registered by address, so it has to stay in place until TearDown has unregistered it.
    GradeObserver observer;
};

TEST_F(SystemConfigTest, RoundTripAndTheGradePush)
{
    protocol::SystemResponse seeded;
    ASSERT_TRUE(readSystemConfig(seeded));
    // The disks are the configured storage roots: this host's "Data" and
    // the "Archive" of its Setup.xml, in that order.
    ASSERT_EQ(seeded.serverDisksInfo.size(), 2u);
    EXPECT_EQ(seeded.serverDisksInfo[0].diskName, "Data");
    EXPECT_EQ(seeded.serverDisksInfo[1].diskName, "Archive");
    EXPECT_GE(seeded.serverDisksInfo[0].diskSize, seeded.serverDisksInfo[0].diskUsedSize);

    // What was read is accepted back, and changes nothing: no grade push.
    ASSERT_TRUE(writeSystemConfig(systemConfigWriteOf(seeded)));
    // The empty list also matters further down: the first grade to appear there can only come from
    // the second write.
    EXPECT_TRUE(gradesAfterQuiet().empty());

    protocol::SystemConfigAdd changed = systemConfigWriteOf(seeded);
    // Several values sit on the edge of what is accepted: 3600 s, 1 ms, unit 2 and COM32 pass
    // here, while 3601 s, 0 ms, unit 3 and COM33 are refused in the next test.
    changed.uLogRetentionTime = 3;
    changed.uTempDataSaveInterval = 3600;
    changed.uPyrometerTempSaveInterval = 1;
    // Always differs from the stored grade, 2 becoming 0 and anything else becoming 2, because an
    // unchanged grade causes no push.
    changed.uNetworkPerfor = seeded.uNetworkPerfor == 2 ? 0 : 2;
    changed.isEnableTempSave = !seeded.isEnableTempSave;
    changed.diskName = seeded.serverDisksInfo[0].diskName;
    changed.uTempUnit = 2;
    changed.comPort = "COM32";
    changed.baudRate = 115200;
    changed.stopBits = 2;
    ASSERT_TRUE(writeSystemConfig(changed));
    {
        // The lock lives in its own block because gradesAfterQuiet takes the same mutex right
        // after.
        std::unique_lock<std::mutex> lock(observer.mutex);
        ASSERT_TRUE(observer.cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return !observer.grades.empty(); }));
    }
    // Compares the whole list, so a repeated push of the same grade fails as well as a wrong one.
    EXPECT_EQ(gradesAfterQuiet(), std::vector<int>{changed.uNetworkPerfor});

    protocol::SystemResponse back;
    ASSERT_TRUE(readSystemConfig(back));
    EXPECT_EQ(back.uLogRetentionTime, 3);
    EXPECT_EQ(back.uTempDataSaveInterval, 3600);
    EXPECT_EQ(back.uPyrometerTempSaveInterval, 1);
    EXPECT_EQ(back.uNetworkPerfor, changed.uNetworkPerfor);
    EXPECT_EQ(back.isEnableTempSave, changed.isEnableTempSave);
    EXPECT_EQ(back.diskName, changed.diskName);
    EXPECT_EQ(back.uTempUnit, 2);
    EXPECT_EQ(back.comPort, "COM32");
    EXPECT_EQ(back.baudRate, 115200);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_EQ(back.serverDisksInfo.size(), 2u);

    // Kept over a restart of the service on the same folder.
    clientDrop();
    const std::string folder = service.folder();
    service.stop();
    ASSERT_TRUE(service.start(folder));
    // The restarted service listens on new ports, so the client must be pointed at them before it
    // logs in.
    pointClientAt(service.httpPort());
    ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
    protocol::SystemResponse again;
    ASSERT_TRUE(readSystemConfig(again));
    EXPECT_EQ(again.uTempDataSaveInterval, 3600);
    EXPECT_EQ(again.comPort, "COM32");
}

TEST_F(SystemConfigTest, ValuesOutOfRangeAreRefused)
{
    protocol::SystemResponse seeded;
    ASSERT_TRUE(readSystemConfig(seeded));
    struct Row {
        const char* name;
        // Edits one field of an otherwise valid write, so a refusal can only be due to that field.
        std::function<void(protocol::SystemConfigAdd&)> change;
    };
    const Row rows[] = {
        {"retention code 5", [](auto& w) { w.uLogRetentionTime = 5; }},
        {"retention code -1", [](auto& w) { w.uLogRetentionTime = -1; }},
        {"save interval 0 s", [](auto& w) { w.uTempDataSaveInterval = 0; }},
        {"save interval 3601 s", [](auto& w) { w.uTempDataSaveInterval = 3601; }},
        {"pyrometer interval 0 ms", [](auto& w) { w.uPyrometerTempSaveInterval = 0; }},
        {"pyrometer interval 3600001 ms", [](auto& w) { w.uPyrometerTempSaveInterval = 3600001; }},
        {"network grade 3", [](auto& w) { w.uNetworkPerfor = 3; }},
        {"temperature unit 3", [](auto& w) { w.uTempUnit = 3; }},
        {"unknown disk", [](auto& w) { w.diskName = "NoSuchDisk"; }},
        {"disk named like a path", [](auto& w) { w.diskName = "../Data"; }},
        {"COM0", [](auto& w) { w.comPort = "COM0"; }},
        {"COM33", [](auto& w) { w.comPort = "COM33"; }},
        {"device node climbing out of /dev", [](auto& w) { w.comPort = "/dev/../x"; }},
        {"device node of 257 bytes", [](auto& w) { w.comPort = "/dev/" + std::string(252, 'a'); }},
        {"no serial port", [](auto& w) { w.comPort.clear(); }},
        {"baud rate 1000", [](auto& w) { w.baudRate = 1000; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        protocol::SystemConfigAdd w = systemConfigWriteOf(seeded);
        // Set before the row's own change, so that the "network grade 3" row can overwrite it with
        // its bad value.
        w.uNetworkPerfor = seeded.uNetworkPerfor == 2 ? 0 : 2; // a change that would push
        row.change(w);
        EXPECT_FALSE(writeSystemConfig(w));
        // writeSystemConfig returns false for any failed request; the pair shows that it was this
        // refusal and not, say, a lost connection.
        EXPECT_EQ(lastPair(), std::make_pair(1, 400));
    }
    // A body without its wrapper.
    HttpResponseParam reply;
    // Sent through clientRequest directly, since writeSystemConfig always adds the wrapper.
    EXPECT_FALSE(clientRequest(reply, routes::kSystemConfigSet, "{\"uNetworkPerfor\":1}"));
    EXPECT_EQ(lastPair(), std::make_pair(1, 400));

    protocol::SystemResponse after;
    ASSERT_TRUE(readSystemConfig(after));
    // Nearly every refused write also carried a valid new grade. Finding the old one shows that a
    // write is refused as a whole, not applied field by field.
    EXPECT_EQ(after.uNetworkPerfor, seeded.uNetworkPerfor);
    EXPECT_EQ(after.uTempDataSaveInterval, seeded.uTempDataSaveInterval);
    EXPECT_EQ(after.comPort, seeded.comPort);
    EXPECT_TRUE(gradesAfterQuiet().empty());
}

} // namespace
