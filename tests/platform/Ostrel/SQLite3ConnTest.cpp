/*
 * Exercises the SQLite wrapper on database files in a temporary folder: keys, bound values,
 * errors, transactions, file modes, kept statements and row visits. The tests write through
 * Execute and read back through a CSQLite3Recordset, while ErrorCodeOf turns a thrown error into
 * its SQLite result code. The static key belongs to the class and not to a connection, so the
 * fixture clears it before and after each test.
 */
#include <QTemporaryDir>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Ostrel/SQLite3Conn.h"

using namespace Ostrel;

namespace {

class OstrelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CSQLite3Conn::SetStaticKey("");
    }
    void TearDown() override { CSQLite3Conn::SetStaticKey(""); }
    std::string path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // The static key form: Base64 of 32 bytes.
    static std::string Key(char fill) { return Base::Encrypt::Base64EncodeEx(std::string(32, fill)); }

    // GoogleTest builds a new fixture for each test, so two tests can both use the file name
    // "plain" without meeting.
    QTemporaryDir m_dir;
};

// Returns the code of the CSQlite3Error that f throws, or 0 when f returns normally. A call that
// merely returns false also gives 0, so expecting a nonzero code demands a throw. Other exception
// types pass through.
int ErrorCodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CSQlite3Error& e) {
        EXPECT_FALSE(e.GetErrorMessage().empty());
        return e.GetErrorCode();
    }
    return 0;
}

} // namespace

TEST_F(OstrelTest, StaticKeyOpensAndWrongKeysAreRefused)
{
    const std::string file = path("keyed");
    CSQLite3Conn::SetStaticKey(Key('a'));
    {
        // The scope ends this connection before the file is opened again, so the value read later
        // comes from the file.
        CSQLite3Conn db;
        // The key argument is empty, so the static key applies. Opening the file with Key('a')
        // given directly further down confirms which key it was made with.
        ASSERT_TRUE(db.Open(file, true, ""));
        ASSERT_TRUE(db.Execute("CREATE TABLE t(v INTEGER)"));
        ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?)", {7}));
    }
    CSQLite3Conn db;
    ASSERT_TRUE(db.Open(file, false, ""));
    CSQLite3Recordset rs;
    ASSERT_TRUE(db.Execute("SELECT v FROM t", rs));
    // After Execute the recordset already stands on its first row; no Next is needed.
    EXPECT_EQ(rs.GetInt(0), 7);
    db.Close();

    // The same key given directly opens it; another key, a pass phrase and
    // no key at all do not.
    EXPECT_TRUE(CSQLite3Conn().Open(file, false, Key('a')));
    // 26 is SQLITE_NOTADB: under a wrong key the content does not read as a database.
    EXPECT_EQ(ErrorCodeOf([&] { CSQLite3Conn().Open(file, false, Key('b')); }), 26);
    EXPECT_EQ(ErrorCodeOf([&] { CSQLite3Conn().Open(file, false, "pass phrase"); }), 26);
    CSQLite3Conn::SetStaticKey("");
    CSQLite3Conn plain;
    EXPECT_EQ(ErrorCodeOf([&] { plain.Open(file, false, ""); }), 26);
    // The failed open leaves the connection closed, and Execute on a closed connection returns
    // false instead of throwing.
    EXPECT_FALSE(plain.IsOpen());
    EXPECT_FALSE(plain.Execute("SELECT 1"));
}

TEST_F(OstrelTest, MissingFileWithoutCreate)
{
    EXPECT_EQ(ErrorCodeOf([&] { CSQLite3Conn().Open(path("none"), false, ""); }), 14);
    // 14 is SQLITE_CANTOPEN. The create flag makes a missing file but not the folders above it.
    EXPECT_EQ(ErrorCodeOf([&] { CSQLite3Conn().Open(path("no/such/folder/db"), true, ""); }), 14);
}

TEST_F(OstrelTest, BoundValuesAreDataNotSql)
{
    CSQLite3Conn db;
    ASSERT_TRUE(db.Open(path("plain"), true, "pass phrase"));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(name TEXT, n INTEGER, r REAL, at TEXT); CREATE TABLE keep(x);"));
    // Pasted into the statement text, this would close the value list and drop the table; bound,
    // it is a plain string.
    const std::string hostile = "x'); DROP TABLE keep; --";
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?, ?, ?, ?)",
                           {hostile, 1234567890123LL, 2.5, Base::TimeUtil::TimeT2StrDatetime(1700000000)}));
    // A null value, a bool, and a time given as a number where the first row has formatted text.
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?, ?, ?, ?)", {CSQLite3Value(), true, 0, 1700000001}));

    CSQLite3Recordset rs;
    ASSERT_TRUE(db.Execute("SELECT * FROM t WHERE name = ?", {hostile}, rs));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetColumnCount(), 4);
    EXPECT_EQ(rs.GetColumnName(1), "n");
    EXPECT_EQ(rs.GetString(0), hostile);
    EXPECT_EQ(rs.GetInt64(1), 1234567890123LL);
    EXPECT_DOUBLE_EQ(rs.GetDouble(2), 2.5);
    EXPECT_EQ(rs.GetDateTime(3), 1700000000);
    EXPECT_FALSE(rs.Next());
    EXPECT_TRUE(rs.IsEOF());
    // Past the last row a read gives 0 rather than an error.
    EXPECT_EQ(rs.GetInt(0), 0);

    // Ordering by n puts the second insert first, since true was stored as 1. The same recordset
    // is reused, and the new result replaces the old one.
    ASSERT_TRUE(db.Execute("SELECT * FROM t ORDER BY n", rs));
    EXPECT_EQ(rs.GetRowCount(), 2u);
    // The null name reads as an empty string.
    EXPECT_EQ(rs.GetString(0), "");
    EXPECT_EQ(rs.GetInt(1), 1);
    EXPECT_EQ(rs.GetDateTime(3), 1700000001);
    // Column 9 of a four-column row is out of range and reads as 0.
    EXPECT_EQ(rs.GetInt(9), 0);
    // The query succeeds only if the table survived; on a dropped one it would throw.
    ASSERT_TRUE(db.Execute("SELECT * FROM keep", rs));
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(OstrelTest, ErrorsAreThrownWithCodeAndMessage)
{
    CSQLite3Conn db;
    ASSERT_TRUE(db.Open(path("e"), true, ""));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(v INTEGER UNIQUE)"));
    try {
        db.Execute("SELEC nothing");
        FAIL() << "no error";
    } catch (const CSQlite3Error& e) {
        EXPECT_EQ(e.GetErrorCode(), 1);
        EXPECT_NE(e.GetErrorMessage().find("syntax error"), std::string::npos);
    }
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("SELECT * FROM missing"); }), 1);
    // 25 is SQLITE_RANGE: two values for one placeholder.
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("INSERT INTO t VALUES(?)", {1, 2}); }), 25);
    // 21 is SQLITE_MISUSE: values cannot be bound to a text that holds two statements.
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("INSERT INTO t VALUES(?); SELECT 1", {1}); }), 21);
    // The column is UNIQUE, so this insert of 1 also shows that the two refused calls above stored
    // nothing. The repeat then gives 19, SQLITE_CONSTRAINT.
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?)", {1}));
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("INSERT INTO t VALUES(?)", {1}); }), 19);
}

TEST_F(OstrelTest, Transactions)
{
    CSQLite3Conn db;
    ASSERT_TRUE(db.Open(path("tx"), true, ""));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(v)"));
    EXPECT_TRUE(db.IsAutoCommit());
    ASSERT_TRUE(db.Begin());
    EXPECT_FALSE(db.IsAutoCommit());
    db.Execute("INSERT INTO t VALUES(1)");
    ASSERT_TRUE(db.Rollback());
    ASSERT_TRUE(db.Begin());
    db.Execute("INSERT INTO t VALUES(2)");
    ASSERT_TRUE(db.Commit());
    CSQLite3Recordset rs;
    db.Execute("SELECT group_concat(v) FROM t", rs);
    // Had the rolled-back row stayed, this would be "1,2".
    EXPECT_EQ(rs.GetString(0), "2");
    // No transaction is open any more, so a second commit is an SQL error.
    EXPECT_EQ(ErrorCodeOf([&] { db.Commit(); }), 1);
}

namespace {

// Keeps the permission bits and the special bits such as sticky, which the 01777 case needs.
// Returns 0 when the path cannot be read, which matches no expected mode.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST_F(OstrelTest, KeyedDatabasesAndTheirFoldersAreOwnerOnly)
{
    // The mask decides the mode of new files. Fixing it at 022 lets the unkeyed case expect 0644
    // whatever mask the test was started with.
    const mode_t oldMask = ::umask(022);
    struct Case {
        const char* name;
        bool keyed;
        bool exists;          // a database file with mode 0644 is already there
        unsigned folderMode;  // mode of its folder before the open
        unsigned fileAfter;
        unsigned folderAfter;
    };
    const Case cases[] = {
        {"keyed, created", true, false, 0755, 0600, 0700},
        {"keyed, older world-readable file", true, true, 0755, 0600, 0700},
        {"keyed, shared sticky folder left alone", true, false, 01777, 0600, 01777},
        {"unkeyed holds no key and keeps its mode", false, false, 0755, 0644, 0755},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, f1 to f4, because the open may change the folder's
        // mode.
        const std::string folder = path("f") + std::to_string(++n);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        // mkdir applies the mask, which would strip the write bits for group and others from
        // 01777; chmod sets the mode exactly.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::string file = folder + "/db";
        const std::string key = c.keyed ? Key('k') : "";
        // Creating the keyed file already narrows both modes, so they are widened again
        // afterwards. The open under test then meets an older, world-readable file.
        if (c.exists) {
            CSQLite3Conn first;
            ASSERT_TRUE(first.Open(file, true, key));
            ASSERT_TRUE(first.Execute("CREATE TABLE t(v INTEGER)"));
            first.Close();
            ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        }
        CSQLite3Conn db;
        ASSERT_TRUE(db.Open(file, true, key));
        // The case with an existing file already has this table.
        ASSERT_TRUE(db.Execute("CREATE TABLE IF NOT EXISTS t(v INTEGER)"));
        ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(1)"));
        EXPECT_EQ(ModeOf(file), c.fileAfter);
        EXPECT_EQ(ModeOf(folder), c.folderAfter);
    }
    ::umask(oldMask);
}

TEST_F(OstrelTest, PlainOpenIgnoresTheStaticKey)
{
    const std::string file = path("plain");
    CSQLite3Conn::SetStaticKey(Key('a'));
    {
        CSQLite3Conn db;
        ASSERT_TRUE(db.OpenPlain(file, true));
        ASSERT_TRUE(db.Execute("CREATE TABLE t(v INTEGER)"));
    }
    // A plain file reads as SQLite without any key; the static key fails on it.
    EXPECT_EQ(ErrorCodeOf([&] { CSQLite3Conn().Open(file, false, ""); }), 26);
    CSQLite3Conn::SetStaticKey("");
    CSQLite3Conn db;
    // With the static key gone the file opens without any key, so OpenPlain wrote it unencrypted
    // although a static key was set.
    EXPECT_TRUE(db.Open(file, false, ""));
}

TEST_F(OstrelTest, BlobsAndWideIntegersRoundTrip)
{
    CSQLite3Conn db;
    ASSERT_TRUE(db.OpenPlain(path("values"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(b BLOB, i INTEGER)"));
    // The explicit length 5 matters: built from the literal alone, the string would end at the
    // first zero byte and be empty.
    const std::string bytes("\0\x01\xff\0z", 5);
    // About 4.2e14, too wide for 32 bits, so a narrowing on the way in or out would show.
    const long long wide = 0x7fffffffffffLL * 3;
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?, ?)", {CSQLite3Value::Blob(bytes), wide}));
    CSQLite3Recordset rs;
    // typeof and length are worked out by SQLite itself: they show that the value was stored as a
    // blob with its zero bytes, not as text.
    ASSERT_TRUE(db.Execute("SELECT b, typeof(b), i, length(b) FROM t", {}, rs));
    EXPECT_EQ(rs.GetBlob(0), bytes);
    EXPECT_EQ(rs.GetString(1), "blob");
    EXPECT_EQ(rs.GetInt64(2), wide);
    EXPECT_EQ(rs.GetInt(3), 5);
}

TEST_F(OstrelTest, BoundStatementsAreKeptAndStayUsableAfterErrors)
{
    CSQLite3Conn db;
    ASSERT_TRUE(db.OpenPlain(path("cache"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(v INTEGER UNIQUE)"));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?)", {i}));
    }
    // Fifty runs of one text share one kept statement. The CREATE TABLE, which binds nothing, is
    // not counted.
    EXPECT_EQ(db.cachedStatementsForTesting(), 1u);
    // A failing run (duplicate) and one with the wrong number of values leave
    // the kept statement reset: the next run works and binds fresh values.
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("INSERT INTO t VALUES(?)", {3}); }) & 0xff, 19);
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("INSERT INTO t VALUES(?)", CSQLite3Params{1, 2}); }), 25);
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?)", {100}));
    CSQLite3Recordset rs;
    ASSERT_TRUE(db.Execute("SELECT count(*), max(v) FROM t WHERE v >= ?", {0}, rs));
    // The values 0 to 49 plus 100; neither the duplicate 3 nor the run with two values added a
    // row.
    EXPECT_EQ(rs.GetInt(0), 51);
    EXPECT_EQ(rs.GetInt(1), 100);
    // A statement kept while a transaction rolls back does not hold it open.
    ASSERT_TRUE(db.Begin());
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?)", {200}));
    ASSERT_TRUE(db.Rollback());
    EXPECT_TRUE(db.IsAutoCommit());
    ASSERT_TRUE(db.Execute("SELECT count(*) FROM t WHERE v >= ?", {0}, rs));
    // Still 51, because the 200 was rolled back.
    EXPECT_EQ(rs.GetInt(0), 51);
    // Two statements with bound values are refused, kept or not.
    EXPECT_EQ(ErrorCodeOf([&] { db.Execute("SELECT ?; SELECT 1", {1}); }), 21);
    db.Close();
    EXPECT_EQ(db.cachedStatementsForTesting(), 0u);
}

// Rows handed over one at a time, in order, each recordset holding that row
// alone; a visitor that stops (or throws) leaves the kept statement usable.
TEST_F(OstrelTest, RowsAreVisitedOneAtATimeAndTheVisitCanStop)
{
    CSQLite3Conn db;
    ASSERT_TRUE(db.OpenPlain(path("each"), true));
    ASSERT_TRUE(db.Execute("CREATE TABLE t(v INTEGER, s TEXT)"));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(db.Execute("INSERT INTO t VALUES(?, ?)", { i, "row " + std::to_string(i) }));
    }
    const std::string sql = "SELECT v, s FROM t WHERE v >= ? ORDER BY v DESC";
    const struct {
        const char* what;
        int from;
        int stopAfter; // rows the visitor takes before it stops; -1 never
        bool throws;
        // The v values the visitor must have seen, in the query's descending order: from 6 upwards
        // the rows 0 to 9 give 9, 8, 7, 6.
        std::vector<int> seen;
    } cases[] = {
        { "every row", 6, -1, false, { 9, 8, 7, 6 } },
        { "no row", 10, -1, false, {} },
        { "stopped after two", 0, 2, false, { 9, 8 } },
        { "the visitor throws", 0, 1, true, { 9 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> seen;
        const auto visit = [&](const CSQLite3Recordset& row) {
            EXPECT_EQ(row.GetRowCount(), 1u);
            EXPECT_EQ(row.GetColumnCount(), 2);
            seen.push_back(row.GetInt(0));
            EXPECT_EQ(row.GetString(1), "row " + std::to_string(row.GetInt(0)));
            if (c.throws) {
                throw std::runtime_error("visitor failed");
            }
            // The row is added before the count is tested, so the row on which the visitor stops
            // is in the list too: with stopAfter 2 it returns true after 9 and false after 8.
            return c.stopAfter < 0 || static_cast<int>(seen.size()) < c.stopAfter;
        };
        if (c.throws) {
            // The visitor's own exception must come out with its type, not turned into a database
            // error.
            EXPECT_THROW(db.ExecuteEach(sql, { c.from }, visit), std::runtime_error);
        } else {
            // A visit that is stopped early or finds no row still counts as success.
            EXPECT_TRUE(db.ExecuteEach(sql, { c.from }, visit));
        }
        EXPECT_EQ(seen, c.seen);
        // The statement was reset: the same text runs again from its start.
        CSQLite3Recordset all;
        ASSERT_TRUE(db.Execute(sql, { 0 }, all));
        EXPECT_EQ(all.GetRowCount(), 10u);
        EXPECT_EQ(all.GetInt(0), 9);
    }
    // A database error in the query is thrown as from Execute.
    EXPECT_EQ(ErrorCodeOf([&] {
        db.ExecuteEach("SELECT nothing FROM t WHERE v = ?", { 1 }, [](const CSQLite3Recordset&) { return true; });
    }),
        1);
    EXPECT_TRUE(db.IsAutoCommit());
}
