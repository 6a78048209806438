#pragma once

#include <string>

namespace clientframework {

// The one row of the local table System: this workstation's own options.
// Read by position: 0 to 9 are the first ten fields below in this order, 13
// is DeviceHistoryTempSavedPath; 10 to 12 belong to the schema and are
// neither read nor written here. Paths are UTF-8.
struct LocalSystemRecord final {
    int ApplicationMaximizationType = 0;
    bool EnableAutoLogin = false;
    std::string VideoSavedPath;
    std::string PictureSavedPath;
    int DisplayScale = 0;
    int PlayPerformance = 0;
    int SnapshotPicType = 0;
    bool EnableHardDecode = false;
    std::string AlarmSoundSavedPath;
    bool QuitServerWhenQuitClient = false;
    std::string DeviceHistoryTempSavedPath;

    bool operator==(const LocalSystemRecord& o) const;
    bool operator!=(const LocalSystemRecord& o) const { return !(*this == o); }

    // Fills `record` from the first row; false, record untouched, when the
    // table is empty.
    static bool load(LocalSystemRecord& record);
    // Replaces the table's content by this one row. The delete and the
    // insert run in one transaction (the caller's, when one is open).
    static void save(const LocalSystemRecord& record);
    // A transaction around a save, for callers that group it with more.
    static void beginTransaction();
    static void commitTransaction();
    // Empties the table, so the next load finds no row.
    static void clear();
};

} // namespace clientframework
