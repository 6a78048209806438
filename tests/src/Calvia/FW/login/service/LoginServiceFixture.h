/*
 * Gives each log-in test a client that is connected to a running service but logged out.
 * SetUpTestSuite installs the recording sink once; SetUp then starts the service, writes its port
 * into the settings file and fetches the pre-log-in data, in that order, since each step needs the
 * one before. Tests go on with registerSuperUser, log in through users() and count the results
 * with systemLogs or requestsSince. The settings, sink, launcher and user configuration are
 * process-wide, so TearDown logs out and removes the replacements before the base class finishes.
 */
#pragma once

// What the log-in tests share: the service of this process (a fresh one per
// test), the client's local database in a temporary user-data root, the
// client settings file with the service's port, a recording sink for the
// local logs, and the launcher's waits, program start and process table
// replaced so that nothing waits and nothing is started.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/NamedProcessIterator.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/Wait.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/shell/ServerLauncher.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace logintest {

// The password whose digest the shell's tests know.
constexpr char kPassword[] = "Admin123";
// Used by addOperator for both the local record and the request to the service, so the two agree.
constexpr char kOperatorName[] = "operator1";
constexpr char kOperatorPassword[] = "Oper4tor!";

// The user calls in these tests take this digest, not the plain password; only the log-in window
// is given the plain text.
inline std::string digest(const std::string& plain)
{
    return protocol::contract::PasswordDigest(plain);
}

// The local logs as they would go to the service.
class RecordingLogSink final : public orvo7731::ILogcalLog {
public:
    // The fields of a sent record that tests compare, copied out so that they outlive the parsed
    // JSON.
    struct Entry {
        int mainType = 0;
        int logType = 0;
        std::string elementName;
        int elementType = 0;
        std::string elementGUID;
        int deviceCategory = 0;
    };
    // Parses outside the lock and holds it only to store the entry. A record that is not valid
    // JSON still adds an entry, since cJSON accepts the null root in the lookups and in
    // cJSON_Delete, and each field then gets its fallback value.
    void sendLog(const std::string& record) override
    {
        Entry e;
        cJSON* root = cJSON_Parse(record.c_str());
        const cJSON* log = cJSON_GetObjectItemCaseSensitive(root, "log");
        auto number = [log](const char* key) {
            const cJSON* item = cJSON_GetObjectItemCaseSensitive(log, key);
            // A missing or mistyped number becomes -9999, so it cannot be mistaken for a real 0.
            return cJSON_IsNumber(item) ? item->valueint : -9999;
        };
        auto text = [log](const char* key) {
            const cJSON* item = cJSON_GetObjectItemCaseSensitive(log, key);
            return cJSON_IsString(item) ? std::string(item->valuestring) : std::string("<none>");
        };
        e.mainType = number("mainType");
        e.logType = number("logType");
        e.elementName = text("elementName");
        e.elementType = number("elementType");
        e.elementGUID = text("elementGUID");
        e.deviceCategory = number("deviceCategory");
        // The texts were copied into the entry above, so the tree with its valuestring pointers
        // can go.
        cJSON_Delete(root);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(e);
    }
    // Reports success with an empty user, so records do not depend on who is logged in.
    bool getLogUser(std::string& guid, std::string& name) override
    {
        guid.clear();
        name.clear();
        return true;
    }
    // Returns a copy made under the lock, so a caller can go through it while other threads keep
    // logging.
    std::vector<Entry> entries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    std::mutex m_mutex; // guards m_entries
    std::vector<Entry> m_entries;
};

class LoginServiceTest : public testsupport::WithUserData<acceptance::AcceptanceTest> {
protected:
    static void SetUpTestSuite()
    {
        WithUserData::SetUpTestSuite();
        // The log manager keeps working with this sink through all tests, which is why sink() is a
        // static object and not a member of the fixture.
        Dorvane::CLocalLogManager::Instance().init(&sink());
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_ready);
        // Must run before writeSettings, which needs the port of the service started for this
        // test.
        AcceptanceTest::SetUp();
        clientframework::LocalUserRecord::clear();
        writeSettings("0,1", 0, service.httpPort());
        ASSERT_NE(system(), nullptr);
        // Reads the local configuration, then saves it with automatic log-in switched off, so a
        // value left by an earlier test does not carry over.
        system()->loadLocalConfig();
        system()->setEnableAutoLogin(false);
        system()->save();
        ASSERT_TRUE(preLogin());
        // Comes after the configuration and pre-log-in steps, so that tests count only their own
        // logs.
        sink().clear();
        Glimmet::ResetDialogAnswersForTesting();
        Glimmet::CToolTip::HideText();
        Glimmet::SetWaitFunctionForTesting([](int) {});
        // An empty process table makes the launcher find no running program, whatever runs on the
        // test machine.
        Base::ProcessUtil::CNamedProcessIterator::SetProcessTableProviderForTesting(
            [] { return std::vector<os::ProcessInfo>{}; });
        // The lambda captures this fixture, so TearDown has to remove it before startedPrograms is
        // destroyed. It returns true, so the launcher takes each start as successful.
        CServerLauncher::Instance()->setStartForTesting([this](const std::string& program, const std::string&) {
            startedPrograms.push_back(program);
            return true;
        });
    }
    void TearDown() override
    {
        // Logs out first, while the service still runs and can answer.
        users()->logout();
        CHTTPBreaker::clearNetworkAbnormal();
        Glimmet::SetWaitFunctionForTesting({});
        Base::ProcessUtil::CNamedProcessIterator::SetProcessTableProviderForTesting({});
        CServerLauncher::Instance()->setStartForTesting({});
        // SetUp sets no probe; this removes one that a test may have set itself.
        CServerLauncher::Instance()->setProbeForTesting({});
        Glimmet::ResetDialogAnswersForTesting();
        // Lets queued notifications run out before the base class tears down what they may refer
        // to.
        testpeer::flushNotifyLoop();
        AcceptanceTest::TearDown();
    }

    // The client settings file with these values, loaded.
    void writeSettings(const QString& languages, unsigned translator, int port)
    {
        // Each call overwrites the same file, so a test can call this again with other values and
        // have them loaded at once.
        settingsPath = s_root->filePath("Setup.xml");
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Setup Version=\"1.0.0\">\n"
            << "<Translator><Value>" << translator << "</Value></Translator>\n"
            << "<Languages><Value>" << languages << "</Value></Languages>\n"
            << "<Skin><Value>BlackRedSkin</Value></Skin>\n<IPAddress><Value>127.0.0.1</Value></IPAddress>\n"
            << "<HttpPort><Value>" << port << "</Value></HttpPort>\n</Setup>\n";
        // Closing the file also flushes the text stream attached to it; without that, loadConfig
        // could read a partial file.
        file.close();
        ASSERT_TRUE(clientframework::CClientConfigManager::getInstance()->loadConfig(settingsPath));
    }
    // The value of a setting as the file now holds it.
    QString settingInFile(const QString& name)
    {
        // Reads the file and not the loaded settings, so a test sees what was really saved.
        // writeSettings must have set the path before.
        QFile file(settingsPath);
        if (!file.open(QIODevice::ReadOnly))
            return "<unreadable>";
        const QString text = QString::fromUtf8(file.readAll());
        // Finds the element and then the first value behind it. In
        // "<Skin><Value>BlackRedSkin</Value>" the value tag is at 6 and its end tag at 25;
        // "<Value>" has 7 characters, so 25 - 6 - 7 = 12 characters are taken from 13.
        const int at = text.indexOf("<" + name + ">");
        const int from = text.indexOf("<Value>", at);
        const int to = text.indexOf("</Value>", from);
        // The three searches run before this check; a result built on a failed one is dropped
        // here.
        if (at < 0 || from < 0 || to < 0)
            return "<none>";
        return text.mid(from + 7, to - from - 7);
    }

    // Does the client's step before a log-in: it stores the service's pre-log-in data in the
    // session manager and sets the server time from the UTC text in the same answer. On a failed
    // request it changes neither.
    static bool preLogin()
    {
        protocol::PreInfoData info;
        if (!clientframework::CPreInfoComm::Request(info, 0))
            return false;
        clientframework::CSessionManager::getInstance()->setPreInfo(info.preInfo);
        CServerTime::getInstance()->setServerTime(Base::TimeUtil::StrUTCDatetime2TimeT(info.preInfo.serverTime));
        return true;
    }
    // The super user registered through the user configuration, then logged
    // out again; the saved log-in of this machine names it.
    void registerSuperUser()
    {
        // Registering leaves the user logged in, so it is logged out and the pre-log-in data is
        // fetched anew. The remembered record stays, and the automatic log-in tests build on it.
        ASSERT_TRUE(users()->registerAndLogin(acceptance::kAdminName, digest(kPassword)));
        ASSERT_TRUE(users()->logout());
        ASSERT_TRUE(preLogin());
    }
    // An operator added by the logged-in super user.
    UserInfoRecord* addOperator()
    {
        // Needs a logged-in super user. The record is first inserted in the local list and then
        // sent to the service by addUser; 2 is the operator type. The function returns a value and
        // so cannot use ASSERT: it records a failure and returns null, which the caller must
        // check.
        UserInfoRecord* record = users()->insertUserRecord(kOperatorName, digest(kOperatorPassword), 2);
        if (!record || !record->addUser(kOperatorName, digest(kOperatorPassword), 2)) {
            ADD_FAILURE() << "adding the operator failed";
            return nullptr;
        }
        return record;
    }

    static clientframework::CUserConfig* users() { return CClientConfigMgr::Instance()->getUserConfig(); }
    static clientframework::CSystemConfig* system() { return CClientConfigMgr::Instance()->getSystemConfig(); }
    // Built at first use and shared by all tests of the process, so its entries stay until clear
    // is called.
    static RecordingLogSink& sink()
    {
        static RecordingLogSink s;
        return s;
    }
    // How many log-in or registration requests reached the service since `from`.
    std::size_t requestsSince(const char* route, std::size_t from)
    {
        // from is a position in the service log taken with logNow before the action; only lines
        // behind it that carry the route's tag are counted.
        return acceptance::countLinesInLog(std::string("[route-") + route + "]", from);
    }
    static std::size_t logNow() { return acceptance::serviceLogText().size(); }
    std::size_t systemLogs(int type)
    {
        std::size_t n = 0;
        for (const auto& e : sink().entries())
            n += e.mainType == 1 && e.logType == type;
        return n;
    }

    QString settingsPath;
    // Filled by the replaced start function with each program the launcher would have started, in
    // order.
    std::vector<std::string> startedPrograms;
};

} // namespace logintest
