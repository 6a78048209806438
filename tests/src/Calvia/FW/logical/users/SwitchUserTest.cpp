// The switch-user notifiers and the permission controller's cache, with a
// user configuration that counts the questions it is asked.

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Singleton.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Quarrin/SwitchUserNotifyMgr.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/logical/PermissionController.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"

using clientframework::CPermissionController;
using clientframework::CSwitchUserMgr;
using clientframework::CSwitchUserMgrObserver;

namespace {

// Grants the codes it holds and counts every question.
class CountingUserConfig final : public orvo7731::IUserConfig {
public:
    bool hasPermission(const std::string& code) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++asked[code];
        return granted.count(code) != 0;
    }
    int askedFor(const std::string& code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return asked[code];
    }

    std::mutex mutex;
    std::map<std::string, int> asked;
    std::map<std::string, bool> granted;
};

class PageObserver final : public CSwitchUserMgrObserver {
public:
    ~PageObserver() { CSwitchUserMgr::Instance()->SyncUnregisterObserver(this); }
    void onNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(param);
    }
    std::vector<Param> received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }

    std::mutex mutex;
    std::vector<Param> seen;
};

class SwitchUserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testpeer::startRuntime(); }
    static void TearDownTestSuite() { testpeer::stopRuntime(); }
};

std::string code(int func)
{
    return protocol::contract::PermissionCodeText(protocol::contract::kPermissionModule, func);
}

TEST_F(SwitchUserTest, EachLogInNoticeReachesEveryPageOnceInOrder)
{
    PageObserver first;
    PageObserver second;
    EXPECT_FALSE(CSwitchUserMgr::Instance()->RegisterObserver(nullptr));
    ASSERT_TRUE(CSwitchUserMgr::Instance()->RegisterObserver(&first));
    ASSERT_TRUE(CSwitchUserMgr::Instance()->RegisterObserver(&second));
    CSwitchUserMgr::Instance()->updateFrame("ann");
    CSwitchUserMgr::Instance()->updateFrame("bob");
    testpeer::flushNotifyLoop();
    for (PageObserver* page : {&first, &second}) {
        const auto seen = page->received();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].kind, CSwitchUserMgrObserver::kUpdateFrame);
        EXPECT_EQ(seen[0].userName, "ann");
        EXPECT_EQ(seen[1].userName, "bob");
    }
    // Gone before its delivery runs: nothing reaches it.
    EXPECT_TRUE(CSwitchUserMgr::Instance()->SyncUnregisterObserver(&second));
    EXPECT_TRUE(CSwitchUserMgr::Instance()->SyncUnregisterObserver(&second));
    CSwitchUserMgr::Instance()->updateFrame("cid");
    testpeer::flushNotifyLoop();
    EXPECT_EQ(first.received().size(), 3u);
    EXPECT_EQ(second.received().size(), 2u);
}

// A page leaving while a delivery to it runs waits for that delivery and
// gets no later one.
TEST_F(SwitchUserTest, LeavingDuringADeliveryWaitsForIt)
{
    struct SlowPage final : CSwitchUserMgrObserver {
        void onNotify(const Param&) override
        {
            entered.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ++calls;
            left.store(true);
        }
        std::atomic<bool> entered{false};
        std::atomic<bool> left{false};
        std::atomic<int> calls{0};
    } page;
    ASSERT_TRUE(CSwitchUserMgr::Instance()->RegisterObserver(&page));
    CSwitchUserMgr::Instance()->updateFrame("ann");
    while (!page.entered.load()) {
        std::this_thread::yield();
    }
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(&page);
    EXPECT_TRUE(page.left.load());
    CSwitchUserMgr::Instance()->updateFrame("bob");
    testpeer::flushNotifyLoop();
    EXPECT_EQ(page.calls.load(), 1);
}

TEST_F(SwitchUserTest, ControllerAsksOncePerFunctionUntilAUserSwitch)
{
    CountingUserConfig users;
    users.granted[code(14)] = true;
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::CreateInstance();
    manager->init(&users);
    CPermissionController& controller = CPermissionController::Instance();
    // A switch left over from another test would empty the cache mid-way.
    testpeer::flushNotifyLoop();
    std::atomic<int> switches{0};
    const auto connection = QObject::connect(&controller, &CPermissionController::signalSwitchUser,
        [&switches] { ++switches; });

    // Granted and denied answers alike are asked once and then cached.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(controller.checkFunPermission14());
        EXPECT_FALSE(controller.checkFunPermission1());
    }
    EXPECT_EQ(users.askedFor(code(14)), 1);
    EXPECT_EQ(users.askedFor(code(1)), 1);
    // A pair that names no seeded item asks nobody, and different pairs
    // never share an answer.
    EXPECT_FALSE(controller.checkFunPermission(11, 4));
    EXPECT_FALSE(controller.checkFunPermission(1, 4));
    EXPECT_EQ(users.askedFor(code(4)), 1);

    // A denial stays until the user switch, even after the grant changed.
    users.granted[code(1)] = true;
    EXPECT_FALSE(controller.checkFunPermission1());
    // Other kinds change nothing.
    for (int kind : {0, 2, -1}) {
        controller.onNotify(quarrin::ISwitchUserNotifyMgrObserver::Param{kind});
    }
    EXPECT_FALSE(controller.checkFunPermission1());
    EXPECT_EQ(switches.load(), 0);

    // The client-logic notifier's kind 1 empties the cache once.
    Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
    testpeer::flushNotifyLoop();
    EXPECT_EQ(switches.load(), 1);
    EXPECT_TRUE(controller.checkFunPermission1());
    EXPECT_TRUE(controller.checkFunPermission14());
    EXPECT_EQ(users.askedFor(code(1)), 2);
    EXPECT_EQ(users.askedFor(code(14)), 2);

    QObject::disconnect(connection);
    delete manager;
    // Without a manager: denied, and not cached for the next one.
    Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
    testpeer::flushNotifyLoop();
    EXPECT_FALSE(controller.checkFunPermission(1, 3));
    manager = Dorvane::CPermissionManager::CreateInstance();
    manager->init(&users);
    users.granted[code(3)] = true;
    EXPECT_TRUE(controller.checkFunPermission(1, 3));
    delete manager;
}

// Checks on one thread and user switches on the Notify loop never overlap:
// every answer is the one the manager gave at that moment.
TEST_F(SwitchUserTest, ChecksAndSwitchesRunSideBySide)
{
    CountingUserConfig users;
    users.granted[code(14)] = true;
    Dorvane::CPermissionManager* manager = Dorvane::CPermissionManager::CreateInstance();
    manager->init(&users);
    CPermissionController& controller = CPermissionController::Instance();
    std::thread checker([&] {
        for (int round = 0; round < 2000; ++round) {
            EXPECT_TRUE(controller.checkFunPermission14());
            EXPECT_FALSE(controller.checkFunPermission1());
        }
    });
    for (int i = 0; i < 200; ++i) {
        Base::CSingleton<quarrin::CSwitchUserNotifyMgr>::Instance().updateFrame();
    }
    checker.join();
    testpeer::flushNotifyLoop();
    EXPECT_GE(users.askedFor(code(14)), 1);
    EXPECT_LE(users.askedFor(code(14)), 201);
    delete manager;
}

} // namespace
