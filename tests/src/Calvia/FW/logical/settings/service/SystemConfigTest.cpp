// The system options against the service started in this process, with the
// local database in a temporary user-data root: what a save writes to the
// System row, sends to the service and tells the observers.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Harrowin/UserDataPath.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalSystemRecord.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

using namespace acceptance;
using clientframework::CSystemConfig;
using clientframework::LocalSystemRecord;

namespace {

// The service's log line of every write of the system options.
const char kWriteLine[] = "[route-framework/system/configs] [method-1]";

// Keeps the kind of every notification in order of arrival. With leaveOnCall and subject both set,
// it also unregisters itself from inside the callback.
class ScaleObserver final : public orvo7731::ISystemConfigObserver {
public:
    void onSystemConfigChanged(const Param& param) override
    {
        kinds.push_back(param.kind);
        if (leaveOnCall && subject) {
            EXPECT_TRUE(subject->AsyncUnregisterObserver(this));
        }
    }
    std::vector<int> kinds; // written on the Notify loop only, read after a flush
    bool leaveOnCall = false;
    orvo7731::ISystemConfig* subject = nullptr;
};

// Gives each test a new configuration object and no stored System row. The object starts without
// loading anything; a test calls loadLocalConfig or refreshServiceConfig when it needs stored
// values.
class SystemConfigTest : public testsupport::WithUserData<AcceptanceTest> {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but TearDown still runs, with config still
        // null.
        ASSERT_TRUE(s_ready);
        AcceptanceTest::SetUp();
        // A row saved by an earlier test would break the checks that no row exists yet.
        LocalSystemRecord::clear();
        config = std::make_unique<CSystemConfig>();
    }
    void TearDown() override
    {
        // Runs what is still queued on the Notify loop before the configuration goes, so no
        // notification of this test is left for the next one.
        testpeer::flushNotifyLoop();
        config.reset();
        AcceptanceTest::TearDown();
    }

    // Counts only the write lines logged after the offset that logNow returned earlier, which
    // keeps the writes of the test's own preparation out of the count.
    std::size_t writes(std::size_t from) { return countLinesInLog(kWriteLine, from); }
    std::size_t logNow() { return serviceLogText().size(); }
    bool rowStored(LocalSystemRecord& row) { return LocalSystemRecord::load(row); }

    std::unique_ptr<CSystemConfig> config;
};

TEST_F(SystemConfigTest, WithoutARowTheDefaultsStayAndTheFirstSaveWritesOne)
{
    config->loadLocalConfig();
    const harrowin::CUserDataPath& paths = Base::CSingleton<harrowin::CUserDataPath>::Instance();
    EXPECT_EQ(config->getPlayPerformance(), 6);
    EXPECT_EQ(config->getVideoSavedPath(), paths.videoPath());
    EXPECT_EQ(config->getPictureSavedPath(), paths.capturePath());
    EXPECT_EQ(config->getDeviceHistoryTempSavedPath(), paths.pyrometerTempPath());
    EXPECT_EQ(config->getAlarmSoundSavedPath(), Glimmet::GetTargetPathFile("Alarm.wav").toStdString());
    LocalSystemRecord row;
    // Loading without a row must not create one; only a save does.
    EXPECT_FALSE(rowStored(row));

    // The apostrophe would end a quoted text in an SQL statement, so this value shows that a path
    // gets through the database unchanged.
    ASSERT_TRUE(config->setVideoSavedPath("/videos/it's here"));
    ASSERT_TRUE(config->setEnableHardDecode(2));
    EXPECT_TRUE(config->save());
    ASSERT_TRUE(rowStored(row));
    EXPECT_EQ(row.VideoSavedPath, "/videos/it's here");
    // The first save stores the whole row, so an option nobody set is written with its default.
    EXPECT_EQ(row.PlayPerformance, 6);

    // A second object reads what the first stored.
    CSystemConfig again;
    again.loadLocalConfig();
    EXPECT_EQ(again.getVideoSavedPath(), "/videos/it's here");
    // The stored 2 reads back as disabled.
    EXPECT_FALSE(again.isEnableHardDecode());
}

// The steps share one configuration, so each starts from the values the step before it saved.
TEST_F(SystemConfigTest, OnlyADisplayScaleChangeTellsTheObserversOnceWithKindZero)
{
    ScaleObserver first, second;
    ASSERT_TRUE(config->RegisterObserver(&first));
    ASSERT_TRUE(config->RegisterObserver(&second));
    EXPECT_FALSE(config->RegisterObserver(nullptr));
    const std::size_t from = logNow();

    struct Step {
        const char* name;
        std::function<void()> change;
        bool notifies;
    };
    // The last step begins with a saved scale of 2, goes to 5 and returns to 2. What counts is the
    // difference from the saved value at the time of the save, not the number of setter calls.
    const Step steps[] = {
        {"display scale", [&] { config->setDisplayScale(2); }, true},
        {"a folder", [&] { config->setPictureSavedPath("/pictures"); }, false},
        {"nothing", [] {}, false},
        {"scale changed and set back", [&] { config->setDisplayScale(5); config->setDisplayScale(2); }, false},
    };
    std::size_t expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_TRUE(config->save());
        // Delivery happens on the Notify loop, so the lists may be read only after it has drained.
        testpeer::flushNotifyLoop();
        expected += s.notifies ? 1 : 0;
        // Compares count and kind together: after the first step the list must be {0}, and it
        // stays {0} through the other three.
        EXPECT_EQ(first.kinds, std::vector<int>(expected, 0));
        EXPECT_EQ(second.kinds, std::vector<int>(expected, 0));
    }
    LocalSystemRecord row;
    ASSERT_TRUE(rowStored(row));
    EXPECT_EQ(row.DisplayScale, 2);
    EXPECT_EQ(row.PictureSavedPath, "/pictures");
    // Local changes never reach the service.
    EXPECT_EQ(writes(from), 0u);

    // The observers are locals and are destroyed before the configuration, so they have to be
    // unregistered here.
    EXPECT_TRUE(config->SyncUnregisterObserver(&first));
    EXPECT_TRUE(config->SyncUnregisterObserver(&second));
}

TEST_F(SystemConfigTest, ObserverLeavingInsideItsNotificationIsNotCalledAgain)
{
    ScaleObserver observer;
    observer.leaveOnCall = true;
    observer.subject = config.get();
    ASSERT_TRUE(config->RegisterObserver(&observer));
    // Both values differ from the one saved before, so each save would notify an observer that is
    // still registered. The flush inside the loop lets the first call, and the unregistering it
    // does, finish before the second save.
    for (int scale : {1, 2}) {
        config->setDisplayScale(scale);
        config->save();
        testpeer::flushNotifyLoop();
    }
    EXPECT_EQ(observer.kinds, std::vector<int>{0});
}

// Holds the Notify loop until released, so that tasks queue behind it.
class LoopGate final : public Base::CTask {
public:
    explicit LoopGate(std::shared_future<void> open) : m_open(std::move(open)) {}
    void Run() override { m_open.wait(); }

private:
    std::shared_future<void> m_open;
};

// The order makes the case: the gate blocks the loop, the save queues its notification behind it,
// the object is destroyed, and only then does the gate open.
TEST_F(SystemConfigTest, NotificationPostedBeforeTheObjectWentReachesNobody)
{
    ScaleObserver observer;
    std::promise<void> open;
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().PostTask(new LoopGate(open.get_future().share()));
    {
        CSystemConfig shortLived;
        shortLived.RegisterObserver(&observer);
        shortLived.setDisplayScale(3);
        shortLived.save();
    }
    // The flush below would wait forever if the gate were still closed.
    open.set_value();
    testpeer::flushNotifyLoop();
    EXPECT_TRUE(observer.kinds.empty());
}

TEST_F(SystemConfigTest, ServiceOptionsAreSentOnceAndReadBack)
{
    registerAdmin();
    // Reads the current values first, so that the edits below are changes against what the service
    // holds.
    ASSERT_TRUE(config->refreshServiceConfig());
    const int unitBefore = config->getServiceTempUnit();
    const std::size_t from = logNow();

    // Always picks a different unit: 1 becomes 2, while 0 or 2 becomes 1. Without a real change
    // the checks on the unit would prove nothing.
    config->setTempUnit(unitBefore == 1 ? 2 : 1);
    config->setLogRetentionTime(3);
    config->setComPort("COM7");
    EXPECT_TRUE(config->save());
    // The three edits travel in a single request.
    EXPECT_EQ(writes(from), 1u);
    LocalSystemRecord row;
    EXPECT_FALSE(rowStored(row)); // no table touched
    // The unit in use is the one last read from the service.
    EXPECT_EQ(config->getServiceTempUnit(), unitBefore);
    // The edited unit and the unit in use are separate values; a successful save moves only the
    // first.
    EXPECT_NE(config->getTempUnit(), unitBefore);
    // The same answer has to come through the interface pointer, which is how a caller that does
    // not know the concrete class asks.
    orvo7731::ISystemConfig* bare = config.get();
    EXPECT_EQ(bare->getServiceTempUnit(), unitBefore);

    // Nothing changed since: no second request.
    EXPECT_TRUE(config->save());
    EXPECT_EQ(writes(from), 1u);

    // A new object holds none of the edits, so what it reads must have reached the service. Its
    // refresh also makes the new unit the one in use.
    CSystemConfig fresh;
    ASSERT_TRUE(fresh.refreshServiceConfig());
    EXPECT_EQ(fresh.getTempUnit(), config->getTempUnit());
    EXPECT_EQ(fresh.getServiceTempUnit(), config->getTempUnit());
    EXPECT_EQ(fresh.getLogRetentionTime(), 3);
    EXPECT_EQ(fresh.getComPort(), "COM7");
}

TEST_F(SystemConfigTest, RefusedOptionsAreSentAgainByTheNextSave)
{
    registerAdmin();
    ASSERT_TRUE(config->refreshServiceConfig());
    const int unitBefore = config->getTempUnit();
    const std::size_t from = logNow();
    config->setTempUnit(7); // the service knows units 0 to 2
    config->setLogRetentionTime(4);
    EXPECT_FALSE(config->save());
    // The refused unit is not the current one; the other edits stay and
    // go with the next save.
    EXPECT_EQ(config->getTempUnit(), unitBefore);
    EXPECT_EQ(config->getServiceTempUnit(), unitBefore);
    EXPECT_EQ(config->getLogRetentionTime(), 4);
    // The service logs the write even though it refuses it, so the refused attempt counts as one.
    EXPECT_EQ(writes(from), 1u);

    config->setTempUnit(2);
    // This save carries the new unit and the retention time left over from the refused one. The
    // save after it has nothing to send, so the total is 2 and not 3.
    EXPECT_TRUE(config->save());
    EXPECT_TRUE(config->save());
    EXPECT_EQ(writes(from), 2u);
    CSystemConfig fresh;
    ASSERT_TRUE(fresh.refreshServiceConfig());
    EXPECT_EQ(fresh.getTempUnit(), 2);
    // The 4 was set only before the refusal, so it arrived with the second request.
    EXPECT_EQ(fresh.getLogRetentionTime(), 4);
}

TEST_F(SystemConfigTest, RestoreDefaultsEmptiesTheTableAndSendsTheDefaults)
{
    registerAdmin();
    ASSERT_TRUE(config->refreshServiceConfig());
    config->setTempUnit(2);
    config->setNetworkPerformance(1);
    config->setPlayPerformance(2);
    config->setDisplayScale(4);
    ASSERT_TRUE(config->save());
    // Makes 2 the unit in use, so that the check after the restore can tell it from the default 0.
    ASSERT_TRUE(config->refreshServiceConfig());
    ScaleObserver observer;
    config->RegisterObserver(&observer);
    const std::size_t from = logNow();

    // Restoring sends the defaults and clears the row by itself, with no save needed.
    EXPECT_TRUE(config->restoreDefaults());
    EXPECT_EQ(writes(from), 1u);
    LocalSystemRecord row;
    EXPECT_FALSE(rowStored(row));
    EXPECT_EQ(config->getPlayPerformance(), 6);
    EXPECT_EQ(config->getDisplayScale(), 0);
    EXPECT_EQ(config->getTempUnit(), 0);
    EXPECT_EQ(config->getServiceTempUnit(), 2); // the unit in use is not touched
    testpeer::flushNotifyLoop();
    // The display scale went from 4 back to 0, yet a restore tells no observer.
    EXPECT_TRUE(observer.kinds.empty());
    // Both halves are clean: a save does nothing.
    EXPECT_TRUE(config->save());
    EXPECT_EQ(writes(from), 1u);

    CSystemConfig fresh;
    ASSERT_TRUE(fresh.refreshServiceConfig());
    EXPECT_EQ(fresh.getTempUnit(), 0);
    EXPECT_EQ(fresh.getNetworkPerformance(), 0);
    EXPECT_EQ(fresh.getTempDataSaveInterval(), 60);
    EXPECT_EQ(fresh.getComPort(), "/dev/ttyUSB0");
    config->SyncUnregisterObserver(&observer);
}

TEST_F(SystemConfigTest, ServerDisksFillOneEntryPerNameAndKeepOthers)
{
    registerAdmin();
    // The made-up entry shows that the call adds to the caller's map instead of clearing it first.
    std::map<std::string, std::pair<float, float>> disks{{"not-a-disk", {1.0f, 2.0f}}};
    EXPECT_TRUE(config->getServerDisks(disks));
    protocol::SystemResponseData reply;
    ASSERT_TRUE(config->requestServiceConfig(reply));
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(reply.systemResponse.serverDisksInfo.empty());
    for (const auto& disk : reply.systemResponse.serverDisksInfo) {
        // Has to come before the lookups by operator[], which would insert a missing name and so
        // hide the gap.
        ASSERT_EQ(disks.count(disk.diskName), 1u) << disk.diskName;
        // The map holds floats, so the reply is converted to the same precision before comparing.
        EXPECT_EQ(disks[disk.diskName].first, static_cast<float>(disk.diskSize));
        EXPECT_EQ(disks[disk.diskName].second, static_cast<float>(disk.diskUsedSize));
    }
    // One entry more than the reply has, for the made-up name; this also shows that no two disks
    // share a name.
    EXPECT_EQ(disks.size(), reply.systemResponse.serverDisksInfo.size() + 1);
    EXPECT_EQ(disks["not-a-disk"], std::make_pair(1.0f, 2.0f));
}

TEST_F(SystemConfigTest, UnreachableServiceLeavesTheServiceDefaults)
{
    // No session and then no service at all.
    for (int round = 0; round < 2; ++round) {
        config->reload();
        EXPECT_EQ(config->getTempDataSaveInterval(), 60);
        EXPECT_EQ(config->getCrcReplayMode(), 1);
        EXPECT_EQ(config->getServiceTempUnit(), 0);
        std::map<std::string, std::pair<float, float>> disks;
        // The call returns true even when nothing could be fetched, so its result does not tell
        // whether the map was filled.
        EXPECT_TRUE(config->getServerDisks(disks));
        EXPECT_TRUE(disks.empty());
        // Ends the first round, so the second one runs with the service down.
        service.stop();
    }
}

TEST_F(SystemConfigTest, StoredFolderFormsReadBackAsTheirDefaults)
{
    const harrowin::CUserDataPath& paths = Base::CSingleton<harrowin::CUserDataPath>::Instance();
    struct Case {
        std::string stored;
        std::string readHistory;
        std::string readSound;
    };
    // The two folders treat blank values differently. A single space gives the default for the
    // history folder but stays as it is for the sound, an empty text does the reverse, and two
    // spaces are kept by both.
    const Case cases[] = {
        {" ", paths.pyrometerTempPath(), " "},
        {"  ", "  ", "  "},
        {"", "", Glimmet::GetTargetPathFile("Alarm.wav").toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.stored + "]");
        config->setDeviceHistoryTempSavedPath(c.stored);
        config->setAlarmSoundSavedPath(c.stored);
        config->save();
        // Reads through a second object, because the first would answer from memory and not from
        // the row.
        CSystemConfig again;
        again.loadLocalConfig();
        EXPECT_EQ(again.getDeviceHistoryTempSavedPath(), c.readHistory);
        EXPECT_EQ(again.getAlarmSoundSavedPath(), c.readSound);
    }
}

// Works on the process-wide holder and its own system configuration, not on the fixture's config
// object.
TEST_F(SystemConfigTest, HolderIsOneAndHoldsBothConfigurations)
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(CClientConfigMgr::Instance(), holder);
    EXPECT_NE(holder->getSystemConfig(), nullptr);
    EXPECT_NE(holder->getUserConfig(), nullptr);
    holder->reloadSystemConfig(); // no session: defaults stay
    EXPECT_EQ(holder->getSystemConfig()->getTempDataSaveInterval(), 60);
}

} // namespace
