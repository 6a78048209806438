#pragma once

// The programs that kill the service (SIGKILL) as a child host and start it
// again on the same store: the client's runtime around each test, the
// store's and the site's folders kept across the runs, and the steps every
// run repeats.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"

namespace acceptance {

class KillRestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startClientRuntime();
        clientframework::initCommunicationLibraries();
    }
    void TearDown() override { stopClientRuntime(); }

    // Fresh folders for the store ("<stem>") and the site ("<stem>-site").
    void makeFolders(const std::string& stem)
    {
        folder = makeTempFolder(stem) + "/";
        siteFolder = makeTempFolder(stem + "-site") + "/";
    }

    // Starts `host` on the store and the site, on free ports; `http` is the
    // one the client reaches it on.
    bool startHost(CHostProcess& host, std::uint16_t& http) const
    {
        http = freePort();
        return host.start(folder, http, freePort(), siteFolder);
    }

    // Points the client at `http` and logs it in as the super user, who is
    // registered first when `registerAdmin`.
    static bool logIn(std::uint16_t http, bool registerAdmin)
    {
        pointClientAt(http);
        return clientLogin(kAdminName, kAdminPassword, registerAdmin, nullptr, false);
    }

    // Adds the site's D1 (127.0.10.11) as `alias` through the client.
    static void addD1(const std::string& alias, bool importGroup)
    {
        protocol::DeviceAddReq req;
        req.alias = alias;
        req.addMode = protocol::kAddByAddress;
        req.addressList = {"127.0.10.11"};
        req.port = 8000;
        req.username = "admin";
        req.password = "Atelon12345";
        req.importGroup = importGroup;
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, req));
        ASSERT_EQ(out.deviceResultList.at(0).code, "0-0");
    }

    std::string folder;
    std::string siteFolder;
};

} // namespace acceptance
