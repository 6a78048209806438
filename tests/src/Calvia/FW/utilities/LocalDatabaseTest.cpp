/*
 * Checks the client's database on a real enciphered file: opening it with its key, the alarm flag
 * and alarm window tables, and the bounded formatting helper. The tests share one connection and
 * its tables, so a row left by one test is seen by the next. The first test needs an untouched
 * alarm table; the later table tests empty theirs before they start.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "src/Calvia/FW/utilities/AlarmConfig.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

using namespace clientframework;

namespace {

// One user-data root and one database connection for the whole program, as
// in the client.
class LocalDatabaseEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testsupport::PrepareUserData(dir, "Varnok Atelon", component));
    }
    QTemporaryDir dir;
    std::string component;
};
// Registered during static initialisation, before the tests run. googletest owns the object, so
// nothing here deletes it, and a fatal failure in its SetUp keeps the tests from running.
LocalDatabaseEnv* g_env = static_cast<LocalDatabaseEnv*>(::testing::AddGlobalTestEnvironment(new LocalDatabaseEnv));

// Gives a table as text, with commas between columns and a semicolon after each row: one row of 1
// and 0 reads "1,0;", an empty table "".
std::string Rows(const char* table)
{
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query(std::string("SELECT * FROM ") + table, rs);
    std::string out;
    for (; !rs.IsEOF(); rs.Next()) {
        for (int c = 0; c < rs.GetColumnCount(); ++c) {
            out += (c ? "," : "") + rs.GetString(c);
        }
        out += ";";
    }
    return out;
}

} // namespace

// Runs first: the process-wide first read of the alarm flags.
TEST(LocalDatabase, FirstStartOpensTheKeyedDatabaseWithDefaults)
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(Rows("AlarmConfig"), "");
    const CAlarmConfig::Flags flags = CAlarmEventOptions::Instance()->getConfig();
    EXPECT_EQ(flags, CAlarmConfig::Flags());
    EXPECT_FALSE(flags.voice);
    EXPECT_TRUE(flags.autoPlayVideo);
    EXPECT_TRUE(flags.popupAutoPlayVideo);
    // The first getConfig call turned the empty table into one row of defaults; its two 1s are the
    // two auto-play flags.
    EXPECT_EQ(Rows("AlarmConfig"), "0,0,0,1,0,1;");

    // The file is enciphered with the derived static key, and only with it.
    const std::string file = g_env->component + "ClientFramework";
    EXPECT_TRUE(Ostrel::CSQLite3Conn().Open(file, false, ""));
    EXPECT_THROW(Ostrel::CSQLite3Conn().Open(file, false, Base::Encrypt::Base64EncodeEx(std::string(32, 'w'))),
                 Ostrel::CSQlite3Error);
    Ostrel::CSQLite3Conn::SetStaticKey("");
    EXPECT_THROW(Ostrel::CSQLite3Conn().Open(file, false, ""), Ostrel::CSQlite3Error);
    // The static key is process-wide, so it is put back from the encryption manager for later
    // opens in this process.
    Ostrel::CSQLite3Conn::SetStaticKey(Base::CSingleton<Sorwen::CDataEncryptionMgr>::Instance().GetStaticKey());
}

TEST(LocalDatabase, AlarmConfigRows)
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    CAlarmConfig config;

    // Two rows: the first is read, and the table is reduced to one row.
    db.execute("DELETE FROM AlarmConfig");
    db.execute("INSERT INTO AlarmConfig VALUES(1, 0, 1, 0, 1, 0), (0, 1, 0, 1, 0, 1)");
    config.reload();
    EXPECT_EQ(Rows("AlarmConfig"), "1,0,1,0,1,0;");

    // A stored 2 reads as true and is written back as 1.
    db.execute("UPDATE AlarmConfig SET PopupImage = 2");
    EXPECT_TRUE(config.load());
    config.save();
    EXPECT_EQ(Rows("AlarmConfig"), "1,1,1,0,1,0;");

    // setConfig stores the row at once, with no separate save.
    config.setConfig(false, true, false, true, false, true);
    EXPECT_EQ(Rows("AlarmConfig"), "0,1,0,1,0,1;");

    config.clear();
    // On an empty table load reports false and writes no default row.
    EXPECT_FALSE(config.load());
    EXPECT_EQ(Rows("AlarmConfig"), "");

    // A save inside the caller's own transaction joins it.
    EXPECT_TRUE(config.beginTransaction());
    // SQLite refuses a BEGIN inside an open transaction, so this save must not start its own.
    config.setConfig(CAlarmConfig::Flags{true, true, true, true, true, true});
    EXPECT_TRUE(config.commitTransaction());
    EXPECT_EQ(Rows("AlarmConfig"), "1,1,1,1,1,1;");
}

TEST(LocalDatabase, AlarmWindowRows)
{
    CAlarmWindowConfig::clear();
    CAlarmWindowConfig record;
    record.x = 5;
    // With no stored row, load also resets the record it was given: the 5 in x is gone afterwards.
    EXPECT_FALSE(CAlarmWindowConfig::load(record));
    EXPECT_EQ(record, CAlarmWindowConfig());
    EXPECT_EQ(record.width, 960);
    EXPECT_EQ(record.height, 620);

    CAlarmWindowConfig moved;
    moved.x = -300;
    moved.y = 20;
    moved.screen = 1;
    moved.maximized = true;
    CAlarmWindowConfig::save(moved);
    // Saving twice must still leave one row.
    CAlarmWindowConfig::save(moved);
    EXPECT_EQ(Rows("AlarmWindow"), "-300,20,960,620,1,1;");
    EXPECT_TRUE(CAlarmWindowConfig::load(record));
    EXPECT_EQ(record, moved);
    record.maximized = false;
    EXPECT_NE(record, moved);
}

TEST(LocalDatabase, FormatToBufferBounds)
{
    char buffer[1000];
    EXPECT_EQ(FormatToBuffer(buffer, "INSERT INTO AlarmConfig VALUES(%d, %d)", 1, 0), 36);
    EXPECT_STREQ(buffer, "INSERT INTO AlarmConfig VALUES(1, 0)");
    EXPECT_EQ(FormatToBuffer(buffer, "%s", std::string(999, 'a').c_str()), 999);
    EXPECT_EQ(std::strlen(buffer), 999u);
    // 999 characters and the terminator just fill the buffer. One more gives -1 and an empty
    // string, so no cut-off statement is left to be executed.
    EXPECT_EQ(FormatToBuffer(buffer, "%s", std::string(1000, 'a').c_str()), -1);
    EXPECT_STREQ(buffer, "");
}
