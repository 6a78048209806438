#pragma once

#include <cstdint>
#include <ctime>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Ostrel {

// A database error: the SQLite result code and its message. Every call of
// the wrapper that meets a database error throws it.
class CSQlite3Error : public std::exception {
public:
    CSQlite3Error(int code, std::string message) : m_code(code), m_message(std::move(message)) {}
    int GetErrorCode() const { return m_code; }
    const std::string& GetErrorMessage() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_code;
    std::string m_message;
};

// One value bound to a "?" of a statement, or read from a result column.
class CSQLite3Value {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    CSQLite3Value() = default;
    CSQLite3Value(int v) : m_type(Type::Integer), m_int(v) {}
    CSQLite3Value(long long v) : m_type(Type::Integer), m_int(v) {}
    CSQLite3Value(long v) : m_type(Type::Integer), m_int(v) {}
    CSQLite3Value(unsigned v) : m_type(Type::Integer), m_int(v) {}
    CSQLite3Value(unsigned long v) : m_type(Type::Integer), m_int(static_cast<long long>(v)) {}
    CSQLite3Value(bool v) : m_type(Type::Integer), m_int(v ? 1 : 0) {}
    CSQLite3Value(double v) : m_type(Type::Real), m_real(v) {}
    CSQLite3Value(const char* v) : m_type(v ? Type::Text : Type::Null), m_text(v ? v : "") {}
    CSQLite3Value(std::string v) : m_type(Type::Text), m_text(std::move(v)) {}
    // Raw bytes bound (and read back) as a blob; they may hold NUL bytes.
    static CSQLite3Value Blob(std::string bytes);

    Type type() const { return m_type; }
    long long asInt64() const;
    double asDouble() const;
    std::string asText() const;

private:
    Type m_type = Type::Null;
    long long m_int = 0;
    double m_real = 0;
    std::string m_text;
};

using CSQLite3Params = std::vector<CSQLite3Value>;

// The rows of one query, read in full when the query runs; positioned on
// the first row, or at its end when there is none. Columns by position.
class CSQLite3Recordset {
public:
    bool IsEOF() const { return m_row >= m_rows.size(); }
    bool Next();
    std::size_t GetRowCount() const { return m_rows.size(); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    std::string GetColumnName(int column) const;

    // Out-of-range columns and NULL give 0 or an empty text.
    int GetInt(int column) const;
    long long GetInt64(int column) const;
    double GetDouble(int column) const;
    std::string GetString(int column) const;
    // The bytes of a blob (or text) column.
    std::string GetBlob(int column) const;
    // A column of local date-time text "YYYY-MM-DD HH:MM:SS" (the form the
    // tables store) or of integer seconds since 1970; -1 when unreadable.
    std::time_t GetDateTime(int column) const;

    void Clear();

private:
    friend class CSQLite3Conn;
    const CSQLite3Value* cell(int column) const;

    std::vector<std::string> m_columns;
    std::vector<std::vector<CSQLite3Value>> m_rows;
    std::size_t m_row = 0;
};

// A connection to one SQLite or SQLCipher database file.
//
// Values from outside go in as bound parameters ("?" in the SQL text with a
// CSQLite3Params list), never printed into the text. Every database error
// throws CSQlite3Error; false means only that the connection is not open.
// The handle is opened in serialized mode, so one connection may be shared
// by several threads.
class CSQLite3Conn {
public:
    CSQLite3Conn() = default;
    virtual ~CSQLite3Conn();
    CSQLite3Conn(const CSQLite3Conn&) = delete;
    CSQLite3Conn& operator=(const CSQLite3Conn&) = delete;

    // The process-wide key of databases opened without their own key. The
    // key is never logged.
    static void SetStaticKey(const std::string& key);
    static std::string GetStaticKey();

    // Opens the file at a UTF-8 path, creating it when `create` is set. A
    // non-empty `key` enciphers the file with that key; an empty one uses the
    // static key, and no key at all when that is empty. A wrong key throws.
    bool Open(const std::string& utf8Path, bool create, const std::string& key);
    // Opens a plain file: no key, and the static key is not used either.
    bool OpenPlain(const std::string& utf8Path, bool create);
    bool IsOpen() const { return m_db != nullptr; }
    bool Close();

    // Runs every statement of the text.
    bool Execute(const std::string& sql);
    // Runs one query and reads its rows into `recordset`.
    bool Execute(const std::string& sql, CSQLite3Recordset& recordset);
    // One statement with bound values.
    bool Execute(const std::string& sql, const CSQLite3Params& params);
    bool Execute(const std::string& sql, const CSQLite3Params& params, CSQLite3Recordset& recordset);
    // One query with bound values whose rows are handed to `row` one at a
    // time, each as a recordset holding that row alone, as they are stepped:
    // a large result is never held whole. `row` returning false stops the
    // query. `row` must not run statements on this connection.
    using RowVisitor = std::function<bool(const CSQLite3Recordset& row)>;
    bool ExecuteEach(const std::string& sql, const CSQLite3Params& params, const RowVisitor& row);

    bool Begin();
    bool Commit();
    bool Rollback();
    // True while no transaction is open.
    bool IsAutoCommit() const;

    sqlite3* GetHandle() const { return m_db; }

    // Statements run with bound values are prepared once per SQL text and
    // kept until Close; the number kept now.
    std::size_t cachedStatementsForTesting() const;

private:
    bool open(const std::string& utf8Path, bool create, const std::string& effectiveKey);
    bool run(const std::string& sql, const CSQLite3Params* params, CSQLite3Recordset* recordset);
    bool runCached(const std::string& sql, const CSQLite3Params& params, CSQLite3Recordset* recordset,
        const RowVisitor* each = nullptr);
    void bind(sqlite3_stmt* stmt, const CSQLite3Params& params) const;
    void step(sqlite3_stmt* stmt, CSQLite3Recordset* recordset, const RowVisitor* each = nullptr) const;
    void clearCache();
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db = nullptr;
    mutable std::mutex m_cacheMutex; // guards m_cache and the use of its statements
    std::map<std::string, sqlite3_stmt*> m_cache;
};

// The key text handed to the cipher for a key: a Base64 text of 32 bytes
// (the form of the static key) becomes the raw key "x'<64 hex digits>'", so
// no pass-phrase derivation runs; any other text is a pass phrase.
std::string CipherKeyText(const std::string& key);

} // namespace Ostrel
