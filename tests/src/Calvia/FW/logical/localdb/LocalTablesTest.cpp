/*
 * Saves, loads and clears the System and User tables through their record classes, then checks the
 * stored rows with plain SQL, so that an error in saving cannot be hidden by a matching one in
 * loading. One global environment supplies the database, the component folder and the machine
 * identity. The tests share all of it, so the fixture restores the identity and empties both
 * tables before each one. Several tests change a row or the identity between a save and a load to
 * reach the rejecting paths.
 */
#include <string>
#include <thread>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/Base/Encrypt.h"
#include "src/Calvia/FW/logical/LocalSystemRecord.h"
#include "src/Calvia/FW/logical/LocalUserRecord.h"
#include "tests/src/Calvia/FW/logical/localdb/LocalDbFixture.h"

using namespace clientframework;
using testsupport::Rows;

namespace {

// googletest takes ownership of the environment and deletes it, so this pointer is only borrowed.
// Registering it while globals are initialized puts it in place before the tests run.
testsupport::LocalDbEnv* g_env =
    static_cast<testsupport::LocalDbEnv*>(::testing::AddGlobalTestEnvironment(new testsupport::LocalDbEnv));

CLocalDatabase& Db()
{
    return CLocalDatabase::getInstance();
}

// 10,258 characters with a quote near each end: 13 in front, 10,240 of filler, 5 behind. A length
// limit would lose the second quote, and text pasted unescaped into SQL would break at the first.
const std::string kLongPath = "/home/o'neil/" + std::string(10 * 1024, 'p') + "/it's";

LocalSystemRecord SampleSystem()
{
    LocalSystemRecord r;
    r.ApplicationMaximizationType = 2;
    r.EnableAutoLogin = true;
    r.VideoSavedPath = kLongPath + "/video";
    r.PictureSavedPath = "C:/Users/d'arcy/Pictures/";
    r.DisplayScale = 3;
    r.PlayPerformance = -1;
    r.SnapshotPicType = 1;
    r.EnableHardDecode = true;
    r.AlarmSoundSavedPath = "'; DROP TABLE System; --";
    r.QuitServerWhenQuitClient = true;
    r.DeviceHistoryTempSavedPath = "/temp/\"history\"/'x'";
    return r;
}

class LocalTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An earlier test may have left a foreign or blank identity, and without a signature a
        // user save stores nothing.
        g_env->setMachine("3d1219c7c4c5404aaa1f6d2a48adfda4\n");
        LocalSystemRecord::clear();
        LocalUserRecord::clear();
    }
};

} // namespace

TEST_F(LocalTables, SystemRowRoundTripsAndClears)
{
    LocalSystemRecord record;
    record.DisplayScale = 7;
    EXPECT_FALSE(LocalSystemRecord::load(record));
    EXPECT_EQ(record.DisplayScale, 7); // untouched by an empty table

    const LocalSystemRecord saved = SampleSystem();
    LocalSystemRecord::beginTransaction();
    LocalSystemRecord::save(saved);
    LocalSystemRecord::commitTransaction();
    LocalSystemRecord::save(saved); // alone it is one transaction of its own
    // SQLite is in autocommit mode only while no transaction is open, so this shows that the
    // explicit transaction and the lone save's own were both closed.
    EXPECT_TRUE(Db().IsAutoCommit());

    LocalSystemRecord loaded;
    ASSERT_TRUE(LocalSystemRecord::load(loaded));
    EXPECT_EQ(loaded, saved);
    // Rows puts commas between columns and a semicolon after each row. A count of 1 shows that the
    // second save replaced the row.
    EXPECT_EQ(Rows("SELECT count(*), EnableAutoLogin, EnableHardDecode, QuitServerWhenQuitClient FROM System"),
              "1,1,1,1;");
    EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE name = 'System'"), "System;");

    LocalSystemRecord::clear();
    EXPECT_FALSE(LocalSystemRecord::load(loaded));
    EXPECT_EQ(Rows("SELECT * FROM System"), "");
}

TEST_F(LocalTables, SystemSaveLeavesTheReservedColumnsAtTheirDefaults)
{
    // Filled by position, counting from 0: the flags at 1, 7 and 9 hold 2, 2 and 3, and the
    // reserved columns 10 to 12 hold 77, 88 and 'r'.
    Db().execute("INSERT INTO System VALUES (1, 2, 'v', 'p', 4, 5, 6, 2, 'a', 3, 77, 88, 'r', 'h')");
    LocalSystemRecord record;
    ASSERT_TRUE(LocalSystemRecord::load(record));
    EXPECT_TRUE(record.EnableAutoLogin); // any non-zero reads as true
    EXPECT_TRUE(record.EnableHardDecode);
    EXPECT_EQ(record.DeviceHistoryTempSavedPath, "h"); // position 13, not 10
    EXPECT_EQ(record.AlarmSoundSavedPath, "a");

    LocalSystemRecord::save(record);
    // The flags come back as 1, and 77, 88 and 'r' fall to 0, 0 and an empty text, because the
    // record does not carry the reserved columns from load to save.
    EXPECT_EQ(Rows("SELECT * FROM System"), "1,1,v,p,4,5,6,1,a,1,0,0,,h;");
}

TEST_F(LocalTables, UserRowRoundTripsWithQuotesAndStaysOneRow)
{
    const std::string digest = Base::Encrypt::Sha256AndBase64("secret", 1);
    LocalUserRecord::save("first", "digest-1", "G-1");
    LocalUserRecord::save("o'brien \"the\" " + kLongPath, digest, "G'2");
    EXPECT_EQ(Rows("SELECT count(*) FROM User"), "1;");

    LocalUserRecord loaded;
    ASSERT_TRUE(LocalUserRecord::load(loaded));
    EXPECT_EQ(loaded.GUID, "G'2");
    EXPECT_EQ(loaded.Name, "o'brien \"the\" " + kLongPath);
    EXPECT_EQ(loaded.Password, digest);
    EXPECT_EQ(loaded.HDSign, LocalUserRecord::currentHDSign());
    EXPECT_EQ(loaded.HDSign.size(), 64u);

    // Neither the name nor the digest is readable in the table, in any form
    // the base library would undo without this installation's key.
    Ostrel::CSQLite3Recordset rs;
    Db().query("SELECT Name, Password FROM User", rs);
    ASSERT_FALSE(rs.IsEOF());
    for (int c = 0; c < 2; ++c) {
        const std::string stored = rs.GetString(c);
        EXPECT_EQ(stored.find("secret"), std::string::npos);
        EXPECT_EQ(stored.find(digest), std::string::npos);
        EXPECT_EQ(stored.find("brien"), std::string::npos);
        std::string plain;
        // The decode may fail or give some other text; only a success that returns the digest
        // counts against the row.
        EXPECT_FALSE(Base::Encrypt::AESBase64Decode(plain, stored) && plain == digest);
    }
    // Two saves of one value give two cipher texts (a fresh IV each).
    const std::string before = Rows("SELECT Password FROM User");
    LocalUserRecord::save("o'brien \"the\" " + kLongPath, digest, "G'2");
    EXPECT_NE(Rows("SELECT Password FROM User"), before);
}

TEST_F(LocalTables, InstallationKeyIsOwnerOnlyAndSixteenBytes)
{
    LocalUserRecord::save("user", "digest", "G");
    struct stat st;
    const std::string key = g_env->component + "LoginKey";
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 16);
    EXPECT_TRUE(QDir(QString::fromStdString(g_env->component)).entryList({"LoginKey.new*"}).isEmpty());
}

TEST_F(LocalTables, ForeignSignatureDeletesTheSavedLogIn)
{
    LocalUserRecord::save("user", "digest", "G");
    Db().execute("UPDATE User SET HDSign = 'another machine'");
    LocalUserRecord record;
    // Set beforehand so that the comparison with a default record proves a reset. The System load,
    // in contrast, leaves its argument alone when the table is empty.
    record.Name = "kept?";
    EXPECT_FALSE(LocalUserRecord::load(record));
    EXPECT_EQ(record, LocalUserRecord());
    EXPECT_EQ(Rows("SELECT * FROM User"), "");

    // The same database moved to another machine.
    LocalUserRecord::save("user", "digest", "G");
    // The row is untouched this time; only the signature computed at load differs from the stored
    // one.
    g_env->setMachine("ffffffffffffffffffffffffffffffff\n");
    EXPECT_FALSE(LocalUserRecord::load(record));
    EXPECT_EQ(Rows("SELECT * FROM User"), "");
}

TEST_F(LocalTables, WithoutASignatureNothingIsStoredOrAccepted)
{
    LocalUserRecord::save("user", "digest", "G");
    g_env->setMachine(""); // the identity cannot be read
    testsupport::LogCapture log;
    EXPECT_EQ(LocalUserRecord::currentHDSign(), "");
    EXPECT_TRUE(log.has("Failed to HD_Obeltine."));

    LocalUserRecord record;
    EXPECT_FALSE(LocalUserRecord::load(record));
    EXPECT_EQ(record, LocalUserRecord());
    EXPECT_EQ(Rows("SELECT count(*) FROM User"), "1;"); // kept for a start that can read it

    // A row with an empty signature is not matched by an empty signature.
    Db().execute("UPDATE User SET HDSign = ''");
    EXPECT_FALSE(LocalUserRecord::load(record));

    // Without a signature the save still removes the old row and adds no new one, so neither G nor
    // G2 remains.
    LocalUserRecord::save("other", "digest", "G2");
    EXPECT_EQ(Rows("SELECT * FROM User"), "");

    g_env->setMachine("   \n"); // blank identity: no signature either
    EXPECT_EQ(LocalUserRecord::currentHDSign(), "");
}

TEST_F(LocalTables, OlderRowFormsStillLoad)
{
    // The hand-made rows need the current signature, or the load would reject and delete them as
    // foreign.
    const std::string sign = LocalUserRecord::currentHDSign();
    // Plain name text fails to decode (logged); a plain password is used as is.
    Db().execute("INSERT INTO User VALUES ('G', 'plainname', 'plain-digest', ?)", {sign});
    testsupport::LogCapture log;
    LocalUserRecord record;
    ASSERT_TRUE(LocalUserRecord::load(record));
    EXPECT_EQ(record.Password, "plain-digest");
    EXPECT_TRUE(log.has("AESBase64Decode error, [plainname]"));

    // A row enciphered by the base library under the process parameters.
    std::string name;
    std::string password;
    ASSERT_TRUE(Base::Encrypt::Base64AndAESEncode(name, "legacy"));
    ASSERT_TRUE(Base::Encrypt::Base64AndAESEncode(password, "legacy-digest"));
    LocalUserRecord::clear();
    Db().execute("INSERT INTO User VALUES ('G', ?, ?, ?)", {name, password, sign});
    ASSERT_TRUE(LocalUserRecord::load(record));
    EXPECT_EQ(record.Name, "legacy");
    EXPECT_EQ(record.Password, "legacy-digest");
}

TEST_F(LocalTables, UndecodableKeyedRowIsNoSavedLogIn)
{
    LocalUserRecord::save("user", "digest", "G");
    // substr counts from 1, so this drops four characters and puts three in front: the text is one
    // character short but still marked K1:. Such a text ends the load when it cannot be decoded,
    // whereas the unmarked plain password above was used as it stood.
    Db().execute("UPDATE User SET Password = 'K1:' || substr(Password, 5)");
    LocalUserRecord record;
    EXPECT_FALSE(LocalUserRecord::load(record));
    EXPECT_EQ(record, LocalUserRecord());
}

TEST_F(LocalTables, FailedEncodingStoresNothingAndNamesOnlyTheUser)
{
    // The key file cannot be read or made: a folder stands in its place.
    const QString key = QString::fromStdString(g_env->component + "LoginKey");
    const QString aside = key + ".aside";
    QFile::remove(aside);
    ASSERT_TRUE(!QFile::exists(key) || QFile::rename(key, aside));
    ASSERT_TRUE(QDir().mkdir(key));

    testsupport::LogCapture log;
    LocalUserRecord::save("nameX", "digestY", "G");
    EXPECT_EQ(Rows("SELECT * FROM User"), "");
    EXPECT_TRUE(log.has("Base64Encode error, [nameX]"));
    EXPECT_FALSE(log.has("digestY"));
    // The folder has to go first, because QFile::rename does not replace an existing entry.
    QDir().rmdir(key);
    if (QFile::exists(aside)) {
        QFile::rename(aside, key);
    }
}

// Two threads rewriting their rows on the one connection: a BEGIN inside the
// other thread's open transaction would end the program.
TEST_F(LocalTables, RewritesFromTwoThreadsNeverOverlap)
{
    // This thread holds a transaction across three calls while the loop below uses saves that open
    // their own, so both ways of writing compete for the connection.
    std::thread system([] {
        for (int i = 0; i < 100; ++i) {
            LocalSystemRecord r = SampleSystem();
            r.DisplayScale = i;
            LocalSystemRecord::beginTransaction();
            LocalSystemRecord::save(r);
            LocalSystemRecord::commitTransaction();
        }
    });
    for (int i = 0; i < 100; ++i) {
        LocalUserRecord::save("user" + std::to_string(i), "digest", "G");
    }
    // Joined before the rows are read, so that both hold their last round, number 99.
    system.join();
    LocalUserRecord user;
    ASSERT_TRUE(LocalUserRecord::load(user));
    EXPECT_EQ(user.Name, "user99");
    LocalSystemRecord record;
    ASSERT_TRUE(LocalSystemRecord::load(record));
    EXPECT_EQ(record.DisplayScale, 99);
    EXPECT_TRUE(Db().IsAutoCommit());
}
