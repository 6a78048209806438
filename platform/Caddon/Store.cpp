#include "platform/Caddon/Store.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include <easylogging++.h>

#include <dirent.h>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace caddon {
namespace {

// The store holds user names, password derivations with their salts and the
// operation logs: the file and its journals are 0600 and its folder 0700.
// SQLite gives a new file 0644 and its journals the mode of the file, so a
// new file is made 0600 before SQLite opens it, and an older one (with any
// journals it left) is narrowed. A folder is narrowed only when it is ours
// and not a shared sticky folder such as /tmp.
void NarrowFile(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600) {
        ::chmod(path.c_str(), 0600);
    }
}

void KeepStorePrivate(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (path.empty() || slash == std::string::npos) {
        return;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return; // not a database file: SQLite refuses it
    }
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        !(st.st_mode & S_ISVTX) && (st.st_mode & 0777) != 0700) {
        ::chmod(folder.c_str(), 0700);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        NarrowFile(path + suffix);
    }
}

// SQLite's codes of a damaged file: a page or record that makes no sense,
// or a header that is no database header.
bool IsDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The damage the reads and writes of this thread met, for TakeDamageMet.
thread_local std::string t_damageMet;

void NoteIfDamage(int code, const std::string& message)
{
    if (IsDamageCode(code) && t_damageMet.empty()) {
        t_damageMet = message;
    }
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// "file:" URI of a path with its query; every byte outside the unreserved
// ones is escaped, so "?", "#" and "%" in a folder name stay in the path.
std::string FileUri(const std::string& path, const char* query)
{
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?" + query;
}

enum class Health { Sound, Damaged, Unknown };

struct CheckResult {
    Health health = Health::Unknown;
    int code = SQLITE_OK;
    std::string reason;
};

// The problems SQLite's quick check reported, as one line: the first few
// and how many more there were.
std::string ProblemsText(const std::vector<std::string>& rows)
{
    std::vector<std::string> problems;
    for (const std::string& row : rows) {
        std::size_t start = 0;
        while (start <= row.size()) {
            const std::size_t end = std::min(row.find('\n', start), row.size());
            const std::string line = row.substr(start, end - start);
            if (!line.empty() && line.rfind("*** in database", 0) != 0) {
                problems.push_back(line);
            }
            start = end + 1;
        }
    }
    constexpr std::size_t kShown = 3;
    std::string text;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        text += (i ? "; " : "") + problems[i];
    }
    if (problems.size() > kShown) {
        text += " (and " + std::to_string(problems.size() - kShown) + " more)";
    }
    return text.empty() ? std::string("the quick check failed") : text;
}

// SQLite's quick check over a connection.
CheckResult QuickCheck(sqlite3* db)
{
    CheckResult result;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::vector<std::string> rows;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    if (rc != SQLITE_DONE) {
        result.code = sqlite3_extended_errcode(db);
        result.reason = sqlite3_errmsg(db);
        result.health = IsDamageCode(rc) ? Health::Damaged : Health::Unknown;
    } else if (rows.size() == 1 && rows.front() == "ok") {
        result.health = Health::Sound;
    } else {
        result.health = Health::Damaged;
        result.reason = ProblemsText(rows);
    }
    sqlite3_finalize(stmt);
    return result;
}

// The quick check on a read-only connection opened by `uri`.
CheckResult QuickCheckReadOnly(const std::string& uri)
{
    sqlite3* db = nullptr;
    CheckResult result;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        result.code = rc;
        result.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        result.health = IsDamageCode(rc) ? Health::Damaged : Health::Unknown;
    } else {
        result = QuickCheck(db);
    }
    sqlite3_close_v2(db);
    return result;
}

// The quick check of a file with a write-ahead log whose index (-shm) is
// missing or needs rebuilding: a read-only connection would rebuild it in
// place. The file and its log are reached through hard links in a private
// folder beside them (a symbolic link would be followed to the real name),
// where SQLite builds its index instead; the links go again afterwards and
// with them any that a check ended in the middle left.
CheckResult QuickCheckThroughLinks(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string stem = ".store-check-";
    const auto removeFolder = [](const std::string& dir) {
        for (const char* name : {"/store.db", "/store.db-wal", "/store.db-shm", "/store.db-journal"}) {
            ::unlink((dir + name).c_str());
        }
        ::rmdir(dir.c_str());
    };
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> left;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) == 0) {
                left.push_back(folder + entry->d_name);
            }
        }
        ::closedir(dir);
        for (const std::string& dirPath : left) {
            removeFolder(dirPath);
        }
    }
    std::string pattern = folder + stem + "XXXXXX";
    if (!::mkdtemp(&pattern[0])) {
        return {};
    }
    const std::string link = pattern + "/store.db";
    CheckResult result;
    if (::link(path.c_str(), link.c_str()) == 0 && ::link((path + "-wal").c_str(), (link + "-wal").c_str()) == 0) {
        result = QuickCheckReadOnly(FileUri(link, "mode=ro"));
    }
    removeFolder(pattern);
    return result;
}

// The quick check of an existing store file without writing into it or its
// -wal and -shm: without a log the file alone is read (immutable: no locks,
// no log made); with a log and its index, both are read as they are; with
// a log whose index is missing or stale, through links (above). Unknown
// when no such check could run (a rollback journal left by a crash, a
// folder in the file's place): the caller opens and checks then.
CheckResult CheckWithoutWriting(const std::string& path)
{
    const bool log = FileExists(path + "-wal");
    if (FileExists(path + "-journal")) {
        return {};
    }
    if (!log) {
        return QuickCheckReadOnly(FileUri(path, "immutable=1"));
    }
    if (FileExists(path + "-shm")) {
        const CheckResult inPlace = QuickCheckReadOnly(FileUri(path, "mode=ro&readonly_shm=1"));
        if (inPlace.health != Health::Unknown) {
            return inPlace;
        }
    }
    return QuickCheckThroughLinks(path);
}

// The migrations, one per schema version: entry i brings the schema from
// version i to version i + 1. A released entry never changes; a change to
// the schema is a new entry.
const char* const kMigrations[] = {
    // 1: users, permissions, the system configuration and the storage roots.
    R"sql(
CREATE TABLE users(
    guid TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL UNIQUE,
    type INTEGER NOT NULL CHECK (type IN (1, 2, 3)),
    pwd_salt BLOB NOT NULL,
    pwd_hash BLOB NOT NULL,
    pwd_iter INTEGER NOT NULL CHECK (pwd_iter > 0),
    failed_logins INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE permission_items(
    code TEXT PRIMARY KEY NOT NULL,
    describe TEXT NOT NULL,
    module INTEGER NOT NULL,
    func INTEGER NOT NULL,
    resource_kind INTEGER NOT NULL,
    ordinal INTEGER NOT NULL,
    UNIQUE (module, func)
);
CREATE TABLE user_permissions(
    user_guid TEXT NOT NULL REFERENCES users(guid) ON DELETE CASCADE,
    entry TEXT NOT NULL,
    PRIMARY KEY (user_guid, entry)
);
CREATE TABLE system_config(
    id INTEGER PRIMARY KEY CHECK (id = 1),
    log_retention INTEGER NOT NULL,
    temp_save INTEGER NOT NULL,
    temp_save_interval INTEGER NOT NULL,
    pyrometer_save_interval INTEGER NOT NULL,
    network_perfor INTEGER NOT NULL,
    alarm_pic_save INTEGER NOT NULL,
    disk_name TEXT NOT NULL,
    temp_unit INTEGER NOT NULL,
    com_port TEXT NOT NULL,
    baud_rate INTEGER NOT NULL,
    byte_size INTEGER NOT NULL,
    stop_bits INTEGER NOT NULL,
    parity INTEGER NOT NULL,
    decoder_type INTEGER NOT NULL,
    crc_reply_mode INTEGER NOT NULL,
    language INTEGER NOT NULL
);
CREATE TABLE storage_roots(
    disk_name TEXT PRIMARY KEY NOT NULL,
    path TEXT NOT NULL
);
)sql",
    // 2: devices with their channels and alarm outputs, groups and their
    // elements, the stored channel pictures. A channel belongs to at most one
    // group (elements.resource_guid UNIQUE).
    R"sql(
CREATE TABLE devices(
    guid TEXT PRIMARY KEY NOT NULL,
    alias TEXT NOT NULL,
    add_mode INTEGER NOT NULL CHECK (add_mode IN (0, 1, 2)),
    address TEXT,
    port INTEGER,
    username TEXT NOT NULL DEFAULT '',
    password_enc TEXT NOT NULL DEFAULT '',
    password_iv BLOB,
    serial_no TEXT NOT NULL DEFAULT '',
    category INTEGER NOT NULL DEFAULT 0,
    device_type INTEGER NOT NULL DEFAULT 0,
    device_class INTEGER NOT NULL DEFAULT 0,
    device_type_ex INTEGER NOT NULL DEFAULT 0,
    com_port TEXT,
    com_dev_addr INTEGER,
    com_conn_param TEXT NOT NULL DEFAULT '',
    support INTEGER NOT NULL DEFAULT 0,
    support1 INTEGER NOT NULL DEFAULT 0,
    support2 INTEGER NOT NULL DEFAULT 0,
    support4 INTEGER NOT NULL DEFAULT 0,
    software_version TEXT NOT NULL DEFAULT '',
    encrypt_level INTEGER NOT NULL DEFAULT 0,
    real_time_thermal_type INTEGER NOT NULL DEFAULT 0,
    auto_guard INTEGER NOT NULL DEFAULT 0,
    guard INTEGER NOT NULL DEFAULT 0,
    sequence INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT 0,
    UNIQUE (address, port),
    UNIQUE (com_port, com_dev_addr)
);
CREATE TABLE channels(
    guid TEXT PRIMARY KEY NOT NULL,
    device_guid TEXT NOT NULL REFERENCES devices(guid) ON DELETE CASCADE,
    no INTEGER NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL DEFAULT 0,
    enable INTEGER NOT NULL DEFAULT 1,
    enable_picture INTEGER NOT NULL DEFAULT 0,
    enable_add_info INTEGER NOT NULL DEFAULT 0,
    support INTEGER NOT NULL DEFAULT 0,
    support1 INTEGER NOT NULL DEFAULT 0,
    support2 INTEGER NOT NULL DEFAULT 0,
    support4 INTEGER NOT NULL DEFAULT 0,
    multi_stream_proto INTEGER NOT NULL DEFAULT 0,
    UNIQUE (device_guid, no)
);
CREATE TABLE alarm_outputs(
    guid TEXT PRIMARY KEY NOT NULL,
    device_guid TEXT NOT NULL REFERENCES devices(guid) ON DELETE CASCADE,
    id INTEGER NOT NULL,
    name TEXT NOT NULL,
    state INTEGER NOT NULL DEFAULT 0,
    UNIQUE (device_guid, id)
);
CREATE TABLE groups(
    guid TEXT PRIMARY KEY NOT NULL,
    name TEXT NOT NULL,
    sequence INTEGER NOT NULL DEFAULT 0,
    element_type INTEGER NOT NULL DEFAULT 0,
    by_device INTEGER NOT NULL DEFAULT 0,
    device_guid TEXT REFERENCES devices(guid) ON DELETE SET NULL
);
CREATE TABLE elements(
    guid TEXT PRIMARY KEY NOT NULL,
    group_guid TEXT NOT NULL REFERENCES groups(guid) ON DELETE CASCADE,
    name TEXT NOT NULL,
    type INTEGER NOT NULL DEFAULT 0,
    sequence INTEGER NOT NULL DEFAULT 0,
    resource_guid TEXT NOT NULL UNIQUE,
    resource_no INTEGER NOT NULL DEFAULT 0,
    resource_subtype INTEGER NOT NULL DEFAULT 0,
    device_guid TEXT REFERENCES devices(guid) ON DELETE CASCADE,
    ext_info TEXT NOT NULL DEFAULT '',
    enable INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX elements_by_group ON elements(group_guid, sequence);
CREATE INDEX elements_by_device ON elements(device_guid);
CREATE TABLE channel_pictures(
    channel_guid TEXT PRIMARY KEY NOT NULL REFERENCES channels(guid) ON DELETE CASCADE,
    storage_key TEXT NOT NULL UNIQUE,
    captured_at INTEGER NOT NULL,
    size INTEGER NOT NULL DEFAULT 0
);
)sql",
    // 3: alarms and their pictures, the operation log, the stored temperatures.
    // Alarms and logs outlive the devices they name, so they hold names and
    // GUIDs as they were, not references. Temperatures are thousandths of a
    // degree; times are UTC (seconds, or milliseconds where named _ms).
    R"sql(
CREATE TABLE alarms(
    guid TEXT PRIMARY KEY NOT NULL,
    event_type INTEGER NOT NULL,
    alarm_state INTEGER NOT NULL DEFAULT 1,
    occur_time INTEGER NOT NULL,
    receive_time INTEGER NOT NULL,
    detail TEXT NOT NULL DEFAULT '',
    object_guid TEXT NOT NULL DEFAULT '',
    object_type INTEGER NOT NULL DEFAULT 0,
    object_name TEXT NOT NULL DEFAULT '',
    device_guid TEXT NOT NULL DEFAULT '',
    device_category INTEGER NOT NULL DEFAULT 0,
    device_name TEXT NOT NULL DEFAULT '',
    channel_guid TEXT NOT NULL DEFAULT '',
    preset_no INTEGER NOT NULL DEFAULT 0,
    rule_id INTEGER NOT NULL DEFAULT 0,
    rule_id2 INTEGER NOT NULL DEFAULT 0,
    temp_alarm_type INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX alarms_by_time ON alarms(occur_time);
CREATE INDEX alarms_by_object ON alarms(object_guid, occur_time);
CREATE TABLE alarm_pictures(
    guid TEXT PRIMARY KEY NOT NULL,
    alarm_guid TEXT NOT NULL REFERENCES alarms(guid) ON DELETE CASCADE,
    storage_key TEXT UNIQUE,
    picture_id TEXT NOT NULL DEFAULT '',
    disk_name TEXT NOT NULL DEFAULT '',
    code TEXT NOT NULL DEFAULT '0-0',
    size INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX alarm_pictures_by_alarm ON alarm_pictures(alarm_guid);
CREATE TABLE op_logs(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time INTEGER NOT NULL,
    main_type INTEGER NOT NULL DEFAULT 0,
    log_type INTEGER NOT NULL DEFAULT 0,
    user_name TEXT NOT NULL DEFAULT '',
    user_guid TEXT NOT NULL DEFAULT '',
    device_name TEXT NOT NULL DEFAULT '',
    device_category INTEGER NOT NULL DEFAULT 0,
    group_name TEXT NOT NULL DEFAULT '',
    element_name TEXT NOT NULL DEFAULT '',
    element_type INTEGER NOT NULL DEFAULT 0,
    element_guid TEXT NOT NULL DEFAULT '',
    detail TEXT NOT NULL DEFAULT '',
    video_file_guid TEXT NOT NULL DEFAULT '',
    picture_file_guid TEXT NOT NULL DEFAULT ''
);
CREATE INDEX op_logs_by_time ON op_logs(time);
CREATE TABLE temp_raw(
    channel_guid TEXT NOT NULL,
    preset_no INTEGER NOT NULL,
    rule_name TEXT NOT NULL,
    ts_ms INTEGER NOT NULL,
    max INTEGER NOT NULL,
    min INTEGER NOT NULL,
    avg INTEGER NOT NULL,
    point INTEGER NOT NULL
);
CREATE INDEX temp_raw_by_rule ON temp_raw(channel_guid, rule_name, ts_ms);
CREATE INDEX temp_raw_by_time ON temp_raw(ts_ms);
CREATE TABLE temp_agg(
    channel_guid TEXT NOT NULL,
    rule_name TEXT NOT NULL,
    kind INTEGER NOT NULL CHECK (kind BETWEEN 0 AND 5),
    bucket_start INTEGER NOT NULL,
    max INTEGER NOT NULL,
    min INTEGER NOT NULL,
    sum INTEGER NOT NULL,
    n INTEGER NOT NULL,
    point_sum INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (channel_guid, rule_name, kind, bucket_start)
);
CREATE INDEX temp_agg_by_time ON temp_agg(kind, bucket_start);
)sql",
    // 4: the count of a log search filtered by sub type and user name reads
    // this index alone instead of every row.
    R"sql(
CREATE INDEX op_logs_by_type_user ON op_logs(log_type, user_name, main_type);
)sql",
    // 5: the engine now raises alarms only for armed devices; the devices
    // added before alarmed whatever their arming, so they keep alarming.
    R"sql(
UPDATE devices SET auto_guard = 1, guard = 1;
)sql",
    // 6: a temperature alarm keeps its rule's statistics of the second it
    // was raised on, so that the history around it shows the alarm's value
    // (the saved samples are an interval apart). NULL for older alarms and
    // for alarms without a rule.
    R"sql(
ALTER TABLE alarms ADD COLUMN rule_name TEXT NOT NULL DEFAULT '';
ALTER TABLE alarms ADD COLUMN sample_ms INTEGER;
ALTER TABLE alarms ADD COLUMN sample_max INTEGER;
ALTER TABLE alarms ADD COLUMN sample_min INTEGER;
ALTER TABLE alarms ADD COLUMN sample_avg INTEGER;
ALTER TABLE alarms ADD COLUMN sample_point INTEGER;
CREATE INDEX alarms_by_rule_sample ON alarms(channel_guid, rule_name, sample_ms);
)sql",
};

constexpr int kSchemaVersion = static_cast<int>(sizeof(kMigrations) / sizeof(kMigrations[0]));
// A writer waiting on a reader (or the other way round) retries this long.
constexpr int kBusyTimeoutMs = 5000;

std::mutex g_hooksMutex; // guards g_hooks
StoreHooks g_hooks;

StoreHooks CurrentHooks()
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    return g_hooks;
}

void Configure(Ostrel::CSQLite3Conn& db)
{
    db.Execute("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs));
    db.Execute("PRAGMA foreign_keys = ON");
}

int UserVersion(Ostrel::CSQLite3Conn& db)
{
    Ostrel::CSQLite3Recordset rs;
    db.Execute("PRAGMA user_version", rs);
    return rs.GetInt(0);
}

// The permission items, the configuration row and the storage roots. Items
// are brought up to the seed table on every open; the configuration row is
// made once with values every write accepts (a store made before keeps its
// row, "COM1" included). The serial port is the site's RS-485 bus.
void Seed(Ostrel::CSQLite3Conn& db, const StoreOptions& options)
{
    int ordinal = 0;
    for (const auto& item : protocol::contract::PermissionSeed()) {
        db.Execute("INSERT OR IGNORE INTO permission_items(code, describe, module, func, resource_kind, ordinal) "
                   "VALUES(?, ?, ?, ?, ?, ?)",
                   {item.codeText(), item.describe, item.module, item.func, static_cast<int>(item.resource), ordinal});
        db.Execute("UPDATE permission_items SET code = ?, describe = ?, resource_kind = ?, ordinal = ? "
                   "WHERE module = ? AND func = ?",
                   {item.codeText(), item.describe, static_cast<int>(item.resource), ordinal, item.module, item.func});
        ++ordinal;
    }
    for (const auto& root : options.storageRoots) {
        db.Execute("INSERT OR IGNORE INTO storage_roots(disk_name, path) VALUES(?, ?)", {root.first, root.second});
    }
    const std::string firstDisk = options.storageRoots.empty() ? std::string() : options.storageRoots.front().first;
    db.Execute("INSERT OR IGNORE INTO system_config(id, log_retention, temp_save, temp_save_interval, "
               "pyrometer_save_interval, network_perfor, alarm_pic_save, disk_name, temp_unit, com_port, baud_rate, "
               "byte_size, stop_bits, parity, decoder_type, crc_reply_mode, language) "
               "VALUES(1, 0, 0, 60, 1000, 0, 0, ?, 0, '/dev/ttyUSB0', 9600, 8, 0, 0, 0, 0, 0)",
               {firstDisk});
}

struct Job {
    std::string name;
    std::function<bool(Ostrel::CSQLite3Conn&)> work;
    std::promise<bool> done;
    std::string damage; // what SQLite said of a damaged page the write met
};

} // namespace

struct CStore::Impl {
    std::string path;
    Ostrel::CSQLite3Conn writer;
    std::thread thread;
    std::atomic<std::thread::id> threadId{};

    std::mutex queueMutex; // guards queue, stopping, open
    std::condition_variable queueChanged;
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;
    bool open = false;
    std::atomic<std::uint64_t> writeGeneration{0};

    mutable std::mutex failureMutex; // guards openFailure
    StoreOpenFailure openFailure;

    mutable std::mutex readersMutex; // guards readers
    mutable std::map<std::thread::id, std::shared_ptr<Ostrel::CSQLite3Conn>> readers;

    void Run();
    bool RunJob(Job& job);
    std::shared_ptr<Ostrel::CSQLite3Conn> Reader() const;
};

void CStore::Impl::Run()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(queueMutex);
            queueChanged.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) {
                return; // stopping, and every queued write has run
            }
            job = std::move(queue.front());
            queue.pop_front();
        }
        const bool ok = RunJob(*job);
        writeGeneration.fetch_add(1);
        job->done.set_value(ok);
    }
}

bool CStore::Impl::RunJob(Job& job)
{
    try {
        writer.Execute("BEGIN IMMEDIATE");
        bool ok = false;
        try {
            ok = job.work(writer);
        } catch (const Ostrel::CSQlite3Error& e) {
            LOG(ERROR) << "Failed to run the store write. [name-" << job.name << "] [code-" << e.GetErrorCode()
                       << "] [error-" << e.GetErrorMessage() << "]";
            if (IsDamageCode(e.GetErrorCode()))
                job.damage = e.GetErrorMessage();
        } catch (const std::exception& e) {
            LOG(ERROR) << "Failed to run the store write. [name-" << job.name << "] [error-" << e.what() << "]";
        } catch (...) {
            LOG(ERROR) << "Failed to run the store write. [name-" << job.name << "]";
        }
        if (!ok) {
            if (!writer.IsAutoCommit()) {
                writer.Execute("ROLLBACK");
            }
            return false;
        }
        const StoreHooks hooks = CurrentHooks();
        if (hooks.beforeCommit) {
            hooks.beforeCommit(job.name);
        }
        writer.Execute("COMMIT");
        return true;
    } catch (const Ostrel::CSQlite3Error& e) {
        // BEGIN or COMMIT failed: a full disk, a read-only file, I/O errors.
        LOG(ERROR) << "Failed to commit the store write. [name-" << job.name << "] [code-" << e.GetErrorCode()
                   << "] [error-" << e.GetErrorMessage() << "]";
        if (IsDamageCode(e.GetErrorCode()))
            job.damage = e.GetErrorMessage();
        try {
            if (!writer.IsAutoCommit()) {
                writer.Execute("ROLLBACK");
            }
        } catch (const Ostrel::CSQlite3Error&) {
            // SQLite has rolled back itself when it cannot even do that.
        }
        return false;
    }
}

std::shared_ptr<Ostrel::CSQLite3Conn> CStore::Impl::Reader() const
{
    const std::thread::id id = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(readersMutex);
        const auto found = readers.find(id);
        if (found != readers.end()) {
            return found->second;
        }
    }
    auto conn = std::make_shared<Ostrel::CSQLite3Conn>();
    conn->OpenPlain(path, false);
    Configure(*conn);
    conn->Execute("PRAGMA query_only = ON");
    std::lock_guard<std::mutex> lock(readersMutex);
    readers[id] = conn;
    return conn;
}

CStore::CStore() : m_impl(std::make_unique<Impl>()) {}

CStore::~CStore()
{
    Close();
}

int CStore::SchemaVersion()
{
    return kSchemaVersion;
}

void CStore::SetHooksForTesting(StoreHooks hooks)
{
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_hooks = std::move(hooks);
}

void CStore::HoldPointForTesting(const std::string& name)
{
    const StoreHooks hooks = CurrentHooks();
    if (hooks.beforeCommit)
        hooks.beforeCommit(name);
}

bool CStore::Open(const StoreOptions& options)
{
    Close();
    Impl& d = *m_impl;
    d.path = options.path;
    {
        std::lock_guard<std::mutex> lock(d.failureMutex);
        d.openFailure = StoreOpenFailure();
    }
    const auto damaged = [&d, &options](const std::string& reason) {
        LOG(ERROR) << "The store is damaged; it is left as it is and not used. [path-" << options.path
                   << "] [reason-" << reason << "]";
        std::lock_guard<std::mutex> lock(d.failureMutex);
        d.openFailure.damaged = true;
        d.openFailure.reason = reason;
        return false;
    };
    // An existing file is checked before anything (the journal's recovery,
    // the migrations, the seed) writes into it.
    struct stat st;
    bool checked = true;
    if (::stat(options.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        const CheckResult check = CheckWithoutWriting(options.path);
        if (check.health == Health::Damaged) {
            return damaged(check.reason);
        }
        checked = check.health == Health::Sound;
        if (!checked) {
            LOG(WARNING) << "The store could not be checked without opening it; it is checked once open. [path-"
                         << options.path << "] [code-" << check.code << "] [error-" << check.reason << "]";
        }
    }
    KeepStorePrivate(options.path);
    d.writeGeneration.fetch_add(1); // another file, or the same after its migrations
    try {
        d.writer.OpenPlain(options.path, true);
        if (!checked) {
            const CheckResult check = QuickCheck(d.writer.GetHandle());
            if (check.health == Health::Damaged) {
                d.writer.Close();
                return damaged(check.reason);
            }
        }
        Configure(d.writer);
        Ostrel::CSQLite3Recordset rs;
        d.writer.Execute("PRAGMA journal_mode = WAL", rs);
        if (rs.GetString(0) != "wal") {
            LOG(ERROR) << "Failed to switch the store to write-ahead logging. [path-" << options.path << "] [mode-"
                       << rs.GetString(0) << "]";
            d.writer.Close();
            std::lock_guard<std::mutex> lock(d.failureMutex);
            d.openFailure.reason = "write-ahead logging is refused (journal mode " + rs.GetString(0) + ")";
            return false;
        }
        // Every commit reaches the disk before the write is acknowledged.
        d.writer.Execute("PRAGMA synchronous = FULL");

        const StoreHooks hooks = CurrentHooks();
        if (hooks.beforeMigration) {
            hooks.beforeMigration();
        }
        d.writer.Execute("BEGIN IMMEDIATE");
        try {
            const int version = UserVersion(d.writer);
            if (version < 0 || version > kSchemaVersion) {
                LOG(ERROR) << "Failed to open the store: its schema is newer than this service. [path-"
                           << options.path << "] [version-" << version << "] [known-" << kSchemaVersion << "]";
                d.writer.Execute("ROLLBACK");
                d.writer.Close();
                std::lock_guard<std::mutex> lock(d.failureMutex);
                d.openFailure.reason = "its schema version " + std::to_string(version) + " is newer than this service";
                return false;
            }
            for (int v = version; v < kSchemaVersion; ++v) {
                d.writer.Execute(kMigrations[v]);
            }
            if (version != kSchemaVersion) {
                // PRAGMA takes no bound value; the number is our own constant.
                d.writer.Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
                LOG(INFO) << "Store migrated. [path-" << options.path << "] [from-" << version << "] [to-"
                          << kSchemaVersion << "]";
            }
            Seed(d.writer, options);
            d.writer.Execute("COMMIT");
        } catch (...) {
            if (!d.writer.IsAutoCommit()) {
                d.writer.Execute("ROLLBACK");
            }
            throw;
        }
    } catch (const Ostrel::CSQlite3Error& e) {
        try {
            d.writer.Close();
        } catch (...) {
        }
        if (IsDamageCode(e.GetErrorCode())) {
            return damaged(e.GetErrorMessage());
        }
        LOG(ERROR) << "Failed to open the store. [path-" << options.path << "] [code-" << e.GetErrorCode()
                   << "] [error-" << e.GetErrorMessage() << "]";
        std::lock_guard<std::mutex> lock(d.failureMutex);
        d.openFailure.diskFull = (e.GetErrorCode() & 0xff) == SQLITE_FULL;
        d.openFailure.reason = e.GetErrorMessage();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(d.queueMutex);
        d.stopping = false;
        d.open = true;
    }
    d.thread = std::thread([&d] { d.Run(); });
    d.threadId.store(d.thread.get_id());
    return true;
}

void CStore::Close()
{
    Impl& d = *m_impl;
    {
        std::lock_guard<std::mutex> lock(d.queueMutex);
        if (!d.open) {
            return;
        }
        d.open = false;
        d.stopping = true;
    }
    d.queueChanged.notify_all();
    if (d.thread.joinable()) {
        d.thread.join();
    }
    d.threadId.store(std::thread::id());
    {
        std::lock_guard<std::mutex> lock(d.readersMutex);
        d.readers.clear(); // a read still running keeps its connection until it ends
    }
    d.writer.Close();
}

std::string CStore::FilePath() const
{
    return m_impl->path;
}

bool CStore::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_impl->queueMutex);
    return m_impl->open;
}

bool CStore::Write(const std::string& name, const std::function<bool(Ostrel::CSQLite3Conn&)>& work)
{
    Impl& d = *m_impl;
    if (std::this_thread::get_id() == d.threadId.load()) {
        // A write inside a write would wait for itself.
        LOG(ERROR) << "Failed to run the store write: called from inside another write. [name-" << name << "]";
        return false;
    }
    auto job = std::make_shared<Job>();
    job->name = name;
    job->work = work;
    std::future<bool> done = job->done.get_future();
    {
        std::lock_guard<std::mutex> lock(d.queueMutex);
        if (!d.open) {
            return false;
        }
        d.queue.push_back(job);
    }
    d.queueChanged.notify_one();
    const bool ok = done.get();
    if (!job->damage.empty() && t_damageMet.empty())
        t_damageMet = job->damage;
    return ok;
}

std::string CStore::TakeDamageMet()
{
    std::string damage;
    damage.swap(t_damageMet);
    return damage;
}

StoreOpenFailure CStore::LastOpenFailure() const
{
    std::lock_guard<std::mutex> lock(m_impl->failureMutex);
    return m_impl->openFailure;
}

std::uint64_t CStore::WriteGeneration() const { return m_impl->writeGeneration.load(); }

bool CStore::Read(const std::function<bool(Ostrel::CSQLite3Conn&)>& read) const
{
    if (!IsOpen()) {
        return false;
    }
    try {
        const std::shared_ptr<Ostrel::CSQLite3Conn> conn = m_impl->Reader();
        const bool ok = read(*conn);
        if (!conn->IsAutoCommit()) {
            conn->Execute("ROLLBACK"); // a read never leaves a transaction open
        }
        return ok;
    } catch (const Ostrel::CSQlite3Error& e) {
        LOG(ERROR) << "Failed to read the store. [code-" << e.GetErrorCode() << "] [error-" << e.GetErrorMessage()
                   << "]";
        NoteIfDamage(e.GetErrorCode(), e.GetErrorMessage());
    } catch (const std::exception& e) {
        LOG(ERROR) << "Failed to read the store. [error-" << e.what() << "]";
    }
    return false;
}

} // namespace caddon
