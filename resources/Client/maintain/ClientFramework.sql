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
