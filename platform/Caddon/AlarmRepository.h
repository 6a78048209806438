#pragma once

// The stored alarms and their pictures (tables `alarms` and `alarm_pictures`).
//
// An alarm row is written together with the rows of its pictures, in one
// transaction, after the picture files are on disk: a row never names a file
// that was not written, and a picture that could not be saved has a row with
// its failure pair in `code` and no storage key. Picture files are found
// through the store only: a picture id, a picture GUID or a storage key
// names a row, and the row's disk and key name the file under that disk's
// root in `storage_roots`. No text from a request is ever joined into a path.
//
// Times are UTC seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {
class CSQLite3Conn;
} // namespace Ostrel

namespace caddon {

class CStore;

struct AlarmRow {
    std::string guid;
    int eventType = 0;
    int alarmState = 1;
    std::int64_t occurTime = 0;
    std::int64_t receiveTime = 0;
    std::string detail;
    std::string objectGuid; // a camera's element GUID; the device GUID for an offline alarm
    int objectType = 0;
    std::string objectName;
    std::string deviceGuid;
    int deviceCategory = 0;
    std::string deviceName;
    std::string channelGuid; // empty for an offline alarm
    int presetNo = 0;
    int ruleId = 0;
    int ruleId2 = 0;
    int tempAlarmType = 0;
    // A temperature alarm's rule and its statistics at the alarm's second
    // (thousandths of a degree; `samplePoint` is the value of a point rule,
    // 0 otherwise), read back by the temperature history.
    std::string ruleName;
    bool hasSample = false;
    std::int64_t sampleMs = 0;
    int sampleMax = 0;
    int sampleMin = 0;
    int sampleAvg = 0;
    int samplePoint = 0;
};

struct AlarmPictureRow {
    std::string guid;
    std::string alarmGuid;
    std::string storageKey; // "pic/<yyyy>/<MM>/<dd>/<guid>.jpg"; empty when none was saved
    std::string pictureId;  // empty when none was saved
    std::string diskName;
    std::string code = "0-0"; // "0-0", or the pair of the failure (15-2904, 15-2908)
    std::int64_t size = 0;
    // A file was saved for it.
    bool stored() const { return !storageKey.empty() && code == "0-0"; }
};

// One listed alarm with its pictures (in the order they were stored) and the
// name of the group its camera is in now ("" when it is in none).
struct AlarmListEntry {
    AlarmRow alarm;
    std::vector<AlarmPictureRow> pictures;
    std::string groupName;
};

struct AlarmListQuery {
    std::int64_t beginTime = 0; // inclusive
    std::int64_t endTime = 0;   // inclusive
    // The objects whose alarms are listed: element GUIDs of cameras, and
    // device GUIDs for the offline alarms of those devices. No value lists
    // the alarms of every object; an empty list lists none.
    std::optional<std::vector<std::string>> objectGuids;
    // Only the alarms stored up to this row of the store: a search keeps the
    // rows it counted, whatever is stored after it. No value: every row.
    std::optional<std::int64_t> lastRowId = std::nullopt;
};

class CAlarmRepository final {
public:
    explicit CAlarmRepository(CStore& store);

    // --- In the caller's transaction (throws Ostrel::CSQlite3Error) -------
    static void InsertAlarm(Ostrel::CSQLite3Conn& db, const AlarmRow& alarm,
                            const std::vector<AlarmPictureRow>& pictures);

    // --- Through the store --------------------------------------------------
    // The alarm and its picture rows in one transaction; false (logged) when
    // the store refused it.
    bool Insert(const AlarmRow& alarm, const std::vector<AlarmPictureRow>& pictures);

    // The alarms of the query, newest first (occurTime, then the order they
    // were stored), skipping `offset` and at most `limit` (all when negative).
    // Nullopt when the store could not be read.
    std::optional<std::vector<AlarmListEntry>> List(const AlarmListQuery& query, int offset = 0,
                                                    int limit = -1) const;
    // How many alarms the query lists; -1 when the store could not be read.
    // With `lastRowId` the last row stored when the count was taken, to be
    // put into the query so that its pages list exactly the rows counted.
    std::int64_t Count(const AlarmListQuery& query, std::int64_t* lastRowId = nullptr) const;

    std::optional<AlarmRow> Alarm(const std::string& alarmGuid) const;
    std::optional<AlarmPictureRow> PictureById(const std::string& pictureId) const;
    std::optional<AlarmPictureRow> PictureByGuid(const std::string& pictureGuid) const;
    std::optional<AlarmPictureRow> PictureByStorageKey(const std::string& storageKey) const;

    // The file of a stored picture: its disk's root joined with its storage
    // key; "" when it has none or its disk is not among the storage roots.
    std::string PicturePath(const AlarmPictureRow& picture) const;
    // Reads the file of a stored picture, at most `maxBytes`; false when it
    // has none, the file is missing or larger.
    bool ReadPicture(const AlarmPictureRow& picture, std::string& jpeg, std::size_t maxBytes) const;

    // Deletes the alarms that occurred before `time` with their picture rows,
    // in one transaction; returns the paths of their picture files, which the
    // caller removes once this returned (nullopt and nothing deleted when
    // the store refused it).
    std::optional<std::vector<std::string>> DeleteOlderThan(std::int64_t time);

    // Removes every picture file under the storage roots' "pic" folders that
    // no `alarm_pictures` row names (and files a crash left half-written).
    // Returns how many it removed.
    int RemoveUnknownPictureFiles();

    CStore& store() const { return m_store; }

private:
    CStore& m_store;
};

} // namespace caddon
