/*
 * Keeps two small settings records, the alarm flags and the pop-up window's geometry, each as a
 * single row in the local database. Loading sets defaults first and then overlays the first row,
 * so an empty table yields usable values. Saving deletes the rows and inserts one within a
 * transaction. The flags are also cached in memory and read from the table on the first getConfig,
 * while the window record belongs to the caller and goes to the database on each load and save.
 */
#include "src/Calvia/FW/utilities/AlarmConfig.h"

#include <atomic>
#include <mutex>

#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {
namespace {

// Whether the flags have been read from the table in this process; the
// alarm tables are used from the user-interface thread only.
bool g_alarmConfigRead = false;

} // namespace

bool CAlarmConfig::Flags::operator==(const Flags& o) const
{
    return voice == o.voice && popupImage == o.popupImage && autoUpdateLatest == o.autoUpdateLatest &&
           autoPlayVideo == o.autoPlayVideo && popupAutoUpdateLatest == o.popupAutoUpdateLatest &&
           popupAutoPlayVideo == o.popupAutoPlayVideo;
}

CAlarmConfig* CAlarmConfig::Instance()
{
    static std::atomic<CAlarmConfig*> instance{nullptr};
    // The acquire load pairs with the release store below: a thread that sees the pointer also
    // sees the finished object, and later calls skip the mutex.
    CAlarmConfig* record = instance.load(std::memory_order_acquire);
    if (record) {
        return record;
    }
    static std::mutex mutex; // guards the creation of the instance
    std::lock_guard<std::mutex> lock(mutex);
    // Another thread may have created the record while this one waited for the lock. Relaxed order
    // is enough here because the mutex already orders the two.
    record = instance.load(std::memory_order_relaxed);
    if (!record) {
        record = new CAlarmConfig(); // kept until the process ends
        instance.store(record, std::memory_order_release);
    }
    return record;
}

CAlarmConfig::Flags CAlarmConfig::getConfig()
{
    if (!g_alarmConfigRead) {
        // On an empty table load leaves the defaults, and save then inserts them as 0, 0, 0, 1, 0,
        // 1. Flags given to setConfig before this point are read back from the row it wrote.
        load();
        save();
        g_alarmConfigRead = true;
    }
    return m_flags;
}

void CAlarmConfig::setConfig(const Flags& flags)
{
    m_flags = flags;
    save();
}

void CAlarmConfig::setConfig(bool voice, bool popupImage, bool autoUpdateLatest, bool autoPlayVideo,
                             bool popupAutoUpdateLatest, bool popupAutoPlayVideo)
{
    setConfig(Flags{voice, popupImage, autoUpdateLatest, autoPlayVideo, popupAutoUpdateLatest, popupAutoPlayVideo});
}

bool CAlarmConfig::load()
{
    // Without this reset an empty table would leave the previous flags in place, and reload would
    // write them back.
    m_flags = Flags();
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query("SELECT * FROM AlarmConfig", rs);
    if (rs.IsEOF()) {
        return false;
    }
    // Columns are read by position from SELECT *, so the table's column order, these indexes and
    // the value list in save must change together.
    m_flags.voice = rs.GetInt(0) != 0;
    m_flags.popupImage = rs.GetInt(1) != 0;
    m_flags.autoUpdateLatest = rs.GetInt(2) != 0;
    m_flags.autoPlayVideo = rs.GetInt(3) != 0;
    m_flags.popupAutoUpdateLatest = rs.GetInt(4) != 0;
    m_flags.popupAutoPlayVideo = rs.GetInt(5) != 0;
    return true;
}

void CAlarmConfig::save()
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    const Flags f = m_flags;
    db.inTransaction([&] {
        db.execute("DELETE FROM AlarmConfig");
        db.execute("INSERT INTO AlarmConfig VALUES(?, ?, ?, ?, ?, ?)",
                   {f.voice, f.popupImage, f.autoUpdateLatest, f.autoPlayVideo, f.popupAutoUpdateLatest,
                    f.popupAutoPlayVideo});
    });
}

void CAlarmConfig::reload()
{
    load();
    save();
}

void CAlarmConfig::clear()
{
    // Only the table is emptied: the flags in memory stay, getConfig goes on returning them once
    // it has read the table, and the next save puts a row back.
    CLocalDatabase::getInstance().execute("DELETE FROM AlarmConfig");
}

bool CAlarmConfig::beginTransaction()
{
    // The transaction is opened on the database object that both record classes share, so it is
    // not confined to this table.
    CLocalDatabase& db = CLocalDatabase::getInstance();
    return db.guardedBegin();
}

bool CAlarmConfig::commitTransaction()
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    return db.guardedCommit();
}

bool CAlarmWindowConfig::operator==(const CAlarmWindowConfig& o) const
{
    return x == o.x && y == o.y && width == o.width && height == o.height && screen == o.screen &&
           maximized == o.maximized;
}

bool CAlarmWindowConfig::load(CAlarmWindowConfig& record)
{
    // The caller's record is overwritten even when false is returned; it then holds the defaults,
    // position -1, -1 and size 960 by 620.
    record = CAlarmWindowConfig();
    Ostrel::CSQLite3Recordset rs;
    CLocalDatabase::getInstance().query("SELECT * FROM AlarmWindow", rs);
    if (rs.IsEOF()) {
        return false;
    }
    record.x = rs.GetInt(0);
    record.y = rs.GetInt(1);
    record.width = rs.GetInt(2);
    record.height = rs.GetInt(3);
    record.screen = rs.GetInt(4);
    record.maximized = rs.GetInt(5) != 0;
    return true;
}

void CAlarmWindowConfig::save(const CAlarmWindowConfig& record)
{
    CLocalDatabase& db = CLocalDatabase::getInstance();
    db.inTransaction([&] {
        // The old row goes first, since the insert would otherwise add a second one and load reads
        // just the first.
        db.execute("DELETE FROM AlarmWindow");
        db.execute("INSERT INTO AlarmWindow VALUES( ?, ?, ?, ?, ?, ?)",
                   {record.x, record.y, record.width, record.height, record.screen, record.maximized});
    });
}

void CAlarmWindowConfig::clear()
{
    CLocalDatabase::getInstance().execute("DELETE FROM AlarmWindow");
}

bool CAlarmWindowConfig::beginTransaction()
{
    return CLocalDatabase::getInstance().guardedBegin();
}

bool CAlarmWindowConfig::commitTransaction()
{
    return CLocalDatabase::getInstance().guardedCommit();
}

} // namespace clientframework
