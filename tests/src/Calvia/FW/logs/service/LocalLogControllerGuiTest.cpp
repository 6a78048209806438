// The local log controller against the service: the pushes it turns into
// operation logs (found again in the service's search) and the notice of a
// failed import.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cjson/cJSON.h>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/WebSocket/GroupNotifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/WebSocket/UserNotifyJSONStruct.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/InformationDlg.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/logs/LocalLogDelegate.h"
#include "tests/Common/CommonMethod/LogCapture.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "src/Calvia/FW/logs/LocalLogController.h"
#include "tests/src/Calvia/FW/logs/service/LogServiceFixture.h"

namespace logservice {
namespace {

using clientframework::CLocalLogController;
using clientframework::CNotifyCenterManager;
using clientframework::INotifyCenterManagerObserver;

// Sends notifications to a live controller and looks for the resulting records in the service's
// own search. The fixture creates the controller after the service is up and publishes it in
// g_controller, through which push() can reach it. Records arrive with a delay, so tests call
// settle(), poll the counts for a limited time and only then compare. Other tests watch the
// information manager's signals for the notice of a failed import, and ask the log sink directly
// which user it names.
constexpr char kGroupLog[] = "Group Created for Device";
constexpr char kElementLog[] = "Element Created for Device";

// Not owned: the fixture sets it in SetUp and clears it in TearDown. It lets push(), a free
// function called from lambdas without captures, reach the current controller.
CLocalLogController* g_controller = nullptr;

// Through the notification centre when the type is the body's own; a push
// under another name goes straight to the controller's observer operation.
template <typename Body>
void push(const std::string& type, const char* json)
{
    cJSON* item = cJSON_Parse(json);
    auto body = std::make_shared<Body>(item);
    // The tree is freed before the body is delivered, so a body class used here must not keep
    // pointers into it.
    cJSON_Delete(item);
    // The comparison is exact, so a name that differs only in case, or a body sent under another
    // class's name, takes the direct way below.
    if (type == body->GetTypeName()) {
        CNotifyCenterManager::Instance()->addNotify(body);
        return;
    }
    INotifyCenterManagerObserver::Param p;
    p.type = type;
    p.data = body;
    // Needs a controller, so push() may be called only between SetUp and TearDown.
    g_controller->onNotify(p);
}

class LocalLogControllerTest : public LogServiceTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that the service is ready when the controller is constructed.
        LogServiceTest::SetUp();
        m_controller = std::make_unique<CLocalLogController>();
        g_controller = m_controller.get();
    }
    void TearDown() override
    {
        // Cleared before the controller is destroyed so that it never dangles; the controller in
        // turn goes before the service it works with.
        g_controller = nullptr;
        m_controller.reset();
        LogServiceTest::TearDown();
    }
    std::unique_ptr<CLocalLogController> m_controller;
};

TEST_F(LocalLogControllerTest, LogsWhatTheServiceMadeForADeviceAndNothingElse)
{
    // The groups and elements numbers are the records each push must add, not totals. Only a
    // byDevice of 1 counts: 0 and a missing flag both add nothing, as do a type in another case
    // and a body of the wrong class.
    const struct {
        const char* case_;
        std::function<void()> send;
        int groups;
        int elements;
    } cases[] = {
        {"group by device", [] { push<protocol::GroupAddedNotifyData>("groupAdded", R"({"name":"G1","byDevice":1})"); },
            1, 0},
        {"group by a user", [] { push<protocol::GroupAddedNotifyData>("groupAdded", R"({"name":"G2","byDevice":0})"); },
            0, 0},
        {"group without flag", [] { push<protocol::GroupAddedNotifyData>("groupAdded", R"({"name":"G3"})"); }, 0, 0},
        {"type in another case",
            [] { push<protocol::GroupAddedNotifyData>("GroupAdded", R"({"name":"G4","byDevice":1})"); }, 0, 0},
        {"element by device",
            [] {
                push<protocol::ElementAddedNotifyData>(
                    "elementAdded", R"({"guid":"{e1}","groupGuid":"{g1}","name":"cam 1","type":1,"byDevice":1})");
            },
            0, 1},
        {"element by a user",
            [] { push<protocol::ElementAddedNotifyData>("elementAdded", R"({"guid":"{e2}","type":1,"byDevice":0})"); },
            0, 0},
        {"element without flag",
            [] { push<protocol::ElementAddedNotifyData>("elementAdded", R"({"guid":"{e3}","type":1})"); }, 0, 0},
        {"a body of another class",
            [] { push<protocol::ElementAddedNotifyData>("groupAdded", R"({"name":"G5","byDevice":1})"); }, 0, 0},
    };
    for (const auto& c : cases) {
        // Records of earlier cases stay in the store, so each case is measured against the counts
        // just before its push.
        const int groups = countOf(kGroupLog);
        const int elements = countOf(kElementLog);
        c.send();
        settle();
        // A record that is due may still be on its way to the store.
        for (int i = 0; i < 60 && (countOf(kGroupLog) - groups < c.groups || countOf(kElementLog) - elements < c.elements);
             ++i) {
            // At most 60 waits of 50 ms, about 3 seconds besides settle(). A case that expects no
            // record never enters the loop and relies on the settle() after its push.
            QTest::qWait(50);
            settle();
        }
        // Equality, not a lower bound, so a push that is logged twice fails as well.
        EXPECT_EQ(countOf(kGroupLog) - groups, c.groups) << c.case_;
        EXPECT_EQ(countOf(kElementLog) - elements, c.elements) << c.case_;
    }
    for (const protocol::LogData& d : serviceLogs(2)) {
        // Just one group push and one element push may be logged above, so every record of these
        // two types must carry the names from those pushes.
        if (d.logType == kGroupLog) {
            EXPECT_EQ(d.groupName, "G1");
        }
        if (d.logType == kElementLog) {
            EXPECT_EQ(d.elementName, "cam 1");
            EXPECT_EQ(d.userName, kAdminName);
        }
    }
}

TEST_F(LocalLogControllerTest, ADeviceAddedWithItsGroupIsLoggedOnce)
{
    addSiteDevice("D1", true);
    addSiteDevice("D2", true);
    settle();
    // The pushes arrive on their own time: wait for both devices' records.
    for (int i = 0; i < 300 && (countOf(kGroupLog) < 2 || countOf(kElementLog) < 2); ++i) {
        // Up to 300 waits of 50 ms, about 15 seconds besides settle(), and it ends as soon as both
        // counts reach 2.
        QTest::qWait(50);
        settle();
    }
    // Exactly one group record for each device, which catches a group logged twice. For elements
    // only the lower bound of one per device is required.
    EXPECT_EQ(countOf(kGroupLog), 2);
    EXPECT_GE(countOf(kElementLog), 2);
    // An element's record names its group as the group's own record does.
    std::vector<std::string> groupNames;
    for (const protocol::LogData& d : serviceLogs(2))
        if (d.logType == kGroupLog)
            groupNames.push_back(d.groupName);
    // A second pass, after all group names are collected, so that it does not matter whether an
    // element's record is listed before its group's.
    for (const protocol::LogData& d : serviceLogs(2)) {
        if (d.logType == kElementLog) {
            EXPECT_NE(std::find(groupNames.begin(), groupNames.end(), d.groupName), groupNames.end())
                << d.elementName << " in [" << d.groupName << "]";
        }
    }
}

TEST_F(LocalLogControllerTest, AFailedImportIsShownWithTheFailedNames)
{
    // Attached before the pushes because the spy records only signals sent after it exists.
    QSignalSpy events(Dorvane::CInformationMgr::Instance(), &Dorvane::CInformationMgr::SignalAddEvent);
    push<protocol::DeviceToGroupFailedNotifyData>("deviceToGroupFailed", R"({"name":"G","code":"0-0"})");
    push<protocol::DeviceToGroupFailedNotifyData>("deviceToGroupFailed",
        R"({"name":"G","code":"0-0","failedResourceList":[{"name":"ch 1"},{"name":"ch 2"},{"name":"ch 3"}]})");
    settle();
    ASSERT_EQ(events.size(), 2);
    const QString first = events[0].at(0).toString();
    EXPECT_TRUE(first.startsWith("ImportingFailed ")) << first.toStdString();
    EXPECT_FALSE(first.contains("FailedItems"));
    const QString second = events[1].at(0).toString();
    // Both pushes name the same group and code, so the texts differ only by the list: a heading,
    // then one name on each line in the order received.
    EXPECT_EQ(second, first + " FailedItems\nch 1\nch 2\nch 3");
}

// The sink (beside the controller, whose records it carries) names the
// logged-in user also when the session key is missing: the record then
// carries the user's GUID and plain name.
TEST_F(LocalLogControllerTest, TheSinkNamesTheUserInPlainTextWithoutASessionKeyAndEncryptedWithIt)
{
    clientframework::CLocalLogDelegate sink;
    UserInfoRecord* user = config()->getCurrentUser();
    ASSERT_NE(user, nullptr);
    const std::string guid = user->getGuid();
    const std::string plain = user->getName();
    // An empty GUID would make the comparisons of outGuid below prove nothing.
    ASSERT_FALSE(guid.empty());

    std::string outGuid;
    std::string outName;
    ASSERT_TRUE(sink.getLogUser(outGuid, outName));
    // The GUID is given as it is with or without the key; only the name is encrypted.
    EXPECT_EQ(outGuid, guid);
    EXPECT_FALSE(outName.empty());
    EXPECT_NE(outName, plain) << "encrypted with the session key";

    // A session key that cannot be made leaves none.
    CSessionKeyManager::getInstance()->computeSessionKey("not a key");
    // The rest of the test depends on the key being gone, so it stops here if one is still held.
    ASSERT_EQ(CSessionKeyManager::getInstance()->getAES(), nullptr);
    testsupport::LogCapture log;
    // Neither output may keep its old text: the call returns false without a key, yet must still
    // fill in both the GUID and the plain name.
    outGuid = "stale";
    outName = "stale";
    EXPECT_FALSE(sink.getLogUser(outGuid, outName));
    EXPECT_EQ(outGuid, guid);
    EXPECT_EQ(outName, plain);
    EXPECT_TRUE(log.hasError("null aes params."));
}

TEST_F(LocalLogControllerTest, AFailedImportsNoticeStandsOnTheMainWindowsScreen)
{
    QWidget mainWindow;
    mainWindow.resize(800, 600);
    mainWindow.show();
    clientframework::CMainWindowManager::Instance()->setMainWindow(&mainWindow);
    QSignalSpy shown(Dorvane::CInformationMgr::Instance(),
        &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom);
    push<protocol::DeviceToGroupFailedNotifyData>("deviceToGroupFailed", R"({"name":"G","code":"0-0"})");
    settle();
    // The manager is given the address of a widget on the stack, so it is taken back before the
    // assertions, which can leave the test early.
    clientframework::CMainWindowManager::Instance()->setMainWindow(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].at(1).value<QWidget*>(), &mainWindow) << "the main window is the notice's parent";
    Glimmet::CInformationDlg* notice = Glimmet::CInformationDlg::Current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->parentWidget(), &mainWindow);
    EXPECT_EQ(notice->screen(), mainWindow.screen());
    // Closed while its parent window still exists, as mainWindow is destroyed at the end of the
    // test.
    notice->close();
}

} // namespace
} // namespace logservice
