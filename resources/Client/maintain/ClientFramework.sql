-- Schema of the client's local database "ClientFramework". The build makes
-- the shipped template maintain/ClientFramework (a plain file) from it; the
-- database library brings the user's enciphered copy up to that template.
-- Columns are read by position: keep their order.

-- The six check-box flags of the alarm pages, 0 or 1; one row.
CREATE TABLE IF NOT EXISTS AlarmConfig(
    Voice INTEGER NOT NULL DEFAULT 0,
    PopupImage INTEGER NOT NULL DEFAULT 0,
    AutoUpdateLatest INTEGER NOT NULL DEFAULT 0,
    AutoPlayVideo INTEGER NOT NULL DEFAULT 1,
    PopupAutoUpdateLatest INTEGER NOT NULL DEFAULT 0,
    PopupAutoPlayVideo INTEGER NOT NULL DEFAULT 1);

-- Position and size of the alarm pop-up dialog; one row.
CREATE TABLE IF NOT EXISTS AlarmWindow(
    X INTEGER NOT NULL DEFAULT -1,
    Y INTEGER NOT NULL DEFAULT -1,
    Width INTEGER NOT NULL DEFAULT 960,
    Height INTEGER NOT NULL DEFAULT 620,
    Screen INTEGER NOT NULL DEFAULT 0,
    Maximized INTEGER NOT NULL DEFAULT 0);

-- This workstation's own options; one row. Read by position: 0 to 9, then
-- DeviceHistoryTempSavedPath at 13. Columns 10 to 12 are kept free for later
-- options; the client neither reads nor writes them, so their defaults hold.
CREATE TABLE IF NOT EXISTS System(
    ApplicationMaximizationType INTEGER NOT NULL DEFAULT 0,
    EnableAutoLogin INTEGER NOT NULL DEFAULT 0,
    VideoSavedPath TEXT NOT NULL DEFAULT '',
    PictureSavedPath TEXT NOT NULL DEFAULT '',
    DisplayScale INTEGER NOT NULL DEFAULT 0,
    PlayPerformance INTEGER NOT NULL DEFAULT 0,
    SnapshotPicType INTEGER NOT NULL DEFAULT 0,
    EnableHardDecode INTEGER NOT NULL DEFAULT 0,
    AlarmSoundSavedPath TEXT NOT NULL DEFAULT '',
    QuitServerWhenQuitClient INTEGER NOT NULL DEFAULT 0,
    Reserved1 INTEGER NOT NULL DEFAULT 0,
    Reserved2 INTEGER NOT NULL DEFAULT 0,
    Reserved3 TEXT NOT NULL DEFAULT '',
    DeviceHistoryTempSavedPath TEXT NOT NULL DEFAULT '');

-- The last log-in on this machine; one row. Name and Password hold cipher
-- text, HDSign the machine signature the row is bound to.
CREATE TABLE IF NOT EXISTS User(
    GUID TEXT NOT NULL DEFAULT '',
    Name TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    HDSign TEXT NOT NULL DEFAULT '');

-- Index of the snapshots saved on this workstation. OccurTime is the local
-- date-time text "YYYY-MM-DD HH:MM:SS", compared as text; FileSize in KB.
CREATE TABLE IF NOT EXISTS PictureFile(
    ID TEXT NOT NULL PRIMARY KEY,
    CameraID TEXT NOT NULL DEFAULT '',
    GroupID TEXT NOT NULL DEFAULT '',
    FileName TEXT NOT NULL DEFAULT '',
    FilePath TEXT NOT NULL DEFAULT '',
    OccurTime TEXT NOT NULL DEFAULT '',
    FileSize INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS PictureFileByCamera ON PictureFile(CameraID, OccurTime);
CREATE INDEX IF NOT EXISTS PictureFileByGroup ON PictureFile(GroupID, OccurTime);
CREATE INDEX IF NOT EXISTS PictureFileByPath ON PictureFile(FilePath);

-- Index of the recordings saved on this workstation; times as in
-- PictureFile. One row per FilePath (the client updates a known path).
CREATE TABLE IF NOT EXISTS VideoFile(
    ID TEXT NOT NULL PRIMARY KEY,
    CameraID TEXT NOT NULL DEFAULT '',
    GroupID TEXT NOT NULL DEFAULT '',
    FileName TEXT NOT NULL DEFAULT '',
    FilePath TEXT NOT NULL DEFAULT '',
    PicturePath TEXT NOT NULL DEFAULT '',
    OccurTime TEXT NOT NULL DEFAULT '',
    BeginTime TEXT NOT NULL DEFAULT '',
    EndTime TEXT NOT NULL DEFAULT '',
    FileSize INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS VideoFileByCamera ON VideoFile(CameraID, OccurTime);
CREATE INDEX IF NOT EXISTS VideoFileByGroup ON VideoFile(GroupID, OccurTime);
CREATE INDEX IF NOT EXISTS VideoFileByPath ON VideoFile(FilePath);

-- The resident buttons of the main view's split-screen toolbar: split type
-- numbers, each followed by "_"; one row.
CREATE TABLE IF NOT EXISTS SplitBtnStatusInToolBar(
    SplitBtnStatus TEXT NOT NULL DEFAULT '');
