// Wraps one SQLite or SQLCipher handle. Opening sets the key and reads the schema once to prove
// it; after that, SQL text runs either statement by statement or, when values are bound, through a
// cache of prepared statements. Both ways end in step, which copies the column values into a
// recordset, so results outlive their statement. Database errors leave as exceptions, and Close
// finalizes the cached statements before it gives up the handle. The macro has to precede the
// sqlite3 header, which declares sqlite3_key only when it is defined.
#define SQLITE_HAS_CODEC 1
#include "platform/Ostrel/SQLite3Conn.h"

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlcipher/sqlite3.h>

#include "platform/Base/Encrypt.h"
#include "platform/Base/TimeUtil.h"

namespace Ostrel {
namespace {

std::mutex g_keyMutex; // guards g_staticKey
std::string g_staticKey;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// A keyed database holds key material: its file is 0600 and its folder 0700.
// SQLite gives a new file 0644 and its journals the mode of the file, so a
// new file is made 0600 before SQLite opens it and an older one is narrowed.
// A folder is narrowed only when it is ours and not a shared sticky folder
// such as /tmp.
bool IsFilePath(const std::string& path)
{
    return !path.empty() && path != ":memory:" && path.find('/') != std::string::npos;
}

// O_EXCL makes this fail on a file that exists, so an older database is left as it is here. The
// failure is not reported, because the SQLite open that follows gives its own error if the path is
// unusable.
void CreatePrivateFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
}

void KeepPrivate(const std::string& path)
{
    ::chmod(path.c_str(), 0600);
    // "/data/a.db" gives "/data"; "/a.db" gives an empty text, which keeps the root folder out of
    // the narrowing below.
    const std::string folder = path.substr(0, path.find_last_of('/'));
    struct stat st;
    if (!folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        !(st.st_mode & S_ISVTX) && (st.st_mode & 0777) != 0700) {
        ::chmod(folder.c_str(), 0700);
    }
}

// Tells whether nothing runnable is left in a text. Null counts as blank and so do semicolons, so
// the rest of "SELECT 1; ;" is blank; a trailing SQL comment is not.
bool IsBlank(const char* p)
{
    for (; p && *p; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';') {
            return false;
        }
    }
    return true;
}

} // namespace

CSQLite3Value CSQLite3Value::Blob(std::string bytes)
{
    // The string constructor marks the value as Text. Both kinds keep their bytes in m_text, so
    // changing the type is enough.
    CSQLite3Value v(std::move(bytes));
    v.m_type = Type::Blob;
    return v;
}

// A real is cut towards zero (2.9 gives 2) and a text is read up to its first non-digit ("12ab"
// gives 12, "ab" gives 0). Null and blob give 0.
long long CSQLite3Value::asInt64() const
{
    switch (m_type) {
    case Type::Integer:
        return m_int;
    case Type::Real:
        return static_cast<long long>(m_real);
    case Type::Text:
        return std::atoll(m_text.c_str());
    default:
        return 0;
    }
}

double CSQLite3Value::asDouble() const
{
    switch (m_type) {
    case Type::Integer:
        return static_cast<double>(m_int);
    case Type::Real:
        return m_real;
    case Type::Text:
        return std::atof(m_text.c_str());
    default:
        return 0;
    }
}

// A real is printed with six decimals, so 0.5 becomes "0.500000" and very small values become
// zeros. Text and blob bytes come back unchanged, NUL bytes included.
std::string CSQLite3Value::asText() const
{
    switch (m_type) {
    case Type::Integer:
        return std::to_string(m_int);
    case Type::Real:
        return std::to_string(m_real);
    case Type::Text:
    case Type::Blob:
        return m_text;
    default:
        return {};
    }
}

bool CSQLite3Recordset::Next()
{
    // The position stops at the row count, so further calls at the end keep returning false.
    if (m_row < m_rows.size()) {
        ++m_row;
    }
    return !IsEOF();
}

std::string CSQLite3Recordset::GetColumnName(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[column] : std::string();
}

// The common gate of the typed getters: null at the end of the rows or for a column outside the
// current row. The pointer leads into m_rows and is good only until the rows are cleared or
// replaced.
const CSQLite3Value* CSQLite3Recordset::cell(int column) const
{
    if (IsEOF() || column < 0 || static_cast<std::size_t>(column) >= m_rows[m_row].size()) {
        return nullptr;
    }
    return &m_rows[m_row][column];
}

int CSQLite3Recordset::GetInt(int column) const
{
    const CSQLite3Value* v = cell(column);
    // A value beyond the range of int does not survive this cast; GetInt64 returns it whole.
    return v ? static_cast<int>(v->asInt64()) : 0;
}

long long CSQLite3Recordset::GetInt64(int column) const
{
    const CSQLite3Value* v = cell(column);
    return v ? v->asInt64() : 0;
}

double CSQLite3Recordset::GetDouble(int column) const
{
    const CSQLite3Value* v = cell(column);
    return v ? v->asDouble() : 0;
}

std::string CSQLite3Recordset::GetString(int column) const
{
    const CSQLite3Value* v = cell(column);
    return v ? v->asText() : std::string();
}

std::string CSQLite3Recordset::GetBlob(int column) const
{
    // Text and blob share their storage, so the text getter returns blob bytes unaltered.
    return GetString(column);
}

std::time_t CSQLite3Recordset::GetDateTime(int column) const
{
    const CSQLite3Value* v = cell(column);
    if (!v || v->type() == CSQLite3Value::Type::Null) {
        return -1;
    }
    if (v->type() != CSQLite3Value::Type::Text) {
        // Integer and real columns are taken as seconds directly, without any parsing.
        return static_cast<std::time_t>(v->asInt64());
    }
    const std::string text = v->asText();
    // A column of text affinity keeps stored seconds as a digit text.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        return static_cast<std::time_t>(std::atoll(text.c_str()));
    }
    return Base::TimeUtil::StrDatetime2TimeT(text);
}

void CSQLite3Recordset::Clear()
{
    m_columns.clear();
    m_rows.clear();
    m_row = 0;
}

// Both tests must hold for the raw form: the text decodes as Base64 and yields exactly 32 bytes.
// The result is then 67 characters, 64 digits plus x and two quotes, with a byte 0x3F written as
// "3F". A Base64 text of 16 bytes, for example, is returned unchanged as a pass phrase.
std::string CipherKeyText(const std::string& key)
{
    std::string raw;
    if (Base::Encrypt::Base64Decode(raw, key) && raw.size() == 32) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "x'";
        for (unsigned char c : raw) {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text + "'";
    }
    return key;
}

CSQLite3Conn::~CSQLite3Conn()
{
    Close();
}

void CSQLite3Conn::SetStaticKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    g_staticKey = key;
}

std::string CSQLite3Conn::GetStaticKey()
{
    std::lock_guard<std::mutex> lock(g_keyMutex);
    return g_staticKey;
}

// With a handle, the message is that of its latest failed call, so this must run before anything
// else uses the handle and before Close. The exception holds its own copy of the text and outlives
// the handle.
void CSQLite3Conn::fail(int code) const
{
    const char* message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    throw CSQlite3Error(code, message ? message : "unknown error");
}

bool CSQLite3Conn::Open(const std::string& utf8Path, bool create, const std::string& key)
{
    // The static key is fetched at this moment; changing it later does not affect a connection
    // that is already open.
    return open(utf8Path, create, key.empty() ? GetStaticKey() : key);
}

bool CSQLite3Conn::OpenPlain(const std::string& utf8Path, bool create)
{
    // The empty key goes straight to open, past the static key, and with it the steps that narrow
    // file permissions are skipped too.
    return open(utf8Path, create, std::string());
}

bool CSQLite3Conn::open(const std::string& utf8Path, bool create, const std::string& effectiveKey)
{
    // The former handle and its cached statements go first, so after a failed open the object is
    // closed rather than still on the old database.
    Close();
    const bool keyedFile = !effectiveKey.empty() && IsFilePath(utf8Path);
    if (keyedFile && create) {
        CreatePrivateFile(utf8Path);
    }
    // FULLMUTEX selects serialized mode, which lets threads share the handle. Without the CREATE
    // flag a missing file is an error.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(utf8Path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The message is read from it
        // first, and then it is closed, which does nothing for null.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw CSQlite3Error(rc, message + " [" + utf8Path + "]");
    }
    m_db = db;
    if (keyedFile) {
        KeepPrivate(utf8Path);
    }
    if (!effectiveKey.empty()) {
        const std::string text = CipherKeyText(effectiveKey);
        // The key has to be set before the first statement touches the file; the length is passed
        // because the text is given as plain bytes.
        const int keyRc = sqlite3_key(m_db, text.data(), static_cast<int>(text.size()));
        if (keyRc != SQLITE_OK) {
            // fail still needs the handle for its message, so Close waits for the handler, and the
            // same exception then goes on to the caller.
            try {
                fail(keyRc);
            } catch (...) {
                Close();
                throw;
            }
        }
    }
    // The key is only checked when the file is first read: read now, so a
    // wrong key or a damaged file is reported by Open.
    try {
        run("SELECT count(*) FROM sqlite_master", nullptr, nullptr);
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

// Has to run before the handle is closed: sqlite3_close_v2 keeps a connection alive internally for
// as long as it has unfinalized statements.
void CSQLite3Conn::clearCache()
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    for (auto& entry : m_cache) {
        sqlite3_finalize(entry.second);
    }
    m_cache.clear();
}

std::size_t CSQLite3Conn::cachedStatementsForTesting() const
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    return m_cache.size();
}

// True only when a handle was open; a second call finds none and returns false, so the destructor
// may follow an explicit Close.
bool CSQLite3Conn::Close()
{
    clearCache();
    if (!m_db) {
        return false;
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    return true;
}

void CSQLite3Conn::bind(sqlite3_stmt* stmt, const CSQLite3Params& params) const
{
    // Checked up front because SQLite treats a parameter left unbound as NULL, so a short list
    // would run without an error.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        throw CSQlite3Error(SQLITE_RANGE, "wrong number of bound values");
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        const CSQLite3Value& v = params[i];
        // SQLite counts parameters from 1, the vector from 0: params[0] goes to the first "?".
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        switch (v.type()) {
        case CSQLite3Value::Type::Null:
            rc = sqlite3_bind_null(stmt, index);
            break;
        case CSQLite3Value::Type::Integer:
            rc = sqlite3_bind_int64(stmt, index, v.asInt64());
            break;
        case CSQLite3Value::Type::Real:
            rc = sqlite3_bind_double(stmt, index, v.asDouble());
            break;
        case CSQLite3Value::Type::Text: {
            const std::string text = v.asText();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the local
            // text is gone before the statement is stepped.
            rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case CSQLite3Value::Type::Blob: {
            const std::string bytes = v.asText();
            rc = sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            fail(rc);
        }
    }
}

// Steps a bound statement to its end in one of three ways: without a recordset rows are discarded,
// with one they are collected, and with a visitor each row replaces the one before and is handed
// over.
void CSQLite3Conn::step(sqlite3_stmt* stmt, CSQLite3Recordset* recordset, const RowVisitor* each) const
{
    const int columns = sqlite3_column_count(stmt);
    // Names are taken only while the recordset has none. When a text holds several queries, rows
    // of all of them are appended, under the names of the first.
    if (recordset && recordset->m_columns.empty() && columns > 0) {
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(stmt, c);
            recordset->m_columns.emplace_back(name ? name : "");
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!recordset) {
            continue;
        }
        std::vector<CSQLite3Value> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_BLOB: {
                // SQLite returns a null pointer for a blob of no bytes, so it is replaced by an
                // empty text. The bytes are copied because the pointer lasts only until the next
                // step.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                const int size = sqlite3_column_bytes(stmt, c);
                row.push_back(CSQLite3Value::Blob(std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(size) : 0)));
                break;
            }
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                const int size = sqlite3_column_bytes(stmt, c);
                row.emplace_back(std::string(text ? text : "", text ? static_cast<std::size_t>(size) : 0));
                break;
            }
            }
        }
        if (each) {
            // The recordset holds the current row only.
            recordset->m_rows.clear();
            recordset->m_rows.push_back(std::move(row));
            recordset->m_row = 0;
            // Leaving here abandons the statement midway; the reset in runCached ends it.
            if (!(*each)(*recordset)) {
                return;
            }
            continue;
        }
        recordset->m_rows.push_back(std::move(row));
    }
    // The loop ends on any code other than a row, and only SQLITE_DONE means that the statement
    // completed.
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
}

bool CSQLite3Conn::runCached(
    const std::string& sql, const CSQLite3Params& params, CSQLite3Recordset* recordset, const RowVisitor* each)
{
    // Held through binding and stepping, because a cached statement has a single set of bindings
    // and one position. The mutex is not recursive, so a visitor that ran bound SQL on this
    // connection would block on it.
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    sqlite3_stmt* stmt = nullptr;
    const auto found = m_cache.find(sql);
    if (found != m_cache.end()) {
        stmt = found->second;
    } else {
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            fail(rc);
        }
        // A text of comments alone prepares to null, and "DELETE FROM a; DELETE FROM b" leaves a
        // tail. Both are refused before they reach the cache, since values could be bound to one
        // statement only.
        if (!stmt || !IsBlank(tail)) {
            sqlite3_finalize(stmt);
            throw CSQlite3Error(SQLITE_MISUSE, "bound values need a single statement");
        }
        // From here the cache owns the statement, so a failure in bind or step does not finalize
        // it; the next run with the same text uses it again.
        m_cache.emplace(sql, stmt);
    }
    // A kept statement is always left reset with no values bound, whether
    // this run succeeds or throws.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{stmt};
    bind(stmt, params);
    step(stmt, recordset, each);
    return true;
}

bool CSQLite3Conn::run(const std::string& sql, const CSQLite3Params* params, CSQLite3Recordset* recordset)
{
    if (!m_db) {
        return false;
    }
    if (recordset) {
        recordset->Clear();
    }
    // The pointer decides, not the number of values: an empty list also takes the cached path and
    // is held to a single statement.
    if (params) {
        runCached(sql, *params, recordset);
        if (recordset) {
            recordset->m_row = 0;
        }
        return true;
    }
    // Each statement is prepared only after the one before has run, so "CREATE TABLE t(a); INSERT
    // INTO t VALUES(1)" works. If a later one fails, the earlier ones stay done unless a
    // transaction encloses them.
    const char* next = sql.c_str();
    while (next && !IsBlank(next)) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, next, -1, &raw, &tail);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
        std::unique_ptr<sqlite3_stmt, StatementDeleter> stmt(raw);
        next = tail;
        if (!stmt) {
            continue; // a comment or an empty statement
        }
        step(stmt.get(), recordset);
    }
    if (recordset) {
        recordset->m_row = 0;
    }
    return true;
}

bool CSQLite3Conn::Execute(const std::string& sql)
{
    return run(sql, nullptr, nullptr);
}

bool CSQLite3Conn::Execute(const std::string& sql, CSQLite3Recordset& recordset)
{
    return run(sql, nullptr, &recordset);
}

bool CSQLite3Conn::Execute(const std::string& sql, const CSQLite3Params& params)
{
    return run(sql, &params, nullptr);
}

bool CSQLite3Conn::Execute(const std::string& sql, const CSQLite3Params& params, CSQLite3Recordset& recordset)
{
    return run(sql, &params, &recordset);
}

bool CSQLite3Conn::ExecuteEach(const std::string& sql, const CSQLite3Params& params, const RowVisitor& row)
{
    // runCached relies on an open handle, so the check that run makes for the other calls is
    // repeated here.
    if (!m_db) {
        return false;
    }
    CSQLite3Recordset current;
    // The result is true as well when the visitor stopped the query early; only the visitor knows
    // that it did.
    return runCached(sql, params, &current, &row);
}

bool CSQLite3Conn::Begin()
{
    // SQLite does not nest transactions: a second BEGIN while one is open throws, while false
    // means that there is no connection.
    return run("BEGIN TRANSACTION", nullptr, nullptr);
}

bool CSQLite3Conn::Commit()
{
    return run("COMMIT TRANSACTION", nullptr, nullptr);
}

bool CSQLite3Conn::Rollback()
{
    return run("ROLLBACK TRANSACTION", nullptr, nullptr);
}

bool CSQLite3Conn::IsAutoCommit() const
{
    // A closed connection has no transaction and therefore counts as auto-commit.
    return !m_db || sqlite3_get_autocommit(m_db) != 0;
}

} // namespace Ostrel
