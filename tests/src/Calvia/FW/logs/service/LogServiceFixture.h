/*
 * Sets up a complete service and client in one process for each test and takes them apart again.
 * SetUp works in order of need: site copy, service, pre-info, login, then the permission manager
 * and the log sink. Tests act as users through createUser() and relogin(), look into the service
 * directly through routes(), or ask it for records through serviceLogs(). The user configuration
 * and the log manager are process-wide, so TearDown detaches what belongs to one test before that
 * object is destroyed.
 */
#pragma once

// What the log page tests share: the service of this process with the demo
// site, the client logged in as the super user through its own requests,
// the permission manager over the client's user configuration, and the
// client's real log sink, so that every operation log goes through R21.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/LogRoutes.h"
#include "platform/Caddon/Service.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/Vextor/LogComm.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logs/LocalLogDelegate.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/ClientSupport.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace logservice {

using namespace acceptance;
using clientframework::CUserConfig;

inline std::string digest(const std::string& plain)
{
    return protocol::contract::PasswordDigest(plain);
}

// Derived fixtures call this SetUp first and this TearDown last, as they need the service and the
// login in between.
class LogServiceTest : public testsupport::WithUserData<AcceptanceTest> {
protected:
    static void SetUpTestSuite()
    {
        WithUserData::SetUpTestSuite();
        clientframework::initCommunicationLibraries();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_ready);
        const std::string folder = makeTempFolder("log-site") + "/";
        const std::string site = folder + "site.json";
        {
            // The inner block closes the stream and so writes the copy out in full before load()
            // reads it.
            std::ofstream out(site, std::ios::binary | std::ios::trunc);
            out << readFile(ATELON_DEMO_SITE);
        }
        simsite::State::instance().setPath(folder + "site-state.json");
        ASSERT_TRUE(simsite::Site::instance().load(site));
        AcceptanceTest::SetUp();
        clientframework::LocalUserRecord::clear();
        ASSERT_TRUE(preLogin());
        ASSERT_TRUE(config()->registerAndLogin(kAdminName, digest(kAdminPassword)));
        m_manager.reset(Dorvane::CPermissionManager::CreateInstance());
        m_manager->init(config());
        Dorvane::CLocalLogManager::Instance().init(&m_sink);
        Glimmet::ResetDialogAnswersForTesting();
        settle();
    }
    void TearDown() override
    {
        // A test may have stopped the service itself, so there may be none here. A hold left on
        // would keep the service's stop waiting for the held search.
        if (const auto current = caddon::detail::CurrentService())
            current->logRoutesForTesting()->HoldSearchesForTesting(false);
        // The log manager outlives the fixture, so it must let go of m_sink before that member is
        // destroyed.
        Dorvane::CLocalLogManager::Instance().init(nullptr);
        config()->logout();
        m_manager.reset();
        AcceptanceTest::TearDown();
        settle();
        Glimmet::ResetDialogAnswersForTesting();
    }

    static CUserConfig* config() { return CClientConfigMgr::Instance()->getUserConfig(); }

    // Needed before each login: fetches the service's pre-info, stores it for the session and sets
    // the client's server time from its UTC text. Nothing is stored if the request fails.
    static bool preLogin()
    {
        protocol::PreInfoData info;
        if (!clientframework::CPreInfoComm::Request(info, 0))
            return false;
        clientframework::CSessionManager::getInstance()->setPreInfo(info.preInfo);
        CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));
        return true;
    }
    // login() runs only if preLogin() succeeded; settle() runs either way, so pending
    // notifications are handled before the caller goes on.
    bool relogin(const std::string& name, const std::string& plain)
    {
        config()->logout();
        const bool ok = preLogin() && config()->login(name, digest(plain));
        settle();
        return ok;
    }
    // The second processEvents() takes care of events that handlers posted during the first.
    static void settle()
    {
        testpeer::flushNotifyLoop();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // A user of the given type holding the listed module-1 functions.
    static std::string createUser(const std::string& name, const std::string& plain, int type,
        const std::vector<int>& functions)
    {
        std::vector<std::string> entries;
        for (int f : functions)
            entries.push_back(protocol::contract::PermissionCodeText(protocol::contract::kPermissionModule, f));
        // Insert, add and grant run in this order, and the first failure ends the chain, marks the
        // test as failed and returns an empty GUID.
        UserInfoRecord* record = config()->insertUserRecord(name, std::string(), type);
        if (!record || !record->addUser(name, digest(plain), type) || !record->modifyUserPermissions(entries)) {
            ADD_FAILURE() << "making " << name << " failed";
            return std::string();
        }
        return record->getGuid();
    }

    // Dereferences the current service, so it may be called only while one is running.
    static caddon::CLogRoutes& routes() { return *caddon::detail::CurrentService()->logRoutesForTesting(); }

    // The service's records of the current day with the readable log types.
    static std::vector<protocol::LogData> serviceLogs(int logType = 3)
    {
        protocol::LogCodition c;
        c.isQuery = true;
        c.logQueryCondition.logType = logType;
        c.logFilterCondition.pageSize = 1000;
        c.logFilterCondition.pageNo = 1;
        c.logFilterCondition.sortRole = "time";
        protocol::LogFilterConditionSupportedData out;
        EXPECT_TRUE(tirel::CSearchFilterLogsComm::request(out, c));
        return out.logDataList;
    }
    static int countOf(const std::string& logType)
    {
        int n = 0;
        for (const protocol::LogData& d : serviceLogs())
            n += d.logType == logType;
        return n;
    }

private:
    clientframework::CLocalLogDelegate m_sink;
    std::unique_ptr<Dorvane::CPermissionManager> m_manager;
};

} // namespace logservice
