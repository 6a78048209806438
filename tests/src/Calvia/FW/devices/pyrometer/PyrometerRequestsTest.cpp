// The pyrometer gateway's requests against the simulated site's gateway D4:
// the records and bodies the pass-through receives, and where downloads go.

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"
#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "src/Calvia/FW/devices/PyrometerRequests.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"

using namespace clientframework;

namespace {

// The log-in id under which the site's gateway D4 is reached; the request records carry it as
// their userId.
constexpr int kD4 = 1004;

std::string readAll(const QString& path)
{
    // Binary mode keeps the bytes as stored, and a missing file gives an empty string.
    std::ifstream f(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs the request functions against the simulated site and looks at the request records they
// leave, the replies and the files on disk. Site, state and records are shared by the tests, so
// SetUp puts back what an earlier one may have changed.
class PyrometerRequestsTest : public ::testing::Test {
protected:
    // One state folder for the whole program: the site reads its path once.
    static void SetUpTestSuite()
    {
        // Being static, the folder lasts until the program ends, and the path stays good after
        // this suite.
        static QTemporaryDir stateDir;
        qputenv("ATELON_SIM_STATE", stateDir.path().toUtf8());
        ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::string d4 = "{5A1E0000-0000-4000-8000-000000000004}";
        // A test below clears the history and switches it off; both flags go back, or the next
        // test would find an empty list.
        ASSERT_TRUE(simsite::State::instance().set({ "devices", d4, "historyCleared" }, false));
        ASSERT_TRUE(simsite::State::instance().set({ "devices", d4, "historyEnabled" }, true));
        config()->setDeviceHistoryTempSavedPath((dir.path() + "/hist/").toStdString());
        // An export makes the device's folder but not the one above it, so "hist" has to exist.
        QDir(dir.path()).mkpath("hist");
        MIXEP_ClearXMLRequestsForTesting();
    }
    static CSystemConfig* config() { return CClientConfigMgr::Instance()->getSystemConfig(); }
    MIXEP_XML_REQUEST_FOR_TESTING last()
    {
        // With no request recorded, an empty record is returned, and the comparisons fail instead
        // of reading from an empty list.
        const auto all = MIXEP_GetXMLRequestsForTesting();
        return all.empty() ? MIXEP_XML_REQUEST_FOR_TESTING() : all.back();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PyrometerRequestsTest, RecordsAndBodiesAreExact)
{
    const std::string prefix = "/Kelda/IoTGateway/HighTemperatureThermometry/";
    struct Case {
        std::function<bool()> call;
        std::string request;
        // A GET passes no body at all, while clearing sends a body that is present but empty; the
        // text alone cannot tell these apart.
        bool bodyNull;
        std::string body;
        // Expected size in bytes of both the output and the status area: 28672 is 28 KiB, and the
        // raw export takes 52428800, which is 50 MiB.
        unsigned area;
    };
    // The lambdas write into this string, so it has to outlive the cases.
    std::string reply;
    const std::vector<Case> cases = {
        { [&] { return setThermometryHistoryEnabled(kD4, 1, true); },
            "PUT " + prefix + "channels/1/ThermometryHistoryParams?format=json", false, "{\"enabled\":\ttrue}", 28672 },
        { [&] { return setThermometryHistoryEnabled(kD4, 1, false); },
            "PUT " + prefix + "channels/1/ThermometryHistoryParams?format=json", false, "{\"enabled\":\tfalse}", 28672 },
        { [&] { return getThermometryHistoryParams(kD4, 1, reply); },
            "GET " + prefix + "channels/1/ThermometryHistoryParams?format=json", true, "", 28672 },
        { [&] { return getHistoryTemperatureData(kD4, 1, reply); },
            "GET " + prefix + "GetHistoryTemperatureData?format=json", true, "", 28672 },
        { [&] { return clearHistoryTemperatureData(kD4, 1); },
            "PUT " + prefix + "ClearHistoryTemperatureData?format=json", false, "", 28672 },
        { [&] { return exportRawTemperatureData(kD4, 1, dir.path() + "/r"); },
            "GET " + prefix + "ExportRawTemperatureData?format=json", true, "", 52428800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request + c.body);
        EXPECT_TRUE(c.call());
        const MIXEP_XML_REQUEST_FOR_TESTING r = last();
        EXPECT_EQ(kD4, r.userId);
        EXPECT_EQ(72u, r.requestSize);
        EXPECT_EQ(72u, r.replySize);
        EXPECT_EQ(c.request, r.request);
        EXPECT_EQ(c.bodyNull, r.bodyNull);
        EXPECT_EQ(c.body, r.body);
        EXPECT_EQ(c.area, r.outSize);
        EXPECT_EQ(c.area, r.statusSize);
        EXPECT_TRUE(r.zeroOptions);
    }
    // The tab counts as one character: brace 1, quoted name 9, colon 1, tab 1, true 4, brace 1.
    EXPECT_EQ(17u, std::string("{\"enabled\":\ttrue}").size());

    // A quote in a file name stays inside the JSON string.
    QString folder;
    // The result is not looked at, since only the body that was sent matters here.
    exportHistoryTemperatureData(kD4, 1, "a\"b", "Gate1", folder);
    EXPECT_EQ("{\"name\":\t\"a\\\"b\"}", last().body);
    exportHistoryTemperatureData(kD4, 1, "20240601", "Gate1", folder);
    EXPECT_EQ("POST " + prefix + "ExportHistoryTemperatureData?format=json", last().request);
    EXPECT_EQ("{\"name\":\t\"20240601\"}", last().body);
    EXPECT_EQ(10485760u, last().outSize);
}

TEST_F(PyrometerRequestsTest, RepliesFollowTheDeviceState)
{
    std::string reply;
    ASSERT_TRUE(setThermometryHistoryEnabled(kD4, 1, false));
    ASSERT_TRUE(getThermometryHistoryParams(kD4, 1, reply));
    EXPECT_NE(std::string::npos, reply.find("false")) << reply;
    ASSERT_TRUE(getHistoryTemperatureData(kD4, 1, reply));
    EXPECT_NE(std::string::npos, reply.find("20240603")) << reply;
    ASSERT_TRUE(clearHistoryTemperatureData(kD4, 1));
    ASSERT_TRUE(getHistoryTemperatureData(kD4, 1, reply));
    EXPECT_EQ(std::string::npos, reply.find("2024")) << reply;

    // An unknown log-in fails with the SDK's error under module 50.
    EXPECT_FALSE(getHistoryTemperatureData(-1, -1, reply));
    // The string still held the list from the call before, so a failure has to empty it.
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(kPyrometerErrorModule, Base::Error::GetLastError().module);
}

TEST_F(PyrometerRequestsTest, DownloadsAreStoredInTheDeviceFolderFromTheirFirstBlock)
{
    QString folder;
    ASSERT_TRUE(exportHistoryTemperatureData(kD4, 1, "20240601", "Gate1", folder));
    EXPECT_EQ(dir.path() + "/hist/Gate1/", folder);
    const std::string bytes = readAll(folder + "20240601.dat");
    // A whole head has to be there with the magic at byte 0, so whatever the device may send
    // before its first block must not reach the file.
    ASSERT_GE(bytes.size(), 256u);
    EXPECT_EQ(std::string("\x70\x82\x77\x73"), bytes.substr(0, 4));

    // Separators of the device name stay inside one folder.
    ASSERT_TRUE(exportHistoryTemperatureData(kD4, 1, "20240602", "a/b", folder));
    EXPECT_EQ(dir.path() + "/hist/a_b/", folder);
    EXPECT_TRUE(QFile::exists(dir.path() + "/hist/a_b/20240602.dat"));

    // A file name that would leave the folder is refused before the device is asked.
    MIXEP_ClearXMLRequestsForTesting();
    for (const std::string name : { "../x", "a/b", "a\\b", "..", "a\nb", "" })
        EXPECT_FALSE(exportHistoryTemperatureData(kD4, 1, name, "Gate1", folder)) << name;
    EXPECT_TRUE(MIXEP_GetXMLRequestsForTesting().empty());

    // A folder that cannot be made is a failed save, not a success.
    config()->setDeviceHistoryTempSavedPath((dir.path() + "/missing/parent/").toStdString());
    EXPECT_FALSE(exportHistoryTemperatureData(kD4, 1, "20240601", "Gate1", folder));
}

TEST_F(PyrometerRequestsTest, RawExportPathTakesOneSeparator)
{
    struct Case {
        QString folder;
        QString expected;
    };
    const QString root = dir.path();
    for (const Case& c : { Case { root + "/", root + "/Gate1_rawTempData.dat" },
             Case { root, root + "/Gate1_rawTempData.dat" } }) {
        SCOPED_TRACE(c.folder.toStdString());
        // Both spellings of the folder lead to the same file, which is removed so that the size
        // belongs to this pass.
        QFile::remove(c.expected);
        ASSERT_TRUE(exportRawTemperatureData(kD4, 1, rawExportPathText(c.folder, "Gate1")));
        EXPECT_EQ(65536, QFile(c.expected).size());
    }
    // The path text has no ending; the export adds "_rawTempData.dat" to it. A slash in the device
    // name becomes an underscore.
    EXPECT_EQ(root + "/a_b", rawExportPathText(root, "a/b"));
    // An unwritable place gives false.
    EXPECT_FALSE(exportRawTemperatureData(kD4, 1, rawExportPathText(root + "/no/such", "Gate1")));
}
