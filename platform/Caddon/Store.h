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

class CStore {
public:
    CStore();
    ~CStore(); // Close()
    // Opens the file, runs the migrations and seeds the permission items,
    // the system configuration row and the storage roots. False (logged)
    // when the file cannot be opened or a migration fails.
    bool Open(const StoreOptions& options);
    // Ends the writer thread after the queued writes and closes every
    // connection. A second call does nothing.
    void Close();
    bool IsOpen() const;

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
