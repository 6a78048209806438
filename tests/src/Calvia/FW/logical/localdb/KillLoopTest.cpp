// A writer process that saves the System row and the User row in a loop is
// killed with SIGKILL at random moments; after every kill the database must
// hold exactly one complete row of each table, the old one or the new one.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "platform/Base/Encrypt.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Obeltine/Obeltine.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/LocalSystemRecord.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "tests/src/Calvia/FW/logical/localdb/LocalDbFixture.h"

using namespace clientframework;

namespace {

constexpr const char* kChildRootVar = "LOCALDB_KILL_CHILD_EXE_DIR";
constexpr const char* kChildMachineVar = "LOCALDB_KILL_CHILD_MACHINE_ID";
constexpr int kKills = 200;

bool IsChild()
{
    return std::getenv(kChildRootVar) != nullptr;
}

// The writer's start: the folders, keys and database the parent made.
bool OpenExistingUserData()
{
    harrowin::CUserDataPath& paths = harrowin::CUserDataPath::Instance();
    if (!paths.init(std::getenv(kChildRootVar), "Varnok Atelon", "Brovin")) {
        return false;
    }
    comm_method::CDataEncryptionConfig config;
    if (!config.loadConfig(paths.componentPath() + "DESetup.xml")) {
        return false;
    }
    Base::Encrypt::SetAESParams(config.getAESParams());
    Ostrel::CSQLite3Conn::SetStaticKey(config.getStaticKey());
    HD_SetMachineIdPathForTesting(std::getenv(kChildMachineVar));
    return true;
}

class KillLoopEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (IsChild()) {
            ASSERT_TRUE(OpenExistingUserData());
            return;
        }
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testsupport::PrepareUserData(dir, "Varnok Atelon", component));
        machineIdPath = dir.filePath("machine-id").toStdString();
        std::FILE* f = std::fopen(machineIdPath.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("0123456789abcdef0123456789abcdef\n", f);
        std::fclose(f);
        HD_SetMachineIdPathForTesting(machineIdPath);
    }
    QTemporaryDir dir;
    std::string component;
    std::string machineIdPath;
};
KillLoopEnv* g_env = static_cast<KillLoopEnv*>(::testing::AddGlobalTestEnvironment(new KillLoopEnv));

// Generation `g` of both rows: every field carries g, so a row made of two
// generations shows.
LocalSystemRecord SystemOf(int g)
{
    const std::string n = std::to_string(g);
    LocalSystemRecord r;
    r.ApplicationMaximizationType = g;
    r.EnableAutoLogin = g % 2 == 1;
    r.VideoSavedPath = "/video/it's " + n + std::string(static_cast<std::size_t>(g % 7) * 300, 'v');
    r.PictureSavedPath = "/picture/" + n;
    r.DisplayScale = g;
    r.PlayPerformance = g;
    r.SnapshotPicType = g;
    r.EnableHardDecode = g % 2 == 0;
    r.AlarmSoundSavedPath = "/sound/" + n;
    r.QuitServerWhenQuitClient = g % 2 == 1;
    r.DeviceHistoryTempSavedPath = "/history/" + n;
    return r;
}

void SaveGeneration(int g)
{
    LocalSystemRecord::beginTransaction();
    LocalSystemRecord::save(SystemOf(g));
    LocalSystemRecord::commitTransaction();
    const std::string n = std::to_string(g);
    LocalUserRecord::save("user'" + n, "digest" + n, "guid" + n);
}

// The generations of the two rows; -1 for a row that is missing, broken or mixed.
void ReadGenerations(int& systemGen, int& userGen, std::string& detail)
{
    systemGen = userGen = -1;
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query("SELECT (SELECT count(*) FROM System), (SELECT count(*) FROM User)", rs);
    detail = "rows " + rs.GetString(0) + "/" + rs.GetString(1);
    if (rs.GetInt(0) != 1 || rs.GetInt(1) != 1) {
        return;
    }
    LocalSystemRecord s;
    if (LocalSystemRecord::load(s) && s == SystemOf(s.DisplayScale)) {
        systemGen = s.DisplayScale;
    }
    LocalUserRecord u;
    if (LocalUserRecord::load(u)) {
        const std::string n = u.GUID.substr(4);
        if (u.GUID == "guid" + n && u.Name == "user'" + n && u.Password == "digest" + n) {
            userGen = std::atoi(n.c_str());
        }
    }
}

} // namespace

// The writer; runs only when the parent starts this program as its child.
TEST(KillLoopChild, Writer)
{
    if (!IsChild()) {
        GTEST_SKIP() << "runs as the child of KillLoop.RowsSurviveSigkill";
    }
    LocalSystemRecord current;
    int g = LocalSystemRecord::load(current) ? current.DisplayScale + 1 : 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;; ++g) {
        SaveGeneration(g);
    }
}

TEST(KillLoop, RowsSurviveSigkill)
{
    if (IsChild()) {
        GTEST_SKIP();
    }
    SaveGeneration(0);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildRootVar, g_env->dir.filePath("Client/"));
    env.insert(kChildMachineVar, QString::fromStdString(g_env->machineIdPath));

    int lastSystem = 0;
    int lastUser = 0;
    int advanced = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=KillLoopChild.Writer"});
        ASSERT_TRUE(child.waitForStarted(10000));
        bool ready = false;
        while (!ready && child.waitForReadyRead(10000)) {
            ready = child.readAllStandardOutput().contains("ready");
        }
        ASSERT_TRUE(ready) << child.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random))); // the random moment
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        int systemGen = -1;
        int userGen = -1;
        std::string detail;
        ReadGenerations(systemGen, userGen, detail);
        ASSERT_GE(systemGen, lastSystem) << detail; // one whole row, never older than the last seen
        ASSERT_GE(userGen, lastUser) << detail;
        // The User row of a generation is written after its System row.
        ASSERT_LE(userGen, systemGen);
        advanced += systemGen > lastSystem ? 1 : 0;
        lastSystem = systemGen;
        lastUser = userGen;
    }
    // The kills fell while the writer was writing, not only before it began.
    EXPECT_GT(advanced, kKills / 2);
    std::printf("last generation %d after %d kills\n", lastSystem, kKills);
}
