/*
 * Stores alarms with their pictures in SQLite and finds them again, along with the picture files
 * under the storage roots. Lists and counts build their conditions in one shared place, so a page
 * and its total follow the same rules. Long object lists are matched in memory instead of in SQL.
 * A picture row holds only a disk name and a relative key; the path is put together from the
 * storage roots when it is needed. Retention deletes old alarms and hands back the paths of their
 * files, while a separate sweep removes files that no picture row accounts for.
 */
#include "platform/Caddon/AlarmRepository.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {
namespace {

namespace fs = std::filesystem;
using Ostrel::CSQLite3Conn;
using Ostrel::CSQLite3Params;
using Ostrel::CSQLite3Recordset;

// AlarmOf reads these columns by position, so both have to change together. The text stops before
// FROM because List appends the group name as column 17. The rule name and the sample columns are
// written by InsertAlarm but not read back here.
constexpr const char kAlarmColumns[] =
    "SELECT a.guid, a.event_type, a.alarm_state, a.occur_time, a.receive_time, a.detail, a.object_guid, "
    "a.object_type, a.object_name, a.device_guid, a.device_category, a.device_name, a.channel_guid, a.preset_no, "
    "a.rule_id, a.rule_id2, a.temp_alarm_type";
// The order is the one PictureOf expects. The trailing space lets callers append their WHERE
// clause directly.
constexpr const char kPictureColumns[] =
    "SELECT guid, alarm_guid, storage_key, picture_id, disk_name, code, size FROM alarm_pictures ";
// The folder under a storage root that holds the alarm pictures.
constexpr const char kPictureFolder[] = "pic";
// A list of object GUIDs longer than this is matched in memory rather than
// bound into one statement (SQLite's bound-value limit is 999).
constexpr std::size_t kMaxBoundGuids = 500;

// Expects the recordset to stand on a row whose first 17 columns are those of kAlarmColumns;
// further columns are left to the caller.
AlarmRow AlarmOf(const CSQLite3Recordset& rs)
{
    AlarmRow row;
    row.guid = rs.GetString(0);
    row.eventType = rs.GetInt(1);
    row.alarmState = rs.GetInt(2);
    row.occurTime = rs.GetInt64(3);
    row.receiveTime = rs.GetInt64(4);
    row.detail = rs.GetString(5);
    row.objectGuid = rs.GetString(6);
    row.objectType = rs.GetInt(7);
    row.objectName = rs.GetString(8);
    row.deviceGuid = rs.GetString(9);
    row.deviceCategory = rs.GetInt(10);
    row.deviceName = rs.GetString(11);
    row.channelGuid = rs.GetString(12);
    row.presetNo = rs.GetInt(13);
    row.ruleId = rs.GetInt(14);
    row.ruleId2 = rs.GetInt(15);
    row.tempAlarmType = rs.GetInt(16);
    return row;
}

// Reads by position, which also serves DeleteOlderThan, whose joined query names the same seven
// columns in the same order.
AlarmPictureRow PictureOf(const CSQLite3Recordset& rs)
{
    AlarmPictureRow row;
    row.guid = rs.GetString(0);
    row.alarmGuid = rs.GetString(1);
    row.storageKey = rs.GetString(2);
    row.pictureId = rs.GetString(3);
    row.diskName = rs.GetString(4);
    row.code = rs.GetString(5);
    row.size = rs.GetInt64(6);
    return row;
}

// Returns the first matching row. The where text becomes part of the SQL and has to be a fixed
// clause with one placeholder; only the value is bound. A failed read and a missing row both give
// no value, so callers cannot tell them apart.
std::optional<AlarmPictureRow> PictureWhere(const CStore& store, const char* where, const std::string& value)
{
    // An empty value would match rows that merely have an empty column, such as a picture without
    // an id.
    if (value.empty()) {
        return std::nullopt;
    }
    std::optional<AlarmPictureRow> found;
    store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(std::string(kPictureColumns) + where, {value}, rs);
        if (!rs.IsEOF()) {
            found = PictureOf(rs);
        }
        return true;
    });
    return found;
}

// Works on the caller's connection, so the pictures come from the same store read as their alarm.
// Ordering by rowid makes the sequence repeatable.
std::vector<AlarmPictureRow> PicturesOf(CSQLite3Conn& db, const std::string& alarmGuid)
{
    std::vector<AlarmPictureRow> rows;
    CSQLite3Recordset rs;
    db.Execute(std::string(kPictureColumns) + "WHERE alarm_guid = ? ORDER BY rowid", {alarmGuid}, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        rows.push_back(PictureOf(rs));
    }
    return rows;
}

std::map<std::string, std::string> StorageRoots(CSQLite3Conn& db)
{
    std::map<std::string, std::string> roots;
    CSQLite3Recordset rs;
    db.Execute("SELECT disk_name, path FROM storage_roots", {}, rs);
    for (; !rs.IsEOF(); rs.Next()) {
        roots[rs.GetString(0)] = rs.GetString(1);
    }
    return roots;
}

// With root "/data" for the picture's disk and key "pic/a.jpg" the result is "/data/pic/a.jpg". A
// missing key, an unknown disk or a root without a path gives an empty string, which callers treat
// as no file.
std::string JoinRoot(const std::map<std::string, std::string>& roots, const AlarmPictureRow& picture)
{
    if (picture.storageKey.empty()) {
        return {};
    }
    const auto root = roots.find(picture.diskName);
    if (root == roots.end() || root->second.empty()) {
        return {};
    }
    return (fs::path(root->second) / fs::path(picture.storageKey)).string();
}

// The WHERE clause and values of a list query; `inMemory` is set when the
// object list is too long to bind and has to be matched on the rows.
void WhereOf(const AlarmListQuery& query, std::string& where, CSQLite3Params& params, bool& inMemory)
{
    where = " WHERE a.occur_time BETWEEN ? AND ?";
    // Values have to be added in the order of their placeholders, so each later condition appends
    // its text and its values together. BETWEEN includes both ends of the range.
    params = {static_cast<long long>(query.beginTime), static_cast<long long>(query.endTime)};
    // When this is set the SQL carries no object condition at all, and the caller has to filter
    // the rows itself.
    inMemory = query.objectGuids && query.objectGuids->size() > kMaxBoundGuids;
    if (query.objectGuids && !inMemory) {
        where += " AND a.object_guid IN (";
        // Three GUIDs give "?,?,?". An empty list would leave the brackets empty, but List and
        // Count both return before running such a clause.
        for (std::size_t i = 0; i < query.objectGuids->size(); ++i) {
            where += i == 0 ? "?" : ",?";
            params.emplace_back(query.objectGuids->at(i));
        }
        where += ")";
    }
    // Caps the result at the rows that existed when the query was counted, which keeps the offsets
    // of later pages steady while new alarms arrive.
    if (query.lastRowId) {
        where += " AND a.rowid <= ?";
        params.emplace_back(static_cast<long long>(*query.lastRowId));
    }
}

// A sample column of an alarm: NULL when the alarm has no sample.
template <typename T> Ostrel::CSQLite3Value Sample(const AlarmRow& a, T value)
{
    return a.hasSample ? Ostrel::CSQLite3Value(value) : Ostrel::CSQLite3Value();
}

} // namespace

CAlarmRepository::CAlarmRepository(CStore& store) : m_store(store) {}

// Runs on the connection it is given and opens no write of its own, so a caller can combine it
// with other statements in one write. The column names, placeholders and values are three parallel
// lists of 23 entries and have to stay in step.
void CAlarmRepository::InsertAlarm(CSQLite3Conn& db, const AlarmRow& a, const std::vector<AlarmPictureRow>& pictures)
{
    db.Execute("INSERT INTO alarms(guid, event_type, alarm_state, occur_time, receive_time, detail, object_guid, "
               "object_type, object_name, device_guid, device_category, device_name, channel_guid, preset_no, rule_id, "
               "rule_id2, temp_alarm_type, rule_name, sample_ms, sample_max, sample_min, sample_avg, sample_point) "
               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        { a.guid, a.eventType, a.alarmState, static_cast<long long>(a.occurTime), static_cast<long long>(a.receiveTime),
            a.detail, a.objectGuid, a.objectType, a.objectName, a.deviceGuid, a.deviceCategory, a.deviceName,
            a.channelGuid, a.presetNo, a.ruleId, a.ruleId2, a.tempAlarmType, a.ruleName,
            Sample(a, static_cast<long long>(a.sampleMs)), Sample(a, a.sampleMax), Sample(a, a.sampleMin),
            Sample(a, a.sampleAvg), Sample(a, a.samplePoint) });
    // Each picture is tied to the alarm by a.guid; the alarmGuid in the picture row itself is not
    // used.
    for (const AlarmPictureRow& p : pictures) {
        // No key is stored as NULL, so the many pictures without a file do
        // not collide on the unique key.
        db.Execute("INSERT INTO alarm_pictures(guid, alarm_guid, storage_key, picture_id, disk_name, code, size) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?)",
                   {p.guid, a.guid,
                    p.storageKey.empty() ? Ostrel::CSQLite3Value() : Ostrel::CSQLite3Value(p.storageKey),
                    p.pictureId, p.diskName, p.code, static_cast<long long>(p.size)});
    }
}

// The alarm and all its pictures go through a single store write.
bool CAlarmRepository::Insert(const AlarmRow& alarm, const std::vector<AlarmPictureRow>& pictures)
{
    return m_store.Write("alarmInsert", [&](CSQLite3Conn& db) {
        InsertAlarm(db, alarm, pictures);
        return true;
    });
}

// Returns the alarms newest first, each with its group name and pictures. A negative limit means
// no limit. No value means the read failed, while an empty vector means nothing matched.
std::optional<std::vector<AlarmListEntry>> CAlarmRepository::List(const AlarmListQuery& query, int offset,
                                                                  int limit) const
{
    // A list that is present but empty means that no object may be shown, unlike an absent list,
    // which sets no object condition.
    if (query.objectGuids && query.objectGuids->empty()) {
        return std::vector<AlarmListEntry>();
    }
    std::string where;
    CSQLite3Params params;
    bool inMemory = false;
    WhereOf(query, where, params, inMemory);
    const std::set<std::string> wanted =
        inMemory ? std::set<std::string>(query.objectGuids->begin(), query.objectGuids->end())
                 : std::set<std::string>();
    // The group is looked up through the element as it is now, and COALESCE turns a missing
    // element or group into an empty name. The rowid as second sort key gives alarms of the same
    // time a fixed order, so a row cannot move between pages.
    std::string sql = std::string(kAlarmColumns) +
                      ", COALESCE((SELECT g.name FROM elements e JOIN groups g ON g.guid = e.group_guid "
                      "WHERE e.guid = a.object_guid), '') FROM alarms a" +
                      where + " ORDER BY a.occur_time DESC, a.rowid DESC";
    // In the in-memory case SQL must not cut the page, because it would count rows that are
    // filtered out afterwards.
    if (!inMemory) {
        sql += " LIMIT ? OFFSET ?";
        // SQLite takes a negative LIMIT as no limit.
        params.emplace_back(limit < 0 ? -1 : limit);
        params.emplace_back(std::max(offset, 0));
    }
    std::vector<AlarmListEntry> entries;
    const bool ok = m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(sql, params, rs);
        int skipped = 0;
        for (; !rs.IsEOF(); rs.Next()) {
            AlarmListEntry entry;
            entry.alarm = AlarmOf(rs);
            if (inMemory) {
                // The filter comes before the skipping, so the offset counts matching rows only.
                // With offset 2 and limit 2, the first two matches are passed over, the next two
                // are kept and the loop ends at the fifth.
                if (wanted.count(entry.alarm.objectGuid) == 0) {
                    continue;
                }
                if (skipped < offset) {
                    ++skipped;
                    continue;
                }
                if (limit >= 0 && static_cast<int>(entries.size()) >= limit) {
                    break;
                }
            }
            entry.groupName = rs.GetString(17);
            entries.push_back(std::move(entry));
        }
        // Done after the row loop, so pictures are fetched only for the alarms that made it onto
        // the page.
        for (AlarmListEntry& entry : entries) {
            entry.pictures = PicturesOf(db, entry.alarm.guid);
        }
        return true;
    });
    if (!ok) {
        return std::nullopt;
    }
    return entries;
}

// Counts by the same conditions as List and returns -1 when the read fails. If lastRowId is given,
// it receives the highest rowid in the table, which the caller can put into its criteria for later
// List calls.
std::int64_t CAlarmRepository::Count(const AlarmListQuery& query, std::int64_t* lastRowId) const
{
    // The shortcut applies only when no row mark is wanted; otherwise the store still has to be
    // read to fill lastRowId.
    if (query.objectGuids && query.objectGuids->empty() && !lastRowId) {
        return 0;
    }
    std::string where;
    CSQLite3Params params;
    bool inMemory = false;
    WhereOf(query, where, params, inMemory);
    std::int64_t count = 0;
    const bool ok = m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        // In the same read as the count, so that no row stored in between
        // is counted out or listed in.
        if (lastRowId) {
            CSQLite3Recordset last;
            // On an empty table MAX gives NULL, which becomes 0. A later list capped at rowid 0
            // then finds nothing, in line with the count.
            db.Execute("SELECT COALESCE(MAX(rowid), 0) FROM alarms", last);
            *lastRowId = last.IsEOF() ? 0 : last.GetInt64(0);
        }
        if (query.objectGuids && query.objectGuids->empty()) {
            return true;
        }
        if (!inMemory) {
            db.Execute("SELECT COUNT(*) FROM alarms a" + where, params, rs);
            count = rs.IsEOF() ? 0 : rs.GetInt64(0);
            return true;
        }
        const std::set<std::string> wanted(query.objectGuids->begin(), query.objectGuids->end());
        // Only the GUID column is fetched, since each row is merely tested against the set.
        db.Execute("SELECT a.object_guid FROM alarms a" + where, params, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            count += wanted.count(rs.GetString(0)) != 0 ? 1 : 0;
        }
        return true;
    });
    return ok ? count : -1;
}

// Gives no value both for an unknown GUID and for a failed read.
std::optional<AlarmRow> CAlarmRepository::Alarm(const std::string& alarmGuid) const
{
    std::optional<AlarmRow> found;
    m_store.Read([&](CSQLite3Conn& db) {
        CSQLite3Recordset rs;
        db.Execute(std::string(kAlarmColumns) + " FROM alarms a WHERE a.guid = ?", {alarmGuid}, rs);
        if (!rs.IsEOF()) {
            found = AlarmOf(rs);
        }
        return true;
    });
    return found;
}

std::optional<AlarmPictureRow> CAlarmRepository::PictureById(const std::string& pictureId) const
{
    return PictureWhere(m_store, "WHERE picture_id = ?", pictureId);
}

std::optional<AlarmPictureRow> CAlarmRepository::PictureByGuid(const std::string& pictureGuid) const
{
    return PictureWhere(m_store, "WHERE guid = ?", pictureGuid);
}

std::optional<AlarmPictureRow> CAlarmRepository::PictureByStorageKey(const std::string& storageKey) const
{
    return PictureWhere(m_store, "WHERE storage_key = ?", storageKey);
}

// The storage roots are read anew on each call, so a changed root path takes effect with the next
// picture. An empty result means that no path can be formed.
std::string CAlarmRepository::PicturePath(const AlarmPictureRow& picture) const
{
    if (!picture.stored()) {
        return {};
    }
    std::string path;
    m_store.Read([&](CSQLite3Conn& db) {
        path = JoinRoot(StorageRoots(db), picture);
        return true;
    });
    return path;
}

// Reads the whole file or nothing: jpeg is replaced only at the end and keeps its old content on
// every failure.
bool CAlarmRepository::ReadPicture(const AlarmPictureRow& picture, std::string& jpeg, std::size_t maxBytes) const
{
    const std::string path = PicturePath(picture);
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
    // file of exactly maxBytes is still accepted.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > maxBytes) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The read fails if fewer bytes arrive than the size promised, for instance because the file
    // shrank in between, so a cut-off picture is not returned.
    if (!in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()))) {
        return false;
    }
    jpeg.swap(bytes);
    return true;
}

// Deletes the alarms that occurred before the given time; one at exactly that time stays. The
// picture files are not touched here. Their paths are returned instead, and no value means that
// the write failed.
std::optional<std::vector<std::string>> CAlarmRepository::DeleteOlderThan(std::int64_t time)
{
    std::vector<std::string> paths;
    const bool ok = m_store.Write("alarmRetention", [&](CSQLite3Conn& db) {
        paths.clear(); // a retried write starts again
        const std::map<std::string, std::string> roots = StorageRoots(db);
        CSQLite3Recordset rs;
        // This has to run before the DELETE below, because the join finds the pictures through the
        // alarms about to go. Pictures without a key have no file and are left out.
        db.Execute("SELECT p.guid, p.alarm_guid, p.storage_key, p.picture_id, p.disk_name, p.code, p.size "
                   "FROM alarm_pictures p JOIN alarms a ON a.guid = p.alarm_guid "
                   "WHERE a.occur_time < ? AND p.storage_key IS NOT NULL",
                   {static_cast<long long>(time)}, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            const std::string path = JoinRoot(roots, PictureOf(rs));
            // A picture whose disk has no usable root is passed over, as there is no path to
            // report; its alarm is deleted all the same.
            if (!path.empty()) {
                paths.push_back(path);
            }
        }
        db.Execute("DELETE FROM alarms WHERE occur_time < ?", {static_cast<long long>(time)});
        return true;
    });
    if (!ok) {
        return std::nullopt;
    }
    return paths;
}

// Walks the picture folder of each storage root and deletes the regular files that no picture row
// names for that disk. Returns how many files were deleted.
int CAlarmRepository::RemoveUnknownPictureFiles()
{
    std::map<std::string, std::string> roots;
    // Without the list of roots there is nothing to walk, so a failed read ends the sweep with no
    // file removed.
    if (!m_store.Read([&](CSQLite3Conn& db) {
            roots = StorageRoots(db);
            return true;
        })) {
        return 0;
    }
    int removed = 0;
    for (const auto& root : roots) {
        const fs::path base = fs::path(root.second);
        // Only this folder is searched; anything else under the root is left alone.
        const fs::path pictures = base / kPictureFolder;
        std::error_code ec;
        // An empty root would turn into the relative path "pic" and point into the working
        // directory, so it is skipped along with roots that have no such folder.
        if (root.second.empty() || !fs::is_directory(pictures, ec)) {
            continue;
        }
        fs::recursive_directory_iterator it(pictures, fs::directory_options::none, ec);
        const fs::recursive_directory_iterator end;
        // Files are collected first and removed after the walk, so the directory tree does not
        // change under the iterator.
        std::vector<fs::path> unknown;
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) {
                continue;
            }
            // Rebuilds the key as it is stored: under base "/data" the file "/data/pic/1/a.jpg"
            // becomes "pic/1/a.jpg". generic_string gives forward slashes on every platform.
            const std::string key = it->path().lexically_relative(base).generic_string();
            const std::optional<AlarmPictureRow> row = PictureByStorageKey(key);
            // A row with the same key on another disk does not account for this copy, so the disk
            // name has to match as well.
            if (!row || row->diskName != root.first) {
                unknown.push_back(it->path());
            }
        }
        for (const fs::path& path : unknown) {
            std::error_code removeError;
            // The error_code form does not throw, so one file that cannot be deleted does not stop
            // the others. Only files really removed are counted.
            if (fs::remove(path, removeError)) {
                ++removed;
            }
        }
    }
    return removed;
}

} // namespace caddon
