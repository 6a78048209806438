#pragma once

#include <string>

#include "platform/Ostrel/SQLite3Conn.h"

namespace clientframework {

// The process's one connection to the client database "ClientFramework" in
// the user-data component folder, opened with the wrapper's static key.
// Every database error ends the program with the fatal log
// "data base error, error code: %d, error message: %s".
// Values from outside go in as bound parameters ("?").
class CLocalDatabase final : public Ostrel::CSQLite3Conn {
public:
    // Opens the connection on first use (under a lock) and keeps it until
    // the process ends.
    static CLocalDatabase& getInstance();

    bool execute(const std::string& sql);
    bool execute(const std::string& sql, const Ostrel::CSQLite3Params& params);
    // Fills `recordset` (positioned on its first row, or at its end).
    bool query(const std::string& sql, Ostrel::CSQLite3Recordset& recordset);
    bool query(const std::string& sql, const Ostrel::CSQLite3Params& params, Ostrel::CSQLite3Recordset& recordset);

    // Begin and Commit of the wrapper under the same error rule.
    bool guardedBegin() { return guarded([this] { return Begin(); }); }
    bool guardedCommit() { return guarded([this] { return Commit(); }); }

    // Runs `change` inside one transaction, or inside the caller's when one
    // is open already, so a delete-then-insert rewrite is never half done.
    template <typename F>
    void inTransaction(F&& change)
    {
        const bool own = IsAutoCommit();
        if (own) {
            guarded([this] { return Begin(); });
        }
        change();
        if (own) {
            guarded([this] { return Commit(); });
        }
    }

    CLocalDatabase(const CLocalDatabase&) = delete;
    CLocalDatabase& operator=(const CLocalDatabase&) = delete;

private:
    CLocalDatabase();
    // Runs a wrapper call; a database error ends the program.
    template <typename F>
    bool guarded(F&& call)
    {
        try {
            return call();
        } catch (const Ostrel::CSQlite3Error& e) {
            fatalDatabaseError(e);
        }
    }
    [[noreturn]] static void fatalDatabaseError(const Ostrel::CSQlite3Error& e);
};

// printf-style formatting into a caller buffer of 1000 bytes (at most 999
// characters and the NUL). The number of characters written, or -1 when
// formatting fails or the text does not fit (the buffer then holds "").
int FormatToBuffer(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace clientframework
