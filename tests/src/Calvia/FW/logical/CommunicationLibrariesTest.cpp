/*
 * Checks how the communication libraries start and stop, and how the HTTP and encryption adapters
 * serve the device layer. The first fixture replaces the library calls with lambdas that append
 * their names to one global list, so that a whole start or stop sequence can be compared at once.
 * The second fixture drives the two adapters against the scripted peer, first alone and then
 * through the layer that was started with them. The installed calls, the started flag, the session
 * and its key are shared by the whole process, so the fixtures set them back around each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/CommonMethod/UnInitFunManager.h"
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/Vextor.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/Common/CommonMethod/LogCapture.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/PeerTest.h"

using namespace testpeer;
using namespace clientframework;

namespace {

// Whether a record of the logging library holds `part`.
bool logged(const testsupport::LogCapture& capture, const std::string& part)
{
    for (const auto& r : capture.records()) {
        if (r.message.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// --- Start-up and shut-down with a call-order recorder ---------------------

std::vector<std::string> g_order;
// Answer of the recorded first start call. 0 counts as started; a test sets -1 to make the start
// fail.
int g_zyrResult = 0;
// Here 1 is the success value, the opposite of the convention above; 0 and 2 are both treated as
// failures.
int g_mixepResult = 1;
// Copy of what the layer was started with, kept so that a test can see whether both adapters were
// supplied.
tirel::VextorInitParams g_vextorParams;

// The lambdas capture nothing and read the result globals when they are called, not when they are
// built. A test can therefore change a result after SetUp has installed the set.
CommunicationLibraryCalls recordingCalls()
{
    CommunicationLibraryCalls c;
    c.zyrInit = [] { g_order.push_back("Zyr_InitEx"); return g_zyrResult; };
    c.zyrFini = [] { g_order.push_back("Zyr_FiniEx"); return 0; };
    c.mixepInit = [] { g_order.push_back("MIXEP_Init"); return g_mixepResult; };
    c.mixepCleanup = [] { g_order.push_back("MIXEP_Cleanup"); return 1; };
    // The one start step without a matching stop, which is why seven start calls leave only six
    // clean-up entries.
    c.createDeviceUserIDManager = [] { g_order.push_back("CDeviceUserIDManager"); };
    c.brantixInit = [] { g_order.push_back("BrantixInit"); return 0; };
    c.brantixUnInit = [] { g_order.push_back("BrantixUnInit"); return 0; };
    c.zirkInit = [] { g_order.push_back("Zirk_Init"); return true; };
    c.zirkFini = [] { g_order.push_back("Zirk_Fini"); return true; };
    c.vextorInit = [](const tirel::VextorInitParams& p) {
        g_order.push_back("VextorInit");
        g_vextorParams = p;
        return true;
    };
    c.vextorUnInit = [] { g_order.push_back("VextorUnInit"); };
    c.sirrowInit = [] { g_order.push_back("InitSirrow"); return true; };
    c.sirrowUninit = [] { g_order.push_back("UninitSirrow"); };
    return c;
}

// Runs each test on the recorder instead of the real libraries. The globals keep their values from
// one test to the next, so SetUp puts every one of them back to its default.
class CommunicationStartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_order.clear();
        g_zyrResult = 0;
        g_mixepResult = 1;
        g_vextorParams = tirel::VextorInitParams();
        setCommunicationLibraryCallsForTesting(recordingCalls());
        // The started flag outlives a shut-down. Without this reset, a start made in an earlier
        // test would make the next one return false.
        resetCommunicationLibrariesForTesting();
    }
    void TearDown() override
    {
        resetCommunicationLibrariesForTesting();
        // The set of calls is process-wide, so the real ones have to return before other tests use
        // the libraries.
        setCommunicationLibraryCallsForTesting(defaultCommunicationLibraryCalls());
    }
};

// The stops must be the exact reverse of the starts, because a library may still be used by those
// started after it.
TEST_F(CommunicationStartUpTest, StartsInOrderAndStopsInReverse)
{
    ASSERT_TRUE(initCommunicationLibraries());
    EXPECT_EQ(g_order, (std::vector<std::string>{"Zyr_InitEx", "MIXEP_Init", "CDeviceUserIDManager", "BrantixInit",
                           "Zirk_Init", "VextorInit", "InitSirrow"}));
    EXPECT_NE(g_vextorParams.httpClient, nullptr);
    EXPECT_NE(g_vextorParams.encryption, nullptr);
    EXPECT_EQ(communicationCleanUpListForTesting().sizeForTesting(), 6u);

    // Emptied so that the next comparison sees the stops alone.
    g_order.clear();
    ASSERT_TRUE(uninitCommunicationLibraries());
    EXPECT_EQ(g_order, (std::vector<std::string>{"UninitSirrow", "VextorUnInit", "Zirk_Fini", "BrantixUnInit",
                           "MIXEP_Cleanup", "Zyr_FiniEx"}));
}

// A second start must be refused both while the libraries run and after they have been stopped.
TEST_F(CommunicationStartUpTest, SecondStartReturnsFalseAndRegistersNothing)
{
    ASSERT_TRUE(initCommunicationLibraries());
    g_order.clear();
    EXPECT_FALSE(initCommunicationLibraries());
    EXPECT_TRUE(g_order.empty());
    // Still six: had the refused start registered its stops again, each library would be stopped
    // twice.
    EXPECT_EQ(communicationCleanUpListForTesting().sizeForTesting(), 6u);

    // The flag survives the shut-down: the libraries start once per process.
    ASSERT_TRUE(uninitCommunicationLibraries());
    // Drops the stop calls just recorded, so that the list shows only what the third start does.
    g_order.clear();
    EXPECT_FALSE(initCommunicationLibraries());
    EXPECT_TRUE(g_order.empty());
}

// With nothing registered the shut-down answers false, so a caller can tell it from one that did
// stop something.
TEST_F(CommunicationStartUpTest, ShutDownBeforeAnyStartRunsNothing)
{
    EXPECT_FALSE(uninitCommunicationLibraries());
    EXPECT_TRUE(g_order.empty());
}

// A library that failed to start is not stopped; the start-up still counts
// as done.
TEST_F(CommunicationStartUpTest, FailedStartsAreNotStopped)
{
    struct Row {
        const char* name;
        int zyr;
        int mixep;
        std::vector<std::string> stops;
        // Whether the first library's success line is expected in the log; the second library's
        // result has no influence on it.
        bool successLine;
    };
    // Each row lacks exactly one stop. With -1 for the first library only Zyr_FiniEx is missing,
    // and the others still start and stop. With 0 or 2 for the second only MIXEP_Cleanup is
    // missing; the 2 shows that being non-zero is not enough.
    const std::vector<Row> rows{
        {"runtime fails", -1, 1, {"UninitSirrow", "VextorUnInit", "Zirk_Fini", "BrantixUnInit", "MIXEP_Cleanup"},
            false},
        {"device SDK fails", 0, 0, {"UninitSirrow", "VextorUnInit", "Zirk_Fini", "BrantixUnInit", "Zyr_FiniEx"},
            true},
        {"device SDK answers 2", 0, 2,
            {"UninitSirrow", "VextorUnInit", "Zirk_Fini", "BrantixUnInit", "Zyr_FiniEx"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // From the second row on, the start would return false without this, because the flag is
        // still set.
        resetCommunicationLibrariesForTesting();
        g_zyrResult = row.zyr;
        g_mixepResult = row.mixep;
        // A new capture for each row, so that a success line from an earlier row cannot count for
        // this one.
        testsupport::LogCapture log;
        EXPECT_TRUE(initCommunicationLibraries());
        EXPECT_EQ(logged(log, "Zyr_InitEx Success."), row.successLine);
        g_order.clear();
        EXPECT_TRUE(uninitCommunicationLibraries());
        EXPECT_EQ(g_order, row.stops);
    }
}

// --- The adapters against a scripted service --------------------------------

class AdapterTest : public PeerTest {
protected:
    // Session and key holder are singletons. A key left behind by an earlier test would let the
    // test without a session key encrypt after all.
    void SetUp() override
    {
        resetPeer();
        CSessionManager::getInstance()->stop();
        forgetSessionKey();
    }
    // Runs before the fixture's members are destroyed, so the layer is shut down while the
    // adapters it points to still exist. It also runs for tests that never started the layer.
    void TearDown() override
    {
        CSessionManager::getInstance()->stop();
        tirel::VextorUnInit();
    }

    // A key that is no point leaves the key holder without key and IV.
    static void forgetSessionKey() { CSessionKeyManager::getInstance()->computeSessionKey("not a key"); }

    // The layer receives plain pointers and the fixture keeps the ownership, so the layer must not
    // be used once the fixture is gone. A failed ASSERT in here leaves only this helper; the
    // calling test goes on.
    void startLayer()
    {
        tirel::VextorInitParams params;
        params.httpClient = m_http.get();
        params.encryption = m_crypt.get();
        ASSERT_TRUE(tirel::VextorInit(params));
    }

    // Deciphers with the peer's own AES object, not with the adapter under test. A failure yields
    // a marked text instead of an empty one, so it cannot pass for a correctly opened empty text.
    std::string open(const std::string& sealed)
    {
        std::string out;
        return m_peer.aes.Decrypt(sealed, out) == 0 ? out : "<not sealed: " + sealed + ">";
    }
    // Makes cipher text as the service would put it into a reply.
    std::string seal(const std::string& plain)
    {
        std::string out;
        m_peer.aes.Encrypt(plain, out);
        return out;
    }

    // The service's side of the session. After openSessionDirectly its AES object opens what the
    // client seals, and the client opens what it seals.
    CPeerSession m_peer;
    std::unique_ptr<tirel::IHTTPClient> m_http = makeHTTPClientWrapForTesting();
    std::unique_ptr<tirel::IEncryption> m_crypt = makeEncryptionWrapForTesting();
};

// Runs four cases, an empty and a one-text list in both directions. The empty list matters because
// there is nothing to encipher, yet the missing key must still fail the call.
TEST_F(AdapterTest, EncryptionWithoutSessionKeyFailsEvenForAnEmptyList)
{
    for (const std::vector<std::string>& input : {std::vector<std::string>{}, std::vector<std::string>{"secret"}}) {
        for (bool encrypting : {true, false}) {
            SCOPED_TRACE(std::to_string(input.size()) + (encrypting ? " encrypt" : " decrypt"));
            // Old content shows whether the output is emptied on failure too.
            std::vector<std::string> out{"left over"};
            Base::Error::ClearLastError();
            testsupport::LogCapture log;
            EXPECT_FALSE(encrypting ? m_crypt->encrypt(out, input) : m_crypt->decrypt(out, input));
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 6));
            EXPECT_TRUE(log.hasError("null aes params."));
            // The text to be sealed must not turn up in the log when sealing fails.
            EXPECT_FALSE(logged(log, "secret"));
        }
    }
}

TEST_F(AdapterTest, EncryptionWithSessionKeyRoundTripsEveryText)
{
    openSessionDirectly(m_peer);
    std::vector<std::string> out{"left over"};
    // Once there is a key an empty list succeeds, and it still clears the output.
    ASSERT_TRUE(m_crypt->encrypt(out, {}));
    EXPECT_TRUE(out.empty());

    // The second text is empty and the third is not ASCII. The empty one must also give a cipher
    // text, since the loop expects each output to differ from its input.
    const std::vector<std::string> plain{"wqmz5817", "", "pässwörd"};
    ASSERT_TRUE(m_crypt->encrypt(out, plain));
    ASSERT_EQ(out.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NE(out[i], plain[i]);
        // The peer's object does the opening, because a round trip through the adapter alone would
        // hide a mistake made alike in both directions.
        EXPECT_EQ(open(out[i]), plain[i]);
    }
    std::vector<std::string> back;
    ASSERT_TRUE(m_crypt->decrypt(back, out));
    EXPECT_EQ(back, plain);
}

// A text that does not decipher fails the whole call: no half list, no
// cipher text passed on as if it were plain.
TEST_F(AdapterTest, CipherFailureFailsTheCallWithAnEmptyOutput)
{
    openSessionDirectly(m_peer);
    std::vector<std::string> out{"left over"};
    Base::Error::ClearLastError();
    // The bad text stands between two good ones, so an adapter that kept earlier results or
    // skipped the failing text would leave a non-empty list.
    EXPECT_FALSE(m_crypt->decrypt(out, {seal("good"), "not base64 at all!", seal("also good")}));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(17, 8));
}

TEST_F(AdapterTest, HttpAdapterBeforeLogInSendsNothing)
{
    tirel::CommHttpRequest request;
    request.path = "/atelon/v1/deviceManagement/devices";
    request.method = 2;
    tirel::CommHttpReply reply;
    reply.body = "untouched";
    // An arbitrary pair that must survive. Being refused for want of a session sets no error of
    // its own, so after this false the last error says nothing about the cause.
    Base::Error::SetLastError(9, 9);
    EXPECT_FALSE(m_http->send(reply, request));
    EXPECT_EQ(s_peer->requestCount(), 0u);
    EXPECT_EQ(reply.body, "untouched");
    EXPECT_EQ(Base::Error::GetLastError(), Base::Error::ErrorCode(9, 9));
}

TEST_F(AdapterTest, HttpAdapterSendsThroughTheRequestPath)
{
    openSessionDirectly(m_peer);
    s_peer->setHandler([](const RecordedRequest&) { return jsonReply("0-0", R"({"x":1})"); });
    tirel::CommHttpRequest request;
    // The path is already percent-encoded and must arrive as it is, neither decoded to a/b nor
    // encoded again to a%252Fb.
    request.path = "/atelon/v1/deviceManagement/devices/a%2Fb";
    // Method 3 travels as a POST whose MT parameter names the real verb.
    request.method = 3;
    request.param = "never read";
    request.body = R"({"deviceList":{}})";
    request.timeout = 2000;
    tirel::CommHttpReply reply;
    ASSERT_TRUE(m_http->send(reply, request));
    ASSERT_EQ(s_peer->requestCount(), 1u);
    const RecordedRequest sent = s_peer->requests().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, request.path);
    EXPECT_EQ(sent.param("MT"), "DELETE");
    std::time_t when = 0;
    // The request itself has no SID, so one that the peer can open must have been added on the way
    // from the session's key.
    EXPECT_TRUE(m_peer.openSid(sent.param("SID"), when));
    EXPECT_EQ(sent.body, request.body);
    // The value is a number, for which jsonField gives an empty text; the next line therefore
    // looks for it in the raw body.
    EXPECT_EQ(testpeer::jsonField(reply.body, "data", "x"), "");
    EXPECT_NE(reply.body.find("\"x\":1"), std::string::npos);
}

// Failures of the exchange fail the adapter with the request path's pair and
// leave the layer's reply as it was; a body cut short is one of them.
TEST_F(AdapterTest, HttpAdapterFailures)
{
    openSessionDirectly(m_peer);
    struct Row {
        const char* name;
        Reply reply;
        Base::Error::ErrorCode pair;
    };
    Reply half = jsonReply("0-0", R"({"picture":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"})");
    half.fault = Reply::kHalfBody;
    // Raw picture bytes have no parser that would miss the second half, so this row relies on the
    // exchange itself to report the short body.
    Reply jpegHalf;
    jpegHalf.contentType = "image/jpeg";
    jpegHalf.body = std::string(4096, '\xff');
    jpegHalf.fault = Reply::kHalfBody;
    Reply status;
    status.status = 500;
    const std::vector<Row> rows{
        {"error envelope", jsonReply("17-4514"), {17, 4514}},
        {"http status", status, {64, 500}},
        {"json body cut short", half, {64, 0}},
        {"picture cut short", jpegHalf, {64, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_peer->setHandler([&row](const RecordedRequest&) { return row.reply; });
        tirel::CommHttpRequest request;
        request.path = "/atelon/v1/deviceManagement/devices/d/channels/1/pictures";
        request.timeout = 2000;
        tirel::CommHttpReply reply;
        reply.body = "untouched";
        Base::Error::ClearLastError();
        EXPECT_FALSE(m_http->send(reply, request));
        EXPECT_EQ(reply.body, "untouched");
        const auto pair = Base::Error::GetLastError();
        EXPECT_EQ(pair.module, row.pair.module);
        // A 0 in the table means that only the module is fixed; the code for a cut transfer is
        // left open.
        if (row.pair.code != 0) {
            EXPECT_EQ(pair.code, row.pair.code);
        }
    }
}

// The layer through the adapters: the add order's password travels under
// the session key, the single device's comes back in clear.
TEST_F(AdapterTest, LayerSealsAndOpensDevicePasswords)
{
    openSessionDirectly(m_peer);
    startLayer();
    std::string seenPassword;
    // The marker tells the two requests apart: the read carries MT=GET and gets a sealed password
    // back, while the add order has its password picked out of the body for the checks below.
    s_peer->setHandler([&](const RecordedRequest& r) {
        if (r.param("MT") == "GET") {
            return jsonReply("0-0", R"({"deviceResponse":{"guid":"g1","password":")" + seal("site-pass") + R"("}})");
        }
        seenPassword = jsonField(r.body, "deviceAddReq", "password");
        return jsonReply("0-0", R"({"deviceResultList":[{"alias":"D1","guid":"g1","code":"0-0"}]})");
    });

    protocol::DeviceAddReq add;
    add.alias = "D1";
    add.addressList = {"127.0.10.1"};
    add.port = 8000;
    add.username = "admin";
    add.password = "site-pass";
    protocol::DeviceResultListData added;
    ASSERT_TRUE(tirel::CAddDevice::request(added, add));
    // Both checks are needed: the first shows that the password is not sent in clear, the second
    // that it is sealed and not merely damaged.
    EXPECT_NE(seenPassword, "site-pass");
    EXPECT_EQ(open(seenPassword), "site-pass");

    protocol::DeviceQueryCondition cond;
    cond.queryType = 2;
    protocol::DeviceResponseData single;
    ASSERT_TRUE(tirel::CGetSingleDevicesComm::request(single, cond, "g1"));
    EXPECT_EQ(single.deviceResponse.password, "site-pass");

    // Without a session nothing leaves the client, the order included.
    CSessionManager::getInstance()->stop();
    // Forgets the two requests above, so that the count covers only the order made without a
    // session.
    s_peer->clearRequests();
    EXPECT_FALSE(tirel::CAddDevice::request(added, add));
    EXPECT_EQ(s_peer->requestCount(), 0u);
}

} // namespace
