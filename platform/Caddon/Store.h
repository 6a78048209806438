#pragma once

// The service's store: "ServiceData.db" in its component folder, plain
// SQLite through Ostrel (no key), WAL, foreign keys on, the schema version in
// PRAGMA user_version with its migrations run when the store opens. Every
// write runs on the one writer thread, in order, each in its own
// transaction; reads run on the caller's thread on a connection of its own.
// Values are always bound.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel {
class CSQLite3Conn;
} // namespace Ostrel

namespace caddon {

// Test-build hooks of the store (the test control sets them); both run on
// the store's own threads and may block to hold the store at that point.
struct StoreHooks {
    // Before the migrations of Open run (on the opening thread).
    std::function<void()> beforeMigration;
    // On the writer thread, after a write's work succeeded and before its
    // commit, with the transaction's name.
    std::function<void(const std::string& name)> beforeCommit;
};

struct StoreOptions {
    std::string path;  // UTF-8 path of ServiceData.db
    // (disk name, folder) pairs seeded into storage_roots on first open.
    std::vector<std::pair<std::string, std::string>> storageRoots;
};

// Why the last Open failed.
struct StoreOpenFailure {
    // The file is damaged (SQLite's own check found faults, or it is no
    // database at all): it is left as found and must not be served from.
    bool damaged = false;
    bool diskFull = false; // SQLite said the disk or the database is full
    std::string reason;    // SQLite's words, empty while Open did not fail
};

class CStore {
public:
    CStore();
    ~CStore(); // Close()
    // Checks an existing file with SQLite's quick check before anything is
    // written into it, then opens it, runs the migrations and seeds the
    // permission items, the system configuration row and the storage roots.
    // False (logged, and LastOpenFailure says why) when the file is damaged,
    // cannot be opened or a migration fails. A damaged file and its -wal and
    // -shm are left exactly as they were found.
    bool Open(const StoreOptions& options);
    StoreOpenFailure LastOpenFailure() const;
    // Ends the writer thread after the queued writes and closes every
    // connection. A second call does nothing.
    void Close();
    bool IsOpen() const;
    // The file of the last Open.
    std::string FilePath() const;

    // Runs `work` on the writer thread inside one transaction named `name`
    // (the name is for logs and for the test control's pause); waits for it.
    // True once committed; false when `work` returned false or threw (the
    // transaction is rolled back).
    bool Write(const std::string& name, const std::function<bool(Ostrel::CSQLite3Conn&)>& work);
    // Runs `read` on a read connection of the calling thread.
    bool Read(const std::function<bool(Ostrel::CSQLite3Conn&)>& read) const;
    // Raised after every write has run (committed or not), before Write
    // returns: what was read while it stayed the same is still what the
    // store holds. Taken before a read, it tags the read's copy.
    std::uint64_t WriteGeneration() const;
    // The damage (SQLite's words) that a read or write of the calling thread
    // met since the last call, cleared by the call; empty when none did. A
    // request that met one answers it instead of what it read.
    static std::string TakeDamageMet();

    // The schema version the migrations reach.
    static int SchemaVersion();

    // The hooks of every store of the process; empty hooks remove them.
    static void SetHooksForTesting(StoreHooks hooks);
    // A named point outside the store (a file written beside it) that the
    // `beforeCommit` hook may hold as it holds a transaction of that name.
    static void HoldPointForTesting(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace caddon
