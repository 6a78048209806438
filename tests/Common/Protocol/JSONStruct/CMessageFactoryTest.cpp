/*
 * Checks how the message factory maps a name and a kind to a new body. A registry key is the name
 * with the kind appended, and Create without a kind looks for a notification, so one name can
 * stand for different bodies. Casts to the concrete type show which class a key yields. The tests
 * share the instance from getInstance and only read from it, except the one that registers, which
 * builds its own factory. The fixed counts must change together with the registrations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/Component/ComponentAlarmJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/CMessageFactory.h"
#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"

using namespace protocol;

TEST(CMessageFactory, CreatesNotificationsByExactTypeName)
{
    CMessageFactory* factory = CMessageFactory::getInstance();
    ASSERT_EQ(factory, CMessageFactory::getInstance());

    auto first = factory->Create("groupAdded");
    auto second = factory->Create("groupAdded");
    ASSERT_NE(dynamic_cast<GroupAddedNotifyData*>(first.get()), nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(dynamic_cast<GroupAddedNotifyData*>(first.get())->guid, "");

    EXPECT_NE(dynamic_cast<AlarmMessageNotifyData*>(factory->Create("alarmMessage").get()), nullptr);
    // Names are compared with their case, so "GroupAdded" finds nothing. "videoParamChanged" is
    // registered, but only for kinds 0 and 1, which this call does not ask for.
    const char* none[] = {"GroupAdded", "loadComponents", "", "UserInfo", "alarmContent", "videoParamChanged"};
    for (const char* name : none)
        EXPECT_EQ(factory->Create(name), nullptr) << name;
}

TEST(CMessageFactory, RegistryKeys)
{
    EXPECT_EQ(CMessageFactory::MakeKey("deviceLogin", 2), "deviceLogin2");
    EXPECT_EQ(CMessageFactory::MakeKey("x", -1), "x-1");

    std::vector<std::string> keys = CMessageFactory::getInstance()->RegisteredKeys();
    EXPECT_EQ(keys.size(), 76u); // 43 component creators and 33 notifications
    // The kind is read back from the last character of the key, which works because the registered
    // kinds are single digits. The three counts add up to the total: 28 + 15 + 33 = 76.
    const auto count = [&](char kind) {
        return std::count_if(keys.begin(), keys.end(), [&](const std::string& k) { return k.back() == kind; });
    };
    EXPECT_EQ(count('0'), 28); // 27 requests and "videoParamChanged"
    EXPECT_EQ(count('1'), 15); // 14 responses and "videoParamChanged"
    EXPECT_EQ(count('2'), 33);
    // Only one unloading key of each kind, under different names.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "unloadAllComponents0"), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "unloadComponents1"), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "unloadComponents0"), 0);
}

TEST(CMessageFactory, FirstRegistrationOfAKeyWins)
{
    // A separate factory already holds the built-in keys, so the second "groupAdded" is ignored.
    // Registering "brandNew" on the shared one would upset the tests that expect 76 keys.
    CMessageFactory factory;
    factory.Register<AlarmImageNotifyData>("groupAdded", CMessageFactory::Notification);
    EXPECT_NE(dynamic_cast<GroupAddedNotifyData*>(factory.Create("groupAdded").get()), nullptr);
    factory.Register<AlarmImageNotifyData>("brandNew", CMessageFactory::Notification);
    EXPECT_NE(dynamic_cast<AlarmImageNotifyData*>(factory.Create("brandNew").get()), nullptr);
}

TEST(CMessageFactory, PassThroughBodyAnswersThreeKeys)
{
    const CMessageFactory* factory = CMessageFactory::getInstance();
    const std::pair<const char*, int> keys[] = {{"alarmEventSDKPass", 0}, {"videoParamChanged", 0}, {"videoParamChanged", 1}};
    for (const auto& key : keys) {
        auto body = factory->Create(key.first, key.second);
        auto* request = dynamic_cast<AlarmEventSDKPassRequestData*>(body.get());
        ASSERT_NE(request, nullptr) << key.first << key.second;
        // The method name belongs to the body and not to the key, so a body created as
        // "videoParamChanged" still reports "alarmEventSDKPass".
        EXPECT_STREQ(request->GetMethodName(), "alarmEventSDKPass");
    }
    EXPECT_NE(dynamic_cast<AlarmEventSDKPassResponseData*>(factory->Create("alarmEventSDKPass", 1).get()), nullptr);
}

TEST(CMessageFactory, BodiesWhoseCastFailsAreStillFreed)
{
    // The component request registered as "alarmMessage" kind 0 is no
    // notification body; dropping it after a failed cast must not leak (ASan).
    auto body = CMessageFactory::getInstance()->Create("alarmMessage", 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<IWebsocketData>(body), nullptr);
}

TEST(CMessageFactory, OneFactoryForConcurrentFirstCalls)
{
    // The async policy puts each call on its own thread; the default policy could defer them all
    // to get(), one after another. They are first calls only if nothing earlier in the process has
    // used the factory.
    std::vector<std::future<CMessageFactory*>> calls;
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::async(std::launch::async, [] { return CMessageFactory::getInstance(); }));
    for (auto& call : calls) {
        CMessageFactory* factory = call.get();
        EXPECT_EQ(factory, CMessageFactory::getInstance());
        EXPECT_EQ(factory->RegisteredKeys().size(), 76u);
    }
}
