/*
 * Prepares a logged-in administrator and offers the steps that user administration tests share.
 * SetUp works from the bottom up: the site is loaded first, then the service starts, the super
 * user is registered, and the permission manager and log sink are attached last; TearDown detaches
 * them while the service still runs. Users are made through the client's configuration, whereas
 * heldEntries asks the service itself, so a test can compare both sides. Much of the state sits in
 * singletons, which is why each test has to restore it. Effects that travel over the Notify loop
 * are visible only after settle.
 */
#pragma once

// The user administration programs: the client's user configuration logged
// in as the super user against a fresh service, the demo site copied into
// the test's own folder, the permission manager, a recording log sink, and
// helpers that add the site's devices and make users the way the page does.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Store.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/GroupComm.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace useradmin {

using namespace acceptance;
using clientframework::CUserConfig;

constexpr char kSerialBus[] = "/dev/ttyUSB0";
constexpr char kOperatorPassword[] = "0per-pass";
constexpr char kManagerPassword[] = "Mgr-pass-1";

// The log-in and user calls below take this digest and never the plain text, so a test passes
// plain passwords through here exactly once.
inline std::string digest(const std::string& plain)
{
    return protocol::contract::PasswordDigest(plain);
}

// The seeded code text of a module 1 function.
inline std::string code(int func)
{
    return protocol::contract::PermissionCodeText(protocol::contract::kPermissionModule, func);
}

// Keeps every operation record the log manager composes.
class RecordingLogSink final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override { records.push_back(record); }
    // Succeeds with both names emptied, so no value the caller held before can end up in a record.
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid.clear();
        name.clear();
        return true;
    }
    std::size_t count(int logType) const
    {
        // Blanks are stripped from a copy of each record, so the layout of the JSON does not
        // matter. The character after the number must be a comma or a closing brace: a search for
        // type 1 finds "logType":1, but not "logType":12.
        const std::string mark = "\"logType\":" + std::to_string(logType);
        return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&mark](std::string r) {
            r.erase(std::remove_if(r.begin(), r.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; }),
                r.end());
            return r.find(mark + ",") != std::string::npos || r.find(mark + "}") != std::string::npos;
        }));
    }
    std::vector<std::string> records;
};

class UserAdminTest : public testsupport::WithUserData<AcceptanceTest> {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base's static one and gtest calls only the most derived, so the
        // base has to be called by hand.
        WithUserData::SetUpTestSuite();
        clientframework::initCommunicationLibraries();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_ready);
        const std::string folder = makeTempFolder("user-admin-site") + "/";
        const std::string site = folder + "site.json";
        {
            // The inner block closes the stream, which writes the copy out completely before
            // Site::load reads it.
            std::ofstream out(site, std::ios::binary | std::ios::trunc);
            out << readFile(ATELON_DEMO_SITE);
        }
        // Set before the site is loaded and the service starts, so that the state belongs to this
        // test's folder from the beginning.
        simsite::State::instance().setPath(folder + "site-state.json");
        ASSERT_TRUE(simsite::Site::instance().load(site));
        AcceptanceTest::SetUp();
        // Removes a user remembered by an earlier test before the first log-in is made.
        clientframework::LocalUserRecord::clear();
        ASSERT_TRUE(preLogin());
        ASSERT_TRUE(config()->registerAndLogin(kAdminName, digest(kAdminPassword)));
        m_manager.reset(Dorvane::CPermissionManager::CreateInstance());
        m_manager->init(config());
        // Attached after the registration, so `logs` starts without the records of the set-up's
        // own log-in.
        Dorvane::CLocalLogManager::Instance().init(&logs);
        Glimmet::ResetDialogAnswersForTesting();
        settle();
    }
    void TearDown() override
    {
        // Empty hooks come first, so that hooks a test installed cannot affect the log-out and the
        // shutdown that follow.
        caddon::CStore::SetHooksForTesting(caddon::StoreHooks());
        // The log manager is a singleton holding a pointer to a member of this fixture, so it has
        // to let go before the fixture is destroyed.
        Dorvane::CLocalLogManager::Instance().init(nullptr);
        config()->logout();
        m_manager.reset();
        AcceptanceTest::TearDown();
        settle();
    }

    static CUserConfig* config() { return CClientConfigMgr::Instance()->getUserConfig(); }

    // Has to precede each registration or log-in made here. When the request fails it returns
    // false and leaves the stored session information and server time as they were.
    static bool preLogin()
    {
        protocol::PreInfoData info;
        if (!clientframework::CPreInfoComm::Request(info, 0))
            return false;
        clientframework::CSessionManager::getInstance()->setPreInfo(info.preInfo);
        CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));
        return true;
    }

    // Logs `name` in from scratch; the pages hear of it on the Notify loop.
    bool relogin(const std::string& name, const std::string& plain)
    {
        config()->logout();
        // The log-in is not tried when the pre-log-in fails. Either way the previous user is
        // already logged out, so false means that the old session is gone too.
        const bool ok = preLogin() && config()->login(name, digest(plain));
        settle();
        return ok;
    }

    // Lets the Notify loop and the queued signals run.
    static void settle()
    {
        testpeer::flushNotifyLoop();
        QCoreApplication::processEvents();
        // The second pass picks up events that handlers of the first one may have queued.
        QCoreApplication::processEvents();
    }

    // A user made and granted the way the panel does it.
    UserInfoRecord* createUser(const std::string& name, const std::string& plain, int type,
        const std::vector<std::string>& entries)
    {
        UserInfoRecord* record = config()->insertUserRecord(name, std::string(), type);
        // The order matters: the user must exist in the service before permissions can be granted,
        // and the first failing step skips the rest. The failure is not fatal to the test, so
        // callers have to expect a null pointer.
        if (!record || !record->addUser(name, digest(plain), type) || !record->modifyUserPermissions(entries)) {
            ADD_FAILURE() << "making " << name << " failed: " << lastPair().first << "-" << lastPair().second;
            return nullptr;
        }
        return record;
    }

    // The demo network camera (two channels) with a group of its channels, and one device
    // of the RS-485 bus; their GUIDs.
    std::string addCamera()
    {
        addSiteDevice("D2", true);
        // The GUID is taken from the simulated site and not from the service's reply, so the id
        // must exist in the demo site.
        return simsite::Site::instance().deviceById("D2")->guid;
    }
    std::string addPyrometer()
    {
        addSiteDevice("D4", false);
        return simsite::Site::instance().deviceById("D4")->guid;
    }
    // Devices share one bus and differ by address, so each call needs another decoderAddr.
    // Anything but exactly one result gives an empty string; a single result with a failure code
    // is reported, but its GUID is still returned.
    static std::string addSerialDevice(int decoderAddr)
    {
        protocol::DeviceAddReq add;
        add.alias = "serial " + std::to_string(decoderAddr);
        add.addMode = protocol::kAddBySerial;
        add.comPort = kSerialBus;
        add.comDevAddr = decoderAddr;
        protocol::DeviceResultListData results;
        EXPECT_TRUE(tirel::CAddDevice::request(results, add));
        if (results.deviceResultList.size() != 1u)
            return std::string();
        EXPECT_EQ(results.deviceResultList[0].code, "0-0");
        return results.deviceResultList[0].guid;
    }

    // Every camera element of the service, group by group.
    static std::vector<std::string> cameraElements()
    {
        protocol::QueryGroupCondition cond;
        cond.containElements = true;
        cond.elementType = 1;
        protocol::GroupListData list;
        EXPECT_TRUE(tirel::CGetAllGroupsComm::request(list, cond));
        std::vector<std::string> guids;
        // Nothing is merged: a camera that belongs to two groups appears twice.
        for (const protocol::Group& group : list.groupList) {
            for (const protocol::Element& element : group.elementList)
                guids.push_back(element.guid);
        }
        return guids;
    }

    // The entries the service holds for a user, sorted.
    static std::vector<std::string> heldEntries(const std::string& guid)
    {
        protocol::UserInfo info;
        EXPECT_TRUE(clientframework::CGetUserAllInfoComm::Request(info, guid)) << guid;
        std::vector<std::string> entries = info.validPermissionList;
        // Sorted so that it can be compared with an expected list passed through sorted(),
        // whatever order the service uses.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    static QString lastNotice()
    {
        Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::Current();
        return notice ? notice->GetText() : QString();
    }

    RecordingLogSink logs;

private:
    std::unique_ptr<Dorvane::CPermissionManager> m_manager;
};

// Takes its list by value, so the caller's own order stays untouched.
inline std::vector<std::string> sorted(std::vector<std::string> entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace useradmin
