/*
 * Checks the client's device management requests against the scripted peer: what goes out on the
 * wire, and how replies become results, log entries and notices on the screen. The fixture runs
 * the real library start-up once for the suite and opens a session before each test. A test then
 * scripts a reply, makes its request and looks at the peer's records, the last error, the local
 * device logs or the collected notices. Logs and notices come from singletons, so the fixture
 * empties or reconnects them each time.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/Common/CommonMethod/LogCapture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/PeerTest.h"

using namespace testpeer;
using namespace clientframework;

namespace {

const std::string kPrefix = "/atelon/v1/deviceManagement/";

// Looks the text up where the client's error texts are kept, so the expected notices do not depend
// on its wording.
QString errorText(int module, int code)
{
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(module, code);
}

class DeviceManagementCommTest : public PeerTest {
protected:
    // A static function hides the base class's one of the same name, so that one has to be called
    // explicitly. The result of the start-up is not examined, because it is false when an earlier
    // suite in the same process has already started the libraries.
    static void SetUpTestSuite()
    {
        PeerTest::SetUpTestSuite();
        // The real start-up: the layer sends through the client's adapters.
        initCommunicationLibraries();
    }

    void SetUp() override
    {
        resetPeer();
        openSessionDirectly(m_peer);
        // Taken and thrown away, so that entries of an earlier test are not counted in this one.
        Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
        m_notices.clear();
        // Keeps only the text of each notice. The connection has no context object, so Qt does not
        // end it when the fixture is destroyed.
        m_connection = QObject::connect(Dorvane::CInformationMgr::Instance(),
            &Dorvane::CInformationMgr::SignalShowInformationAtScreenRightBottom,
            [this](const QString& text, QWidget*, bool, bool, bool, bool) { m_notices.push_back(text); });
    }
    void TearDown() override
    {
        // The lambda holds the fixture's address; left connected, the singleton would call into a
        // destroyed object at the next notice.
        QObject::disconnect(m_connection);
        CSessionManager::getInstance()->stop();
    }

    // Captures copies, since the handler runs after this function has returned. The code text is
    // module and error joined by a dash, so "17-4510" is later read as the pair {17, 4510}.
    void answer(const std::string& code, const std::string& data = "{}")
    {
        s_peer->setHandler([code, data](const RecordedRequest&) { return jsonReply(code, data); });
    }

    CPeerSession m_peer;
    std::vector<QString> m_notices;
    QMetaObject::Connection m_connection;
};

// Each client-composed request as the peer sees it: method and marker, the
// path with its ids percent-encoded, the session's SID and the body.
TEST_F(DeviceManagementCommTest, ComposedRequestsAsThePeerSeesThem)
{
    struct Row {
        const char* name;
        std::string target; // path as sent, after the prefix
        std::string mt;
        std::string wrapper; // "" = no body
        std::string data;
        // The calls write into the variables declared below the table type, so their results can
        // still be checked after the loop.
        std::function<bool()> call;
    };
    protocol::DeviceQueryCondition cond;
    cond.queryType = 1;
    protocol::DeviceResponseListData list;
    protocol::DeviceResponseData single;
    protocol::ChannelInfoData channel;
    std::string picture;
    // The ids hold characters that would change the path if sent raw: "D/1?x" must arrive as
    // D%2F1%3Fx, and "../users" as %2E%2E%2Fusers, so that each stays a single path segment. The
    // two picture rows differ in the last argument: true sends no marker, false sends MT=GET.
    const std::vector<Row> rows{
        {"refresh", "devices/D%2F1%3Fx/refresh", "", "", "{}", [] { return CRefreshDeviceComm::Request("D/1?x"); }},
        {"list", "devices", "GET", "deviceQueryCondition", R"({"deviceResponseList":[{"guid":"g1"}]})",
            [&] { return CGetDevicesComm::Request(list, cond); }},
        {"single", "devices/%2E%2E%2Fusers", "GET", "deviceQueryCondition", R"({"deviceResponse":{"guid":"g2"}})",
            [&] { return CGetSingleDeviceComm::Request(single, cond, "../users"); }},
        {"channel", "devices/g1/channels/1%2F2", "GET", "", R"({"channelInfo":{"name":"Thermal","no":2}})",
            [&] { return CChannelInfoComm::Request(channel, "g1", "1/2"); }},
        {"picture renew", "devices/g%201/channels/2/pictures", "", "", "{}",
            [&] { return CChannelPictureComm::Request(picture, "g 1", "2", true); }},
        {"picture read", "devices/g1/channels/2/pictures", "GET", "", "{}",
            [&] { return CChannelPictureComm::Request(picture, "g1", "2", false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_peer->clearRequests();
        answer("0-0", row.data);
        ASSERT_TRUE(row.call());
        ASSERT_EQ(s_peer->requestCount(), 1u);
        const RecordedRequest sent = s_peer->requests().front();
        EXPECT_EQ(sent.method, "POST");
        // Cuts the query off at the first question mark. One inside an id is sent as %3F, so it
        // cannot end the path early.
        EXPECT_EQ(sent.target.substr(0, sent.target.find('?')), kPrefix + row.target);
        EXPECT_EQ(sent.param("MT"), row.mt);
        std::time_t when = 0;
        EXPECT_TRUE(m_peer.openSid(sent.param("SID"), when));
        if (row.wrapper.empty()) {
            EXPECT_TRUE(sent.body.empty());
        } else {
            EXPECT_EQ(jsonField(sent.body, row.wrapper, "queryType"), "");
            // The match includes the tab that the serialiser writes after the colon, so another
            // printing style for JSON would fail here.
            EXPECT_NE(sent.body.find("\"" + row.wrapper + "\":\t{"), std::string::npos) << sent.body;
        }
    }
    ASSERT_EQ(list.deviceResponseList.size(), 1u);
    EXPECT_EQ(list.deviceResponseList[0].guid, "g1");
    EXPECT_EQ(single.deviceResponse.guid, "g2");
    EXPECT_EQ(channel.channelInfo.name, "Thermal");
}

// An empty id would leave an empty path segment, as in devices//refresh, so such a request has to
// be refused before anything is sent.
TEST_F(DeviceManagementCommTest, RequestsWithoutAnIdSendNothing)
{
    protocol::DeviceResponseData single;
    // Old content shows that the picture is emptied even when the request is refused.
    std::string picture = "old";
    EXPECT_FALSE(CRefreshDeviceComm::Request(""));
    EXPECT_FALSE(CGetSingleDeviceComm::Request(single, protocol::DeviceQueryCondition(), ""));
    EXPECT_FALSE(CChannelPictureComm::Request(picture, "g1", "", false));
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(s_peer->requestCount(), 0u);
}

// What an empty, a cut or a refused reply does to each kind of request.
TEST_F(DeviceManagementCommTest, RepliesWithoutBodyOrCutShort)
{
    Reply empty;
    empty.body.clear();
    s_peer->setHandler([&](const RecordedRequest&) { return empty; });
    EXPECT_FALSE(CRefreshDeviceComm::Request("g1"));
    protocol::DeviceResponseListData list;
    EXPECT_FALSE(CGetDevicesComm::Request(list, protocol::DeviceQueryCondition()));
    std::string picture = "old";
    // Unlike the two requests above, a picture request succeeds on a reply without a body and
    // hands back no bytes. A caller has to test the picture for being empty as well as the result.
    EXPECT_TRUE(CChannelPictureComm::Request(picture, "g1", "1", false));
    EXPECT_TRUE(picture.empty());

    // A picture cut short is no picture.
    Reply half;
    half.contentType = "image/jpeg";
    half.body = std::string(5000, '\x55');
    half.fault = Reply::kHalfBody;
    s_peer->setHandler([&](const RecordedRequest&) { return half; });
    picture = "old";
    EXPECT_FALSE(CChannelPictureComm::Request(picture, "g1", "1", true));
    EXPECT_TRUE(picture.empty());
    EXPECT_EQ(Base::Error::GetLastError().module, 64);

    // A whole picture arrives byte for byte.
    Reply jpeg;
    jpeg.contentType = "image/jpeg";
    // The length is passed because the fifth of the six bytes is zero, where a plain C string
    // would end after four.
    jpeg.body = std::string("\xFF\xD8\xFF\xE0\0\x10", 6) + std::string(3000, '\x01');
    s_peer->setHandler([&](const RecordedRequest&) { return jpeg; });
    ASSERT_TRUE(CChannelPictureComm::Request(picture, "g1", "1", true));
    EXPECT_EQ(picture, jpeg.body);

    // The RS-485 device has no picture: the envelope fails the request.
    answer("17-4510");
    EXPECT_FALSE(CChannelPictureComm::Request(picture, "g1", "1", true));
    EXPECT_TRUE(picture.empty());
    // Module and code come from the envelope's "17-4510".
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 4510));

    // A list without "data" is an empty list.
    answer("0-0", "null");
    // Three old entries are put in first, so an empty list afterwards proves that they were
    // removed.
    list.deviceResponseList.resize(3);
    // Takes the place of the handler set just before. The envelope is written by hand so that
    // "data" is missing altogether instead of being null.
    s_peer->setHandler([](const RecordedRequest&) {
        Reply r;
        r.body = R"({"code":"0-0","msg":""})";
        return r;
    });
    ASSERT_TRUE(CGetDevicesComm::Request(list, protocol::DeviceQueryCondition()));
    EXPECT_TRUE(list.deviceResponseList.empty());
}

// A complete order for the add tests. The peer's results are scripted, so nothing in the order
// decides which device succeeds.
protocol::DeviceAddReq addOrder()
{
    protocol::DeviceAddReq req;
    req.alias = "Kiln";
    req.addressList = {"127.0.10.11", "127.0.10.12"};
    req.port = 8000;
    req.username = "admin";
    req.password = "pw";
    return req;
}

// The envelope's own "0-0" says only that the request was carried out; each device has a code of
// its own. Successes become log entries and failures become notices.
TEST_F(DeviceManagementCommTest, AddReportsEveryResult)
{
    answer("0-0", R"({"deviceResultList":[
        {"alias":"Kiln","guid":"g1","deviceCategory":1,"code":"0-0"},
        {"alias":"Gäte","guid":"","deviceCategory":0,"code":"17-4502"},
        {"alias":"NoDash","guid":"g3","deviceCategory":4,"code":"garbage"}]})");
    protocol::DeviceResultListData out;
    ASSERT_TRUE(clientframework::CAddDevice::request(out, addOrder()));
    ASSERT_EQ(out.deviceResultList.size(), 3u);

    // A code text without "-" reads as success.
    const auto logs = Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
    // Two entries for three results: "Gäte" failed with 17-4502 and gets the notice checked below
    // instead.
    ASSERT_EQ(logs.size(), 2u);
    // An add is logged as type 0, where the delete test expects 2.
    EXPECT_EQ(logs[0].logType, 0);
    EXPECT_EQ(logs[0].deviceName, "Kiln");
    EXPECT_EQ(logs[0].deviceCategory, 1);
    EXPECT_EQ(logs[1].deviceName, "NoDash");
    ASSERT_EQ(m_notices.size(), 1u);
    // The notice consists of the alias, the fixed text and the text for {17, 4502}. Conversion
    // from UTF-8 is needed for the alias to match.
    EXPECT_EQ(m_notices[0], QString::fromUtf8("Gäte: ") + "AddingDeviceFailed" + errorText(17, 4502));
}

TEST_F(DeviceManagementCommTest, AddWithoutResults)
{
    // The layer succeeded with nothing in the list: false, nothing shown.
    answer("0-0", R"({"deviceResultList":[]})");
    protocol::DeviceResultListData out;
    testsupport::LogCapture log;
    EXPECT_FALSE(clientframework::CAddDevice::request(out, addOrder()));
    EXPECT_TRUE(m_notices.empty());
    EXPECT_TRUE(Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs().empty());

    // The layer failed: one line, one notice with the last error's text.
    answer("1-403");
    EXPECT_FALSE(clientframework::CAddDevice::request(out, addOrder()));
    EXPECT_TRUE(log.hasError("Failed to CAddDevice. [error-1-403]."));
    // Still one in total, because the empty list before it showed nothing. This notice has no
    // alias, as there is no result to take one from.
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], "AddingDeviceFailed" + errorText(1, 403));
}

TEST_F(DeviceManagementCommTest, DeleteReportsResultsAndLogsAWholeFailure)
{
    answer("0-0", R"({"deviceResultList":[
        {"alias":"Kiln","guid":"g1","deviceCategory":1,"code":"0-0"},
        {"alias":"Gate","guid":"g2","deviceCategory":0,"code":"17-4514"}]})");
    protocol::DeviceList list;
    list.guidList = {"g1", "g2"};
    protocol::DeviceResultListData out;
    // True although g2 failed: the return value tells that results came back, not that every
    // device was removed. Callers have to look at each entry's code.
    ASSERT_TRUE(clientframework::CDeleteDevice::request(out, list));
    const auto logs = Dorvane::CLocalLogManager::Instance().takeDeviceManageLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].logType, 2);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], "Gate: " + QString("RemovingDeviceFailed") + errorText(17, 4514));

    m_notices.clear();
    answer("1-401");
    testsupport::LogCapture log;
    EXPECT_FALSE(clientframework::CDeleteDevice::request(out, list));
    EXPECT_TRUE(log.hasError("Failed to CDeleteDevice::request. [error-1-401]."));
    // Here a failed request leaves only the log line, while a failed add also shows a notice.
    EXPECT_TRUE(m_notices.empty());
}

} // namespace
