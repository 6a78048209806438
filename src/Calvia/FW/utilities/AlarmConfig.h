#pragma once


namespace clientframework {

// The six check-box flags of the alarm pages, stored as the one row of the
// table AlarmConfig (columns in this order, 0 or 1). The alarm centre names
// the same record CAlarmEventOptions and holds its single instance
// (CAlarmEventOptions::Instance). Used from the user-interface thread.
class CAlarmConfig {
public:
    struct Flags {
        bool voice = false;
        bool popupImage = false;
        bool autoUpdateLatest = false;
        bool autoPlayVideo = true;
        bool popupAutoUpdateLatest = false;
        bool popupAutoPlayVideo = true;

        bool operator==(const Flags& o) const;
        bool operator!=(const Flags& o) const { return !(*this == o); }
    };

    // The alarm centre's single instance, never null: created on first use
    // (the pointer is tested again under the lock, so concurrent first calls
    // make one record) and kept until the process ends. It holds the
    // defaults until the first getConfig reads the table.
    static CAlarmConfig* Instance();

    CAlarmConfig() = default;

    // The first call in the process reads the table and writes it back as
    // exactly one row; every call gives a copy of the flags.
    Flags getConfig();
    // Takes the flags and writes them through at once.
    void setConfig(const Flags& flags);
    void setConfig(bool voice, bool popupImage, bool autoUpdateLatest, bool autoPlayVideo,
                   bool popupAutoUpdateLatest, bool popupAutoPlayVideo);

    // Defaults, then the first row of the table; true when a row was read.
    bool load();
    // Rewrites the table as one row of the current flags, in one transaction.
    void save();
    void reload();
    void clear();
    bool beginTransaction();
    bool commitTransaction();

private:
    Flags m_flags;
};

using CAlarmEventOptions = CAlarmConfig;

// Position and size of the alarm pop-up dialog: the one row of the table
// AlarmWindow (x, y, width, height, screen, maximized as 0 or 1).
class CAlarmWindowConfig {
public:
    int x = -1;
    int y = -1;
    int width = 960;
    int height = 620;
    int screen = 0;
    bool maximized = false;

    bool operator==(const CAlarmWindowConfig& o) const;
    bool operator!=(const CAlarmWindowConfig& o) const { return !(*this == o); }

    // Defaults, then the first row of the table; true when a row was read.
    static bool load(CAlarmWindowConfig& record);
    // Rewrites the table as one row, in one transaction.
    static void save(const CAlarmWindowConfig& record);
    static void clear();
    static bool beginTransaction();
    static bool commitTransaction();
};

} // namespace clientframework
