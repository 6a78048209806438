// The service killed (SIGKILL) while a device add with "importGroup" is held
// inside its store transaction: after a restart the device is there with its
// channels, group and elements, or not at all; the store's foreign keys hold
// and the client's next list agrees with the store. An add acknowledged
// before a kill is there after it, whole.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "tests/platform/Caddon/acceptance/AcceptanceFixture.h"
#include "tests/platform/Caddon/acceptance/HostProcess.h"

using namespace acceptance;

namespace {

constexpr char kD1[] = "127.0.10.11";
constexpr char kD2[] = "127.0.10.12";

protocol::DeviceAddReq addRequest(const std::string& address)
{
    protocol::DeviceAddReq req;
    req.alias = std::string("Dev ") + address;
    req.addMode = protocol::kAddByAddress;
    req.addressList = {address};
    req.port = 8000;
    req.username = "admin";
    req.password = "Atelon12345";
    req.importGroup = true;
    return req;
}

struct StoreView {
    int devices = 0;
    int channels = 0;
    int groups = 0;
    int elements = 0;
    std::size_t foreignKeyFaults = 0;
    std::string integrity;
};

int Count(Ostrel::CSQLite3Conn& db, const std::string& sql, const std::string& guid)
{
    Ostrel::CSQLite3Recordset rs;
    db.Execute(sql, {guid}, rs);
    return rs.GetInt(0);
}

StoreView ViewOf(const std::string& path, const std::string& deviceGuid)
{
    StoreView view;
    Ostrel::CSQLite3Conn db;
    if (!db.OpenPlain(path, false))
        return view;
    view.devices = Count(db, "SELECT count(*) FROM devices WHERE guid = ?", deviceGuid);
    view.channels = Count(db, "SELECT count(*) FROM channels WHERE device_guid = ?", deviceGuid);
    view.groups = Count(db, "SELECT count(*) FROM groups WHERE device_guid = ? AND by_device = 1", deviceGuid);
    view.elements = Count(db, "SELECT count(*) FROM elements WHERE device_guid = ?", deviceGuid);
    Ostrel::CSQLite3Recordset fk;
    db.Execute("PRAGMA foreign_key_check", fk);
    view.foreignKeyFaults = fk.GetRowCount();
    Ostrel::CSQLite3Recordset ok;
    db.Execute("PRAGMA integrity_check", ok);
    view.integrity = ok.GetString(0);
    return view;
}

// Whole or absent: the device with every channel in one by-device group.
void ExpectWholeOrAbsent(const StoreView& view, int siteChannels)
{
    EXPECT_EQ(view.integrity, "ok");
    EXPECT_EQ(view.foreignKeyFaults, 0u);
    if (view.devices == 0) {
        EXPECT_EQ(view.channels, 0);
        EXPECT_EQ(view.groups, 0);
        EXPECT_EQ(view.elements, 0);
    } else {
        EXPECT_EQ(view.devices, 1);
        EXPECT_EQ(view.channels, siteChannels);
        EXPECT_EQ(view.groups, 1);
        EXPECT_EQ(view.elements, siteChannels);
    }
}

bool Listed(const std::string& deviceGuid)
{
    protocol::DeviceQueryCondition cond;
    cond.queryType = 1;
    protocol::DeviceResponseListData list;
    EXPECT_TRUE(clientframework::CGetDevicesComm::Request(list, cond));
    for (const auto& device : list.deviceResponseList)
        if (device.guid == deviceGuid)
            return true;
    return false;
}

TEST(DeviceKillTest, AnAddHeldInItsTransactionIsWholeOrAbsentAfterAKill)
{
    startClientRuntime();
    clientframework::initCommunicationLibraries();
    const std::string folder = makeTempFolder("device-kill") + "/";
    const std::string siteFolder = makeTempFolder("device-kill-site") + "/";
    {
        std::ofstream site(siteFolder + "site.json", std::ios::binary);
        site << readFile(ATELON_DEMO_SITE);
    }
    const std::string d1 = "{5A1E0000-0000-4000-8000-000000000001}";
    const std::string d2 = "{5A1E0000-0000-4000-8000-000000000002}";

    // Run 1: an acknowledged add of D2, then an add of D1 held before its
    // commit, and the kill.
    {
        CHostProcess host;
        const std::uint16_t http = freePort();
        ASSERT_TRUE(host.start(folder, http, freePort(), siteFolder));
        pointClientAt(http);
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, true, nullptr, false));
        protocol::DeviceResultListData done;
        ASSERT_TRUE(clientframework::CAddDevice::request(done, addRequest(kD2)));
        ASSERT_EQ(done.deviceResultList.at(0).code, "0-0");

        ASSERT_TRUE(host.control("pause deviceAdd"));
        std::thread held([] {
            protocol::DeviceResultListData out;
            clientframework::CAddDevice::request(out, addRequest(kD1)); // cut off by the kill
        });
        // The add reaches its transaction and waits there.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        host.kill9();
        held.join();
        clientDrop();
    }
    StoreView view = ViewOf(folder + "ServiceData.db", d1);
    ExpectWholeOrAbsent(view, 1);
    EXPECT_EQ(view.devices, 0) << "the add never committed";
    ExpectWholeOrAbsent(ViewOf(folder + "ServiceData.db", d2), 2);
    EXPECT_EQ(ViewOf(folder + "ServiceData.db", d2).devices, 1);

    // Run 2: the restarted service and the client's list agree with the
    // store; the add goes through now and survives the next kill.
    {
        CHostProcess host;
        const std::uint16_t http = freePort();
        ASSERT_TRUE(host.start(folder, http, freePort(), siteFolder));
        pointClientAt(http);
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, false, nullptr, false));
        EXPECT_FALSE(Listed(d1));
        EXPECT_TRUE(Listed(d2));
        protocol::DeviceResultListData out;
        ASSERT_TRUE(clientframework::CAddDevice::request(out, addRequest(kD1)));
        ASSERT_EQ(out.deviceResultList.at(0).code, "0-0");
        host.kill9();
        clientDrop();
    }
    view = ViewOf(folder + "ServiceData.db", d1);
    ExpectWholeOrAbsent(view, 1);
    EXPECT_EQ(view.devices, 1) << "an acknowledged add is kept";

    {
        CHostProcess host;
        const std::uint16_t http = freePort();
        ASSERT_TRUE(host.start(folder, http, freePort(), siteFolder));
        pointClientAt(http);
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, false, nullptr, false));
        EXPECT_TRUE(Listed(d1));
        EXPECT_TRUE(Listed(d2));
        clientDrop();
    }
    stopClientRuntime();
}

} // namespace
