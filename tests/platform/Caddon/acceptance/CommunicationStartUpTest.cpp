// The communication start-up with the real libraries in front of the
// service of this process: the layer reaches the service only through the
// client's adapters, and only once a session exists.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/CommonMethod/UnInitFunManager.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Sirrow/Sirrow.h"
#include "platform/Vextor/DeviceComm.h"
#include "platform/Vextor/Vextor.h"
#include "platform/Yostik/Yostik.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"

using namespace acceptance;

namespace {

class CommunicationStartUpTest : public AcceptanceTest {};

TEST_F(CommunicationStartUpTest, LayerReachesTheServiceThroughTheAdaptersAfterLogIn)
{
    // A key that is no point leaves the session without key and IV, as
    // before the first log-in of the process.
    CSessionKeyManager::getInstance()->computeSessionKey("none");
    const int mixepBefore = MIXEP_GetSettingsForTesting().startCount;

    ASSERT_TRUE(clientframework::initCommunicationLibraries());
    EXPECT_FALSE(clientframework::initCommunicationLibraries());
    EXPECT_EQ(Zirk_StartCountForTesting(), 1);
    EXPECT_EQ(Sirrow::startCountForTesting(), 1);
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, mixepBefore + 1);
    EXPECT_EQ(clientframework::communicationCleanUpListForTesting().sizeForTesting(), 6u);

    // Before log-in: the order's password cannot be sealed, and a request
    // without one leaves the client without a SID, so nothing is sent.
    protocol::DeviceAddReq add;
    add.alias = "D1";
    add.addressList = {"127.0.10.11"};
    add.port = 8000;
    add.username = "admin";
    add.password = "Atelon12345";
    protocol::DeviceResultListData out;
    std::size_t from = serviceLogText().size();
    EXPECT_FALSE(tirel::CAddDevice::request(out, add));
    EXPECT_EQ(lastPair(), std::make_pair(17, 6));
    EXPECT_FALSE(tirel::CRefreshDevices::request());
    EXPECT_EQ(countLinesInLog("deviceManagement/devices", from), 0u);

    // After log-in the same requests reach the service; whatever it answers
    // comes from the service itself, not from a failure of the client.
    registerAdmin();
    from = serviceLogText().size();
    tirel::CRefreshDevices::request();
    EXPECT_NE(lastPair().first, tirel::kErrorModule);
    tirel::CAddDevice::request(out, add);
    EXPECT_NE(lastPair().first, tirel::kErrorModule);
    EXPECT_NE(lastPair(), std::make_pair(17, 6));
    EXPECT_GE(countLinesInLog("deviceManagement/devices", from), 2u);
    // The site password never travels or lands in the log in clear.
    EXPECT_EQ(countInLog("Atelon12345", from), 0u);

    // The shut-down stops every library it started, once.
    ASSERT_TRUE(clientframework::uninitCommunicationLibraries());
    EXPECT_EQ(Zirk_StartCountForTesting(), 0);
    EXPECT_EQ(Sirrow::startCountForTesting(), 0);
    EXPECT_EQ(MIXEP_GetSettingsForTesting().startCount, mixepBefore);
    EXPECT_FALSE(tirel::CRefreshDevices::request());
    EXPECT_EQ(lastPair(), std::make_pair(tirel::kErrorModule, tirel::kErrorNotInitialised));
}

} // namespace
