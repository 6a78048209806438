// The stop and a new start in one process, as the service does after a
// change of its ports: the new ports serve, the old ones are free, and the
// client logs in again. This program also runs under the leak check and
// the thread checker.

#include <gtest/gtest.h>

#include "platform/Caddon/Caddon.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

using namespace acceptance;

namespace {

class RestartTest : public AcceptanceTest {};

TEST_F(RestartTest, StagesRunAgainOnNewPorts)
{
    registerAdmin();
    const std::string folder = service.folder();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::uint16_t oldHttp = service.httpPort();
        const std::uint16_t oldWs = service.webSocketPort();
        clientDrop();
        service.stop();
        ASSERT_TRUE(service.start(folder)); // new free ports in Setup.xml
        ASSERT_NE(service.httpPort(), oldHttp);
        EXPECT_EQ(caddon::control::httpPort(), service.httpPort());
        EXPECT_EQ(caddon::control::webSocketPort(), service.webSocketPort());

        // Nothing listens on the old ports any more.
        EXPECT_FALSE(rawRequest(oldHttp, "POST", "/atelon/v1/framework/users/time").ok);
        CRawWebSocket stale;
        EXPECT_EQ(stale.connect(oldWs, "/?SID=x"), 0);

        pointClientAt(service.httpPort());
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword));
        CRawSession raw("restart-" + std::to_string(round));
        ASSERT_EQ(raw.login(service.httpPort(), kAdminName, kAdminPassword), "0-0");
        CRawWebSocket ws;
        EXPECT_EQ(ws.connect(service.webSocketPort(), "/?SID=" + percentEncode(raw.sid(raw.serverNow()))), 101);
    }
    // A second stop does nothing.
    clientDrop();
    service.stop();
    uninitFramework();
}

} // namespace
