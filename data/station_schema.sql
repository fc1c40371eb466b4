-- The station database: stations, preferred stations, timed events, DX
-- spots, memory channels and the two reference lists.
-- Times of day are "HH:MM" texts, frequencies REAL kHz.
PRAGMA user_version = 1;

CREATE TABLE tbl_frequency (
    Frequenza REAL,
    Stazione  VARCHAR(255),
    Call      VARCHAR(255),
    Tipo      VARCHAR(255),
    Nazione   VARCHAR(255),
    Lingua    VARCHAR(20),
    B_time    TEXT,
    E_time    TEXT,
    Notes     VARCHAR(255),
    Modo      VARCHAR(255),
    BWidth    VARCHAR(255),
    Atten     VARCHAR(255),
    AGC       VARCHAR(255),
    Days      VARCHAR(20),
    source    VARCHAR(20) NOT NULL DEFAULT '',
    site      VARCHAR(20),
    power     VARCHAR(10),
    azimuth   VARCHAR(10),
    ID        INTEGER CONSTRAINT ID PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX tbl_frequency_frequenza ON tbl_frequency (Frequenza);

CREATE TABLE TBL_PREF1 (
    Frequenza REAL,
    Stazione  VARCHAR(255),
    Call      VARCHAR(255),
    Tipo      VARCHAR(255),
    Nazione   VARCHAR(255),
    Lingua    VARCHAR(12),
    B_time    TEXT,
    E_time    TEXT,
    Notes     VARCHAR(255),
    Modo      VARCHAR(255),
    BWidth    VARCHAR(255),
    Atten     VARCHAR(255),
    AGC       VARCHAR(255),
    Days      VARCHAR(20),
    ID        INTEGER CONSTRAINT ID PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE tbl_timer (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    start     VARCHAR(255),
    stop      VARCHAR(255),
    frequenza VARCHAR(20),
    stazione  VARCHAR(50),
    call      VARCHAR(50),
    decoder   VARCHAR(50),
    modo      VARCHAR(255),
    bwidth    VARCHAR(255),
    atten     VARCHAR(255),
    agc       VARCHAR(255),
    relais    VARCHAR(255),
    radio     VARCHAR(25),
    utc       INTEGER NOT NULL DEFAULT 0,
    days      VARCHAR(7) NOT NULL DEFAULT ''
);

CREATE TABLE tbl_spotter (
    "From"    VARCHAR(255),
    DX        VARCHAR(255),
    Frequency VARCHAR(255),
    Comment   VARCHAR(255),
    Time      VARCHAR(255),
    Locator   VARCHAR(255)
);

CREATE TABLE tbl_channel (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    Frequency REAL,
    Station   VARCHAR(255),
    Call      VARCHAR(255),
    Type      VARCHAR(255),
    Country   VARCHAR(255),
    Remarks   VARCHAR(255),
    Mode      VARCHAR(255),
    BWidth    VARCHAR(255),
    Atten     VARCHAR(255),
    AGC       VARCHAR(255)
);

CREATE TABLE tbl_country (
    country   VARCHAR(255),
    type      VARCHAR(255)
);

CREATE TABLE tbl_band (
    fmin      INTEGER,
    fmax      INTEGER,
    descr     VARCHAR(255)
);

CREATE TABLE tbl_site (code VARCHAR(20) NOT NULL PRIMARY KEY, name VARCHAR(80), country VARCHAR(20), latitude REAL, longitude REAL);
