-- Schema of the service's "System" database; every statement may run again
-- on an existing database.
CREATE TABLE IF NOT EXISTS AutoRunConfig (EnableAutoRun INTEGER NOT NULL DEFAULT 0);
