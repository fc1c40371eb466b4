-- The logbook database. Dates are ISO dates, times "HH:MM", Booleans 0/1.
PRAGMA user_version = 1;

CREATE TABLE tbl_log (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    data      DATE,
    ora       TEXT,
    frequenza VARCHAR(20),
    stazione  VARCHAR(100),
    call      VARCHAR(100),
    country   VARCHAR(30),
    mode      VARCHAR(255),
    note      VARCHAR(100),
    report    VARCHAR(10),
    qsl_send  INTEGER NOT NULL DEFAULT 0,
    qsl_rec   INTEGER NOT NULL DEFAULT 0
);
