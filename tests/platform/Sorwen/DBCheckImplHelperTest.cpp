/*
 * Runs the database check on a template and a user folder inside a temporary directory, then reads
 * the user database back to see what was made, added or kept. The fixture writes the template
 * first and sets the static key afterwards, so the template stays plain while the user databases
 * go by the key. That key is static state of CSQLite3Conn and reaches beyond one test, so TearDown
 * resets it. The last test stands apart and checks that the encryption manager gives back what
 * Init was handed.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/Singleton.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/Sorwen/DBCheckImplHelper.h"
#include "platform/Sorwen/DataEncryptionMgr.h"

using namespace Sorwen;

namespace {

class SorwenCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash is needed: file paths are made by plain concatenation of folder and
        // database name.
        m_params.templateDir = m_dir.filePath("maintain/").toStdString();
        m_params.dbDir = m_dir.filePath("user/").toStdString();
        m_params.dbNames = {"ClientFramework"};
        QDir(m_dir.path()).mkpath("maintain");
        QDir(m_dir.path()).mkpath("user");
        // The template is a plain file.
        Ostrel::CSQLite3Conn::SetStaticKey("");
        Ostrel::CSQLite3Conn tpl;
        tpl.Open(m_params.templateDir + "ClientFramework", true, "");
        tpl.Execute("CREATE TABLE A(x INTEGER, y TEXT DEFAULT 'd'); CREATE INDEX AX ON A(x);"
                    "CREATE TABLE B(v INTEGER); INSERT INTO B VALUES(5);");
        // Must follow the template's creation, or the template would be written under this key as
        // well.
        Ostrel::CSQLite3Conn::SetStaticKey(Base::Encrypt::Base64EncodeEx(std::string(32, 'k')));
    }
    void TearDown() override { Ostrel::CSQLite3Conn::SetStaticKey(""); }

    std::string userDb() const { return m_params.dbDir + "ClientFramework"; }

    QTemporaryDir m_dir;
    DBCheckImplHelperParams m_params;
};

} // namespace

TEST_F(SorwenCheck, NewDatabaseIsMadeFromTheTemplateUnderTheStaticKey)
{
    std::string msg;
    ASSERT_TRUE(CDBCheckImplHelper::checkAndUpdateDB(msg, m_params)) << msg;
    Ostrel::CSQLite3Conn db;
    ASSERT_TRUE(db.Open(userDb(), false, ""));
    Ostrel::CSQLite3Recordset rs;
    db.Execute("SELECT v FROM B", rs);
    EXPECT_EQ(rs.GetInt(0), 5);
    db.Execute("SELECT count(*) FROM sqlite_master WHERE name = 'AX'", rs);
    EXPECT_EQ(rs.GetInt(0), 1);
    db.Close();
    // The same file must refuse another key, which shows that the copy was really encrypted and
    // not just carried over plain.
    EXPECT_THROW(Ostrel::CSQLite3Conn().Open(userDb(), false, "wrong"), Ostrel::CSQlite3Error);
}

TEST_F(SorwenCheck, OlderDatabaseGainsTablesAndColumnsAndKeepsRows)
{
    {
        // The inner scope ends this connection before the check opens the same file.
        Ostrel::CSQLite3Conn old;
        old.Open(userDb(), true, "");
        // Compared with the template, this one lacks column y, index AX and table B.
        old.Execute("CREATE TABLE A(x INTEGER); INSERT INTO A VALUES(1);");
    }
    std::string msg;
    ASSERT_TRUE(CDBCheckImplHelper::checkAndUpdateDB(msg, m_params)) << msg;
    ASSERT_TRUE(CDBCheckImplHelper::checkAndUpdateDB(msg, m_params)) << msg; // a second run changes nothing
    Ostrel::CSQLite3Conn db;
    db.Open(userDb(), false, "");
    Ostrel::CSQLite3Recordset rs;
    db.Execute("SELECT x, y FROM A", rs);
    ASSERT_EQ(rs.GetRowCount(), 1u);
    EXPECT_EQ(rs.GetInt(0), 1);
    // The row was there before column y, so it shows the template's default 'd'.
    EXPECT_EQ(rs.GetString(1), "d");
    db.Execute("SELECT count(*) FROM B", rs);
    // The template's one row came along with table B, and the second run did not insert it again.
    EXPECT_EQ(rs.GetInt(0), 1);
}

TEST_F(SorwenCheck, FailuresAreReported)
{
    {
        Ostrel::CSQLite3Conn other;
        // A file under a different key cannot be read by the check, so it must fail and name the
        // database.
        other.Open(userDb(), true, "another key");
        other.Execute("CREATE TABLE Z(v)");
    }
    std::string msg;
    EXPECT_FALSE(CDBCheckImplHelper::checkAndUpdateDB(msg, m_params));
    EXPECT_NE(msg.find("ClientFramework"), std::string::npos) << msg;

    m_params.dbNames = {"Missing"};
    EXPECT_FALSE(CDBCheckImplHelper::checkAndUpdateDB(msg, m_params));
    EXPECT_NE(msg.find("Missing"), std::string::npos);
}

TEST(SorwenDataEncryptionMgr, KeepsWhatInitGave)
{
    CDataEncryptionMgr& mgr = Base::CSingleton<CDataEncryptionMgr>::Instance();
    // Holds only while nothing else in the process has called Init on this singleton.
    EXPECT_FALSE(mgr.IsInitialized());
    const Base::Encrypt::AESParams p{"0123456789abcdef", "fedcba9876543210"};
    const Base::Encrypt::AESParams r{"rrrrrrrrrrrrrrrr", "RRRRRRRRRRRRRRRR"};
    // The last set differs from the others, so a mix-up between the previous parameters and the
    // current or old ones would show.
    mgr.Init(p, "KEY", false, p, "KEY", r);
    EXPECT_TRUE(mgr.IsInitialized());
    EXPECT_EQ(mgr.GetAESParams(), p);
    EXPECT_EQ(mgr.GetStaticKey(), "KEY");
    EXPECT_FALSE(mgr.IsChanged());
    EXPECT_EQ(mgr.GetOldAESParams(), p);
    EXPECT_EQ(mgr.GetOldStaticKey(), "KEY");
    EXPECT_EQ(mgr.GetPreviousAESParams(), r);
}
