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

using namespace acceptance;

namespace {

constexpr int kLineWaitMs = 10000;
constexpr char kD1[] = "127.0.10.11";
constexpr char kD2[] = "127.0.10.12";

// caddon_host in a process of its own, on a folder, two ports and the site
// in `siteFolder`; its output lines are kept for waitLine.
class CHostProcess final {
public:
    bool start(const std::string& folder, const std::string& siteFolder, std::uint16_t http, std::uint16_t ws)
    {
        int out[2];
        int in[2];
        if (pipe(out) != 0 || pipe(in) != 0) {
            return false;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            setenv("ATELON_SIM_SITE", (siteFolder + "site.json").c_str(), 1);
            setenv("ATELON_SIM_STATE", siteFolder.c_str(), 1);
            const std::string h = std::to_string(http);
            const std::string w = std::to_string(ws);
            execl(CADDON_HOST, CADDON_HOST, folder.c_str(), h.c_str(), w.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        FILE* reader = fdopen(out[0], "r");
        m_reader = std::thread([this, reader] {
            char line[1024];
            while (reader && fgets(line, sizeof line, reader)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_lines.emplace_back(line);
                m_cv.notify_all();
            }
            if (reader)
                fclose(reader);
        });
        return waitLine("ready") && !seen("failed");
    }
    // Sends one control line and waits for its echo.
    bool control(const std::string& line)
    {
        const std::string text = line + "\n";
        return ::write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && waitLine(line);
    }
    void kill9()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
        if (m_reader.joinable()) {
            m_reader.join();
        }
    }
    ~CHostProcess() { kill9(); }

private:
    bool seen(const std::string& prefix)
    {
        for (const std::string& l : m_lines)
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    bool waitLine(const std::string& prefix)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kLineWaitMs),
            [&] { return seen(prefix) || (prefix == "ready" && seen("failed")); });
    }

    pid_t m_pid = -1;
    int m_stdin = -1;
    std::thread m_reader;
    std::mutex m_mutex; // guards m_lines
    std::condition_variable m_cv;
    std::vector<std::string> m_lines;
};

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
        ASSERT_TRUE(host.start(folder, siteFolder, http, freePort()));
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
        ASSERT_TRUE(host.start(folder, siteFolder, http, freePort()));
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
        ASSERT_TRUE(host.start(folder, siteFolder, http, freePort()));
        pointClientAt(http);
        ASSERT_TRUE(clientLogin(kAdminName, kAdminPassword, false, nullptr, false));
        EXPECT_TRUE(Listed(d1));
        EXPECT_TRUE(Listed(d2));
        clientDrop();
    }
    stopClientRuntime();
}

} // namespace
