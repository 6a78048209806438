/*
 * Exercises a SQLite-backed store, its password credentials and its user repository against real
 * files in a temporary folder. The fixture lends a test a fresh path and a cheap derivation count,
 * and the test opens its own store there with Open before it writes. Changes go through Write as
 * named work that commits or leaves no trace, and results are mostly read back through the store's
 * read connection, so a passing check also shows that the commit is visible there. The threaded
 * tests use promises, atomics and joins to fix the order of events they rely on.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <set>
#include <thread>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Base/Encrypt.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "platform/SimSite/Clock.h"

using namespace caddon;
using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Recordset;

namespace {

class StoreTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no database file carries over from one
    // test to the next.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The count is shared by the whole process and one test changes it, so it is set again
        // here. Ten rounds keep derivations quick, and the credential test expects exactly this
        // number in a new credential.
        SetCredentialIterationsForTesting(10);
        m_options.path = m_dir.filePath("ServiceData.db").toStdString();
        // The seed is checked against this one entry: a disk named D: and a single row in
        // storage_roots.
        m_options.storageRoots = {{"D:", m_dir.path().toStdString()}};
    }
    void TearDown() override
    {
        // The hooks belong to the class and not to one store. Left in place they would run in the
        // next test's store and touch locals of a test that has already ended.
        CStore::SetHooksForTesting({});
        simsite::Clock::set({});
    }

    // One value of a query on the read connection.
    static std::string Scalar(const CStore& store, const std::string& sql)
    {
        // Stays as it is when Read does not run the work, as on a closed store, so a comparison
        // with an expected number fails visibly. Values come back as text, which is why callers
        // compare with strings such as "1".
        std::string value = "<failed>";
        store.Read([&](CSQLite3Conn& db) {
            CSQLite3Recordset rs;
            db.Execute(sql, rs);
            value = rs.GetString(0);
            return true;
        });
        return value;
    }

    std::string FileBytes() const
    {
        // The journal is read as well because in WAL mode a committed page can sit there before it
        // reaches the main file. A file that cannot be opened adds no bytes.
        std::string all;
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(m_options.path + suffix, std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }

    // Removes the folder with the databases in it when the fixture is destroyed, which is after
    // the stores local to the test body are gone.
    QTemporaryDir m_dir;
    StoreOptions m_options;
};

// The Base64 text of a digest, not the password itself. This is the form in which the credential
// and user calls take a password here.
const std::string kDigest = Base::Encrypt::Sha256AndBase64("Secret#1", 100);

} // namespace

TEST_F(StoreTest, EmptyFileIsMigratedAndSeededOnceAcrossReopens)
{
    // The expected row count comes from the seed list itself, so adding a permission there does
    // not break this test.
    const std::size_t items = protocol::contract::PermissionSeed().size();
    for (int round = 0; round < 2; ++round) {
        // Declared inside the loop so that the first round's store is destroyed before the second
        // round opens the same file.
        CStore store;
        ASSERT_TRUE(store.Open(m_options)) << round;
        EXPECT_EQ(Scalar(store, "PRAGMA user_version"), std::to_string(CStore::SchemaVersion()));
        EXPECT_EQ(Scalar(store, "PRAGMA journal_mode"), "wal");
        // SQLite keeps this setting per connection and not in the file, so it has to be checked
        // again after each open.
        EXPECT_EQ(Scalar(store, "PRAGMA foreign_keys"), "1");
        EXPECT_EQ(Scalar(store, "SELECT count(*) FROM permission_items"), std::to_string(items));
        EXPECT_EQ(Scalar(store, "SELECT code FROM permission_items WHERE func = 4"), "268968960");
        EXPECT_EQ(Scalar(store, "SELECT count(*) FROM system_config"), "1");
        EXPECT_EQ(Scalar(store, "SELECT disk_name FROM system_config"), "D:");
        EXPECT_EQ(Scalar(store, "SELECT count(*) FROM storage_roots"), "1");
        // Only the first round writes. In the second round the language can be 1 only if opening
        // the file again did not seed over the stored row.
        if (round == 0) {
            ASSERT_TRUE(store.Write("mark", [](CSQLite3Conn& db) {
                return db.Execute("UPDATE system_config SET language = 1");
            }));
        }
        // What was written before the reopen is still there.
        EXPECT_EQ(Scalar(store, "SELECT language FROM system_config"), "1");
    }
}

// A new store names the site's RS-485 bus as the serial port; a store made
// before, seeded with "COM1", keeps it when it is opened again.
TEST_F(StoreTest, SerialPortIsSeededOnceAndAStoredOneStays)
{
    {
        // The inner block ends this store's life before the next one opens the same path.
        CStore store;
        ASSERT_TRUE(store.Open(m_options));
        EXPECT_EQ(Scalar(store, "SELECT com_port FROM system_config"), "/dev/ttyUSB0");
        // The row as the earlier seed made it.
        ASSERT_TRUE(store.Write("older seed", [](CSQLite3Conn& db) {
            return db.Execute("UPDATE system_config SET com_port = 'COM1'");
        }));
    }
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    EXPECT_EQ(Scalar(store, "SELECT com_port FROM system_config"), "COM1");
    // One row shows that the second open did not add a freshly seeded row next to the old one.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM system_config"), "1");
}

// The store holds user names, password derivations and the operation logs:
// its file and journals are its owner's alone, in a folder of its owner's,
// also where an older install left them readable by everyone.
TEST_F(StoreTest, FileJournalsAndFolderAreOwnerOnly)
{
    // With this mask mkdir gives exactly 0755 and a file created with 0666 becomes 0644. A
    // stricter mask inherited from the shell could yield private files without the store doing
    // anything for it.
    const mode_t oldMask = ::umask(022);
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        // A missing file gives 0, which can never equal 0600, so an absent journal fails the check
        // too. The mask drops the file type bits and keeps the permissions.
        return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
    };
    const struct {
        const char* what;
        bool existed; // a store with 0644 files in a 0755 folder was left before
    } cases[] = {
        {"new store", false},
        {"store left readable by everyone", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = m_dir.filePath("component" + QString::number(++n)).toStdString();
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        StoreOptions options = m_options;
        options.path = folder + "/ServiceData.db";
        // An older run's reader still holds the journals open.
        CSQLite3Conn reader;
        if (c.existed) {
            CSQLite3Conn writer;
            ASSERT_TRUE(writer.OpenPlain(options.path, true));
            ASSERT_TRUE(writer.Execute("PRAGMA journal_mode = WAL; CREATE TABLE t(v INTEGER); INSERT INTO t VALUES(1)"));
            ASSERT_TRUE(reader.OpenPlain(options.path, false));
            // Opening alone does not touch the journals; this first read makes the connection
            // attach to them.
            ASSERT_TRUE(reader.Execute("SELECT count(*) FROM t"));
            // SQLite removes the journals when the last connection closes. The reader is still
            // attached, so both stay on disk for the chmod calls below.
            writer.Close();
            for (const char* suffix : {"", "-wal", "-shm"})
                ASSERT_EQ(::chmod((options.path + suffix).c_str(), 0644), 0) << suffix;
            ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        }
        CStore store;
        ASSERT_TRUE(store.Open(options));
        // A committed write makes sure the main file and both journals exist while the store is
        // open, so the modes below are those of files in use.
        ASSERT_TRUE(store.Write("mark", [](CSQLite3Conn& db) { return db.Execute("UPDATE system_config SET language = 1"); }));
        EXPECT_EQ(Scalar(store, "SELECT language FROM system_config"), "1");
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(options.path + suffix), 0600u) << suffix;
        EXPECT_EQ(modeOf(folder), 0700u);
    }
    ::umask(oldMask);
}

TEST_F(StoreTest, UnusableFilesFailToOpenWithoutCrashing)
{
    {
        // A schema from a newer service is left alone.
        CSQLite3Conn db;
        // The block closes this connection before the store tries the same file.
        ASSERT_TRUE(db.OpenPlain(m_options.path, true));
        ASSERT_TRUE(db.Execute("PRAGMA user_version = 99"));
    }
    CStore store;
    EXPECT_FALSE(store.Open(m_options));
    EXPECT_FALSE(store.IsOpen());
    // The work itself would return true, so the false can only come from the store refusing to run
    // it.
    EXPECT_FALSE(store.Write("x", [](CSQLite3Conn&) { return true; }));
    EXPECT_FALSE(store.Read([](CSQLite3Conn&) { return true; }));

    const std::string garbage = m_dir.filePath("garbage.db").toStdString();
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // Open looks at them.
    std::ofstream(garbage) << std::string(4096, 'x');
    StoreOptions options = m_options;
    // Three different causes: content that is no database, a folder in place of a file, and a
    // parent folder that does not exist. The same store object is used throughout, so one failed
    // Open must not upset the next.
    for (const std::string& path : {garbage, m_dir.path().toStdString(), m_dir.filePath("no/folder/x.db").toStdString()}) {
        options.path = path;
        EXPECT_FALSE(store.Open(options)) << path;
    }
}

TEST_F(StoreTest, WritesRunInOrderFromManyThreads)
{
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    ASSERT_TRUE(store.Write("schema", [](CSQLite3Conn& db) {
        return db.Execute("CREATE TABLE seq(writer INTEGER, n INTEGER)");
    }));
    constexpr int kThreads = 8;
    constexpr int kWrites = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable is captured by value because it changes while the threads run. The
        // store is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&store, t] {
            for (int n = 0; n < kWrites; ++n) {
                // Each write sees the last one of its own thread committed.
                EXPECT_TRUE(store.Write("append", [&](CSQLite3Conn& db) {
                    CSQLite3Recordset rs;
                    db.Execute("SELECT count(*) FROM seq WHERE writer = ?", {t}, rs);
                    // Before write n the thread has committed rows 0 to n - 1. For n = 5 these are
                    // five rows, so the count equals n whatever the other threads do.
                    EXPECT_EQ(rs.GetInt(0), n);
                    return db.Execute("INSERT INTO seq VALUES(?, ?)", {t, n});
                }));
                // and a read on this thread sees it at once.
                EXPECT_EQ(Scalar(store, "SELECT max(n) FROM seq WHERE writer = " + std::to_string(t)),
                          std::to_string(n));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // Eight threads with 40 writes each give 320 rows; a lost or doubled write would change the
    // sum.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM seq"), std::to_string(kThreads * kWrites));
    // Within a writer the rows went in in order.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM seq a JOIN seq b ON a.writer = b.writer AND a.rowid < b.rowid "
                            "AND a.n > b.n"),
              "0");
}

TEST_F(StoreTest, FailedWritesLeaveNothingBehind)
{
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    ASSERT_TRUE(store.Write("schema", [](CSQLite3Conn& db) { return db.Execute("CREATE TABLE t(v INTEGER)"); }));
    const std::function<bool(CSQLite3Conn&)> failures[] = {
        [](CSQLite3Conn& db) { return db.Execute("INSERT INTO t VALUES(1)") && false; },
        [](CSQLite3Conn& db) -> bool {
            db.Execute("INSERT INTO t VALUES(2)");
            // The exception must not leave Write: the caller is to see a plain false, and the row
            // inserted before it must be gone.
            throw std::runtime_error("work failed");
        },
        [](CSQLite3Conn& db) {
            db.Execute("INSERT INTO t VALUES(3)");
            // A permission entry of a user that does not exist.
            return db.Execute("INSERT INTO user_permissions VALUES('no-such-user', '1024')");
        },
        [](CSQLite3Conn& db) {
            // The disk is full: the file may not grow.
            CSQLite3Recordset rs;
            db.Execute("PRAGMA page_count", rs);
            // The limit is set to the present size. The small row may still fit into an existing
            // page, but the blob of 1,000,000 bytes needs at least 15 new ones even at SQLite's
            // largest page size of 65536.
            db.Execute("PRAGMA max_page_count = " + rs.GetString(0));
            db.Execute("INSERT INTO t VALUES(4)");
            return db.Execute("INSERT INTO t SELECT zeroblob(1000000)");
        },
    };
    for (const auto& work : failures) {
        EXPECT_FALSE(store.Write("failing", work));
    }
    // Work that calls Write again on its own store must get a refusal and not wait for itself. The
    // outer work passes the inner result on, so the outer write fails as well.
    EXPECT_FALSE(store.Write("nested", [&](CSQLite3Conn&) {
        return store.Write("inner", [](CSQLite3Conn&) { return true; });
    }));
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM t"), "0");
    // The writer goes on once the file may grow again.
    EXPECT_TRUE(store.Write("good", [](CSQLite3Conn& db) {
        // The page limit belongs to the connection and is not undone by the rollback, so it must
        // be raised on the same connection before the blob can fit.
        db.Execute("PRAGMA max_page_count = 1073741823");
        return db.Execute("INSERT INTO t SELECT zeroblob(100000)");
    }));
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM t"), "1");
}

TEST_F(StoreTest, HooksHoldTheMigrationAndPauseANamedCommit)
{
    std::promise<void> releaseMigration;
    // A shared future can be copied, which the hook needs because std::function copies what it
    // holds.
    std::shared_future<void> migrationReleased = releaseMigration.get_future().share();
    std::promise<void> releaseCommit;
    std::shared_future<void> commitReleased = releaseCommit.get_future().share();
    std::atomic<bool> paused{false};
    StoreHooks hooks;
    hooks.beforeMigration = [migrationReleased] { migrationReleased.wait(); };
    hooks.beforeCommit = [&, commitReleased](const std::string& name) {
        // The hook is called for other commits too, so only the named one waits. The write called
        // "other" would otherwise block this thread before it could release anything.
        if (name == "paused") {
            paused = true;
            commitReleased.wait();
        }
    };
    CStore::SetHooksForTesting(hooks);

    CStore store;
    auto opened = std::async(std::launch::async, [&] { return store.Open(m_options); });
    // A timeout means Open is still held in the hook. The store must not count as open until its
    // migration is through.
    EXPECT_EQ(opened.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    EXPECT_FALSE(store.IsOpen());
    releaseMigration.set_value();
    ASSERT_TRUE(opened.get());

    ASSERT_TRUE(store.Write("other", [](CSQLite3Conn& db) { return db.Execute("CREATE TABLE t(v INTEGER)"); }));
    // Write returns only after the commit, so it runs on a second thread while this one does the
    // reading.
    auto written = std::async(std::launch::async, [&] {
        return store.Write("paused", [](CSQLite3Conn& db) { return db.Execute("INSERT INTO t VALUES(1)"); });
    });
    // Once the flag is set the insert has run and its commit is on hold. A count taken earlier
    // would be 0 without proving anything.
    while (!paused) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Readers go on meanwhile and see the state before the transaction.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM t"), "0");
    releaseCommit.set_value();
    EXPECT_TRUE(written.get());
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM t"), "1");
}

TEST_F(StoreTest, CredentialsAreSaltedDerivationsOfTheDigest)
{
    Credential a;
    Credential b;
    ASSERT_TRUE(MakeCredential(kDigest, a));
    ASSERT_TRUE(MakeCredential(kDigest, b));
    EXPECT_EQ(a.salt.size(), 16u);
    EXPECT_EQ(a.hash.size(), 32u);
    EXPECT_EQ(a.iterations, 10);
    // Both credentials come from the same digest, so the fresh salt is what makes the two hashes
    // differ.
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.hash, b.hash);
    EXPECT_TRUE(VerifyCredential(kDigest, a));
    EXPECT_TRUE(VerifyCredential(kDigest, b));

    struct Case {
        const char* what;
        std::string digest;
        Credential stored;
    };
    Credential shortHash = a;
    shortHash.hash.pop_back();
    Credential otherCount = a;
    // The hash was derived with 10 rounds. Deriving with 11 gives another value, so the stored
    // count takes part in the check.
    otherCount.iterations = 11;
    Credential noCount = a;
    noCount.iterations = 0;
    const Case refused[] = {
        {"other digest", Base::Encrypt::Sha256AndBase64("Secret#2", 100), a},
        {"empty digest", "", a},
        {"cut hash", kDigest, shortHash},
        {"other count", kDigest, otherCount},
        {"no count", kDigest, noCount},
        {"empty row", kDigest, Credential()},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(VerifyCredential(c.digest, c.stored)) << c.what;
    }
    // The count is stored per row: a credential made under another setting
    // still verifies.
    SetCredentialIterationsForTesting(20);
    EXPECT_TRUE(VerifyCredential(kDigest, a));
    EXPECT_EQ(CredentialIterations(), 20);
    // Zero is not used as a count but brings back the default, as the next check shows.
    SetCredentialIterationsForTesting(0);
    EXPECT_EQ(CredentialIterations(), 200000);
}

TEST_F(StoreTest, RacingRegistrationsGiveOneSuperUser)
{
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    CUserRepository users(store);
    EXPECT_FALSE(users.AnyUser());
    constexpr int kRacers = 6;
    std::vector<std::future<CUserRepository::RegisterResult>> results;
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    for (int i = 0; i < kRacers; ++i) {
        results.push_back(std::async(std::launch::async, [&, i, start] {
            // All racers wait at one gate, so the registrations overlap and do not simply follow
            // the order in which the threads started.
            start.wait();
            std::string guid;
            return users.RegisterSuperUser("admin" + std::to_string(i), kDigest, guid);
        }));
    }
    go.set_value();
    int ok = 0;
    for (auto& r : results) {
        const auto result = r.get();
        ok += result == CUserRepository::RegisterResult::Ok;
        // Losing the race is an ordinary outcome with a result of its own; only one call may
        // report Ok and none may report a failure of the store.
        EXPECT_NE(result, CUserRepository::RegisterResult::Error);
    }
    EXPECT_EQ(ok, 1);
    const auto all = users.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(users.AnyUser());
    EXPECT_EQ(all[0].type, 1);
    // Compared as sets because the order in which the entries come back does not matter.
    std::set<std::string> expected;
    for (const auto& item : protocol::contract::PermissionSeed()) {
        expected.insert(item.codeText());
    }
    const auto entries = users.Entries(all[0].guid);
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), expected);
    EXPECT_TRUE(VerifyCredential(kDigest, all[0].credential));

    // Neither the digest nor its bytes are anywhere in the files.
    std::string raw;
    // The digest could be stored as text or as decoded bytes, so both forms are searched for.
    ASSERT_TRUE(Base::Encrypt::Base64Decode(raw, kDigest));
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes.find(kDigest), std::string::npos);
    EXPECT_EQ(bytes.find(raw), std::string::npos);
}

TEST_F(StoreTest, FifthFailureInARowLocksForTenMinutes)
{
    using Failure = CUserRepository::FailureResult;
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    CUserRepository users(store);
    std::string guid;
    ASSERT_EQ(users.RegisterSuperUser("root", kDigest, guid), CUserRepository::RegisterResult::Ok);
    // Times are passed in as plain seconds, so ten minutes go by without waiting.
    const std::int64_t now = 1700000000;
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(users.RecordFailure(guid, now + i), Failure::Counted);
        EXPECT_EQ(users.FindByGuid(guid)->failedLogins, i);
    }
    // A success in between starts the count again.
    EXPECT_TRUE(users.AcceptLogin(guid, now + 5));
    EXPECT_EQ(users.FindByGuid(guid)->failedLogins, 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(users.RecordFailure(guid, now + i), Failure::Counted);
    }
    // Four failures since the success plus this one make five. The lock ends at now + 610, and the
    // counter is already back at 0 when it begins.
    EXPECT_EQ(users.RecordFailure(guid, now + 10), Failure::Locked);
    const auto row = users.FindByName("root");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lockedUntil, now + 10 + 600);
    EXPECT_EQ(row->failedLogins, 0);

    // While locked, a failure is not counted again and a right password
    // neither gets in nor lifts the lock; both are judged against the row
    // as the store holds it, not as a caller read it before.
    EXPECT_EQ(users.RecordFailure(guid, now + 11), Failure::AlreadyLocked);
    // One second before the end the lock still holds. At now + 610, the stored end itself, it no
    // longer does, so the end is not part of the locked time.
    EXPECT_FALSE(users.AcceptLogin(guid, now + 609));
    EXPECT_EQ(users.FindByGuid(guid)->lockedUntil, now + 10 + 600);
    EXPECT_EQ(users.FindByGuid(guid)->failedLogins, 0);
    // Once the lock ran out, the count starts from nothing.
    EXPECT_EQ(users.RecordFailure(guid, now + 610), Failure::Counted);
    EXPECT_TRUE(users.AcceptLogin(guid, now + 611));
    // A successful login also clears the expired end time and does not leave it in the row.
    EXPECT_EQ(users.FindByGuid(guid)->lockedUntil, 0);

    EXPECT_EQ(users.RecordFailure("no-such-guid", now), Failure::Error);
    EXPECT_FALSE(users.AcceptLogin("no-such-guid", now));
    EXPECT_FALSE(users.FindByName("nobody"));
}

TEST_F(StoreTest, UserChangesAreAllOrNothing)
{
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    CUserRepository users(store);
    std::string root;
    ASSERT_EQ(users.RegisterSuperUser("root", kDigest, root), CUserRepository::RegisterResult::Ok);
    using R = CUserRepository::ChangeResult;
    std::string a;
    std::string b;
    ASSERT_EQ(users.AddUser("alice", 2, kDigest, {"268968960"}, a), R::Ok);
    ASSERT_EQ(users.AddUser("bob", 3, kDigest, {}, b), R::Ok);
    std::string unused;
    EXPECT_EQ(users.AddUser("alice", 3, kDigest, {}, unused), R::NameTaken);
    EXPECT_EQ(users.AddUser("carol", 7, kDigest, {}, unused), R::Error); // the type check of the table

    CUserRepository::Change rename;
    rename.name = "bob";
    // The grant travels with a name that is already taken, so the unchanged entries below show
    // that a refused rename takes the rest of the change with it.
    rename.grant = {"1024"};
    EXPECT_EQ(users.ModifyUser(a, rename), R::NameTaken);
    EXPECT_EQ(users.Entries(a), std::vector<std::string>{"268968960"}); // nothing of it applied
    // The same object is used again and still carries the grant of 1024. With the old code
    // revoked, exactly that one entry remains.
    rename.name = "alicia";
    rename.revoke = {"268968960"};
    EXPECT_EQ(users.ModifyUser(a, rename), R::Ok);
    EXPECT_EQ(users.FindByGuid(a)->name, "alicia");
    EXPECT_EQ(users.Entries(a), std::vector<std::string>{"1024"});
    EXPECT_EQ(users.ModifyUser("gone", rename), R::NotFound);

    CUserRepository::Change password;
    // Only the digest is set in this change, so the name and the entries have nothing to apply.
    password.digest = Base::Encrypt::Sha256AndBase64("Other#2", 100);
    ASSERT_EQ(users.ModifyUser(b, password), R::Ok);
    EXPECT_TRUE(VerifyCredential(*password.digest, users.FindByGuid(b)->credential));

    // One unknown id refuses the whole list: alicia stays, and root, alicia and bob still make
    // three.
    EXPECT_EQ(users.DeleteUsers({a, "gone"}), R::NotFound);
    EXPECT_EQ(users.All().size(), 3u);
    EXPECT_EQ(users.DeleteUsers({a, b}), R::Ok);
    EXPECT_EQ(users.All().size(), 1u);
    // Deleting a user must also remove the entries granted to that user, here the 1024 of alicia.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM user_permissions WHERE user_guid <> '" + root + "'"), "0");
}

TEST_F(StoreTest, CloseWhileWritingKeepsEveryAcknowledgedWrite)
{
    CStore store;
    ASSERT_TRUE(store.Open(m_options));
    ASSERT_TRUE(store.Write("schema", [](CSQLite3Conn& db) { return db.Execute("CREATE TABLE t(v INTEGER)"); }));
    std::atomic<int> acknowledged{0};
    std::atomic<bool> refused{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&] {
            while (!refused) {
                if (store.Write("add", [](CSQLite3Conn& db) { return db.Execute("INSERT INTO t VALUES(1)"); })) {
                    // Counted only after Write has returned true, so the number covers exactly the
                    // writes the store has confirmed.
                    ++acknowledged;
                } else {
                    refused = true; // closed: every later write is refused too
                }
            }
        });
    }
    // Waits until the writers are well under way, so that Close meets them in the middle of their
    // work.
    while (acknowledged < 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    store.Close();
    // The threads must be finished before the store opens again. One still looping could write
    // into the reopened store and spoil the count.
    for (auto& w : writers) {
        w.join();
    }
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.Write("late", [](CSQLite3Conn&) { return true; }));
    ASSERT_TRUE(store.Open(m_options));
    // Equality checks both directions: a confirmed write that was lost makes the table smaller,
    // and a refused one that was committed all the same makes it larger.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM t"), std::to_string(acknowledged.load()));
}
