/*
 * Tests how the station and logbook database files are made, checked and opened.
 * init_missing_databases creates only the files a DatabaseFiles pair lacks.
 * StationDatabase::open_databases_at_start then checks both files and returns a Failure that names
 * the bad one; on success, tables are queried through station(). Most cases build fresh files in a
 * temporary folder and then damage them with run_on, which uses a connection of its own. The last
 * tests cover path settings, identifiers in any letter case, and the lists opened through
 * StationFixture.
 */
#include "common/program_folder.h"
#include "settings/settings.h"
#include "station_fixture.h"
#include "stations/database_check.h"

#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The first call returns both paths. After the logbook is removed, the second call returns only
// the logbook path and leaves the station file byte-for-byte the same. A new station file holds
// channel rows 1 to 199 and filled country, station-type and band lists.
TEST(StationDatabase, InitMakesOnlyWhatIsMissing) {
    QTemporaryDir dir;
    const DatabaseFiles files{dir.filePath("sondrel.db"), dir.filePath("logbook.db")};
    QString error;
    EXPECT_EQ(init_missing_databases(files, &error), (QStringList{files.station, files.logbook}));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QFile::remove(files.logbook);
    QFile station(files.station);
    ASSERT_TRUE(station.open(QIODevice::ReadOnly));
    const QByteArray before = station.readAll();
    station.close();
    EXPECT_EQ(init_missing_databases(files, &error), QStringList{files.logbook});
    ASSERT_TRUE(station.open(QIODevice::ReadOnly));
    EXPECT_EQ(station.readAll(), before);

    StationDatabase db(files, "init-");
    ASSERT_EQ(db.open_databases_at_start(), StationDatabase::Failure::None);
    QSqlQuery q(db.station());
    ASSERT_TRUE(q.exec("SELECT count(*), min(ID), max(ID) FROM tbl_channel") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 199);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 199);
    EXPECT_GT(db.countries().size(), 190);
    EXPECT_TRUE(db.countries().contains("ITALY"));
    EXPECT_TRUE(db.station_types().contains("TIME SIGNAL"));
    EXPECT_FALSE(db.station_types().contains(""));
    EXPECT_GT(db.band_rows().size(), 40);
}

// Runs statements on a database file through a connection of its own.
void run_on(const QString& path, const QStringList& statements) {
    if (statements.isEmpty()) {
        return; // opening would make a missing file
    }
    // A fresh UUID keeps each call's connection name apart from every other connection open in the
    // process.
    const QString name = QStringLiteral("edit-") + QUuid::createUuid().toString();
    {
        // The inner scope destroys this handle and its queries before removeDatabase, since Qt
        // warns when a connection still in use is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Each case starts from freshly made files, then removes, overwrites or alters one of them. It
// expects the Failure that names the bad file, and a reason that contains that file's name. Layout
// is judged by tables and columns: a missing table or column refuses the file, while names in
// another letter case and an extra column are accepted.
TEST(StationDatabase, MissingOrForeignFilesAreRefused) {
    using F = StationDatabase::Failure;
    struct Case {
        const char* what;
        bool station_missing;
        bool logbook_missing;
        QByteArray station_bytes; // replaces the station file when set
        QStringList station_sql;  // run on the station file
        QStringList logbook_sql;  // run on the logbook file
        F expected;
    } cases[] = {
        {"both present", false, false, {}, {}, {}, F::None},
        {"no station file", true, false, {}, {}, {}, F::Station},
        {"no logbook file", false, true, {}, {}, {}, F::Logbook},
        {"not SQLite", false, false, "Standard Jet DB\x00\x01 not ours", {}, {}, F::Station},
        {"empty file", false, false, QByteArray(""), {}, {}, F::Station},
        {"another program's tbl_frequency",
         false,
         false,
         {},
         {"DROP TABLE tbl_frequency", "CREATE TABLE tbl_frequency (x INTEGER)"},
         {},
         F::Station},
        {"a station table short of a column",
         false,
         false,
         {},
         {"ALTER TABLE tbl_channel DROP COLUMN Remarks"},
         {},
         F::Station},
        {"the band table missing", false, false, {}, {"DROP TABLE tbl_band"}, {}, F::Station},
        {"another program's tbl_log",
         false,
         false,
         {},
         {},
         {"DROP TABLE tbl_log", "CREATE TABLE tbl_log (ID INTEGER)"},
         F::Logbook},
        {"columns in other letter cases and one more",
         false,
         false,
         {},
         {"ALTER TABLE tbl_frequency RENAME COLUMN Frequenza TO FREQUENZA",
          "ALTER TABLE tbl_frequency ADD COLUMN mine TEXT"},
         {},
         F::None},
    };
    int n = 0;
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const DatabaseFiles files{dir.filePath("s.db"), dir.filePath("l.db")};
        QString error;
        init_missing_databases(files, &error);
        if (c.station_missing) {
            QFile::remove(files.station);
        }
        if (c.logbook_missing) {
            QFile::remove(files.logbook);
        }
        // isNull, not isEmpty, decides here: QByteArray("") is empty but not null, so the "empty
        // file" case truncates the station file to zero bytes while {} leaves it alone.
        if (!c.station_bytes.isNull()) {
            QFile f(files.station);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.station_bytes);
        }
        run_on(files.station, c.station_sql);
        run_on(files.logbook, c.logbook_sql);
        // ++n gives each case's StationDatabase a different second argument, "refuse1-",
        // "refuse2-" and so on.
        StationDatabase db(files, QStringLiteral("refuse%1-").arg(++n));
        QString why;
        EXPECT_EQ(db.open_databases_at_start(&why), c.expected) << c.what;
        if (c.expected != F::None) {
            EXPECT_TRUE(why.contains(c.expected == F::Station ? "s.db" : "l.db"))
                << c.what << ": " << why.toStdString();
        }
        // Refusing never creates the missing file.
        EXPECT_EQ(QFile::exists(files.station), !c.station_missing) << c.what;
    }
}

// A file that another program holds is reported as locked, not as invalid.
TEST(StationDatabase, ALockedFileIsReportedAsLocked) {
    // A second connection holds BEGIN EXCLUSIVE on the station file, keeping SQLite's lock.
    // Opening must then give StationLocked with "locked" in the reason, not a plain Station
    // failure.
    QTemporaryDir dir;
    const DatabaseFiles files{dir.filePath("s.db"), dir.filePath("l.db")};
    QString error;
    init_missing_databases(files, &error);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        other.setDatabaseName(files.station);
        ASSERT_TRUE(other.open());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
        StationDatabase db(files, "locked-");
        QString why;
        EXPECT_EQ(db.open_databases_at_start(&why), StationDatabase::Failure::StationLocked);
        EXPECT_TRUE(why.contains("locked")) << why.toStdString();
        // Rollback and close before the scope ends, so removeDatabase below finds the connection
        // unused.
        hold.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("other-program");
}

// Row n of the channel table is memory channel n: rows lost from a file come
// back empty when it is opened, and rows beyond 199 are left alone.
TEST(StationDatabase, MissingChannelRowsAreAddedAtOpen) {
    // Rows 1, 100 and 199 are deleted, row 7 is changed and row 250 is added. After opening there
    // are 200 rows: 199 numbered 1 to 199 plus 250. Row 7 still says "kept", so only the missing
    // rows are inserted and the table is not rebuilt.
    QTemporaryDir dir;
    const DatabaseFiles files{dir.filePath("s.db"), dir.filePath("l.db")};
    QString error;
    init_missing_databases(files, &error);
    run_on(files.station, {"UPDATE tbl_channel SET Station = 'kept' WHERE ID = 7",
                           "DELETE FROM tbl_channel WHERE ID IN (1, 100, 199)",
                           "INSERT INTO tbl_channel (ID, Station) VALUES (250, 'surplus')"});
    StationDatabase db(files, "channels-");
    ASSERT_EQ(db.open_databases_at_start(&error), StationDatabase::Failure::None);
    QSqlQuery q(db.station());
    ASSERT_TRUE(q.exec("SELECT count(*), min(ID), max(ID) FROM tbl_channel") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 200);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 250);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM tbl_channel WHERE ID BETWEEN 1 AND 199") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 199);
    ASSERT_TRUE(q.exec("SELECT Station FROM tbl_channel WHERE ID = 7") && q.next());
    EXPECT_EQ(q.value(0).toString(), "kept");
}

// A file of the layout before UTC events and schedule days: it is ours
// (also as a backup to restore), and opening it adds the columns, the rows
// kept, old events local and every day.
TEST(StationDatabase, AnEarlierLayoutGetsTheNewColumns) {
    QTemporaryDir dir;
    const DatabaseFiles files{dir.filePath("s.db"), dir.filePath("l.db")};
    QString error;
    init_missing_databases(files, &error);
    // Dropping the newer columns and the site table imitates the earlier layout; one timer row and
    // one frequency row are added to show rows survive the upgrade.
    run_on(files.station,
           {"ALTER TABLE tbl_timer DROP COLUMN utc", "ALTER TABLE tbl_timer DROP COLUMN days",
            "ALTER TABLE tbl_frequency DROP COLUMN Days", "ALTER TABLE TBL_PREF1 DROP COLUMN Days",
            "ALTER TABLE tbl_frequency DROP COLUMN source",
            "ALTER TABLE tbl_frequency DROP COLUMN site",
            "ALTER TABLE tbl_frequency DROP COLUMN power",
            "ALTER TABLE tbl_frequency DROP COLUMN azimuth", "DROP TABLE tbl_site",
            "INSERT INTO tbl_timer (start, stop, stazione) VALUES ('06:00', '06:30', 'Kept')",
            "INSERT INTO tbl_frequency (Frequenza, Stazione) VALUES (9420, 'Kept too')"});
    // The earlier layout passes the file check before any upgrade has run.
    EXPECT_TRUE(check_database_file(files.station, DatabaseKind::Station, true).ok());
    {
        StationDatabase db(files, "upgrade-");
        ASSERT_EQ(db.open_databases_at_start(&error), StationDatabase::Failure::None)
            << error.toStdString();
        QSqlQuery q(db.station());
        ASSERT_TRUE(q.exec("SELECT start, stop, stazione, utc, days FROM tbl_timer") && q.next());
        EXPECT_EQ(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(),
                  "06:0006:30Kept");
        // Old timer rows get utc 0 and empty days.
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(4).toString(), "");
        ASSERT_TRUE(q.exec("SELECT Stazione, Days, source FROM tbl_frequency") && q.next());
        EXPECT_EQ(q.value(0).toString(), "Kept too");
        EXPECT_TRUE(q.value(1).isNull());
        EXPECT_EQ(q.value(2).toString(), "") << "a station of an older file is the user's own";
        EXPECT_TRUE(q.exec("SELECT Days FROM TBL_PREF1"));
        EXPECT_TRUE(q.exec("SELECT site, power, azimuth FROM tbl_frequency"));
        EXPECT_TRUE(q.exec("SELECT code, name, country, latitude, longitude FROM tbl_site"))
            << "the sites' table made";
        // Closed so the second StationDatabase below opens the upgraded files on its own.
        db.close();
    }
    // Opened again, nothing more is added.
    StationDatabase again(files, "upgrade-again-");
    EXPECT_EQ(again.open_databases_at_start(&error), StationDatabase::Failure::None);
}

// An absolute station_db setting is still joined onto the program folder, giving a double slash.
// An unset logbook setting gives logbook.db in that folder.
TEST(StationDatabase, SettingsPathsAreAlwaysInsideTheProgramFolder) {
    Settings s;
    s.station_db = "/abs/stations.db";
    const DatabaseFiles files = DatabaseFiles::from_settings(ProgramFolder("/prog"), s);
    EXPECT_EQ(files.station, "/prog//abs/stations.db");
    EXPECT_EQ(files.logbook, "/prog/logbook.db");
}

// The fixture adds one row and reopens. Every spelling of table and column name must reach the
// same non-empty data, and the list's text() lookup by "b_TIME" must find the B_time value.
TEST(StationDatabase, IdentifiersInAnyCaseReachTheSameTableAndColumn) {
    StationFixture f;
    f.add({7205, "RAI", "AM", "WIDE", "SLOW", "OFF", "", "06:00", "07:00"});
    f.reopen();
    for (const char* statement :
         {"SELECT B_time FROM tbl_frequency", "SELECT b_time FROM TBL_FREQUENCY",
          "SELECT B_Time FROM TBL_frequency", "SELECT FREQUENZA, frequenza FROM tbl_Frequency"}) {
        QSqlQuery q(f.database.station());
        ASSERT_TRUE(q.exec(statement) && q.next()) << statement;
        EXPECT_FALSE(q.value(0).toString().isEmpty()) << statement;
    }
    QSqlQuery q(f.database.station());
    EXPECT_TRUE(q.exec("SELECT count(*) FROM tbl_pref1"));
    EXPECT_TRUE(q.exec("SELECT count(*) FROM TBL_PREF1"));
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).text(0, "b_TIME"), "06:00");
}

// collega_dbgrid empties tbl_spotter while opening the lists, so the spot list shows no rows while
// the channel list shows all 199.
TEST(StationDatabase, OpeningTheListsEmptiesTheSpots) {
    StationFixture f;
    QSqlQuery q(f.database.station());
    ASSERT_TRUE(q.exec("INSERT INTO tbl_spotter (\"From\", DX) VALUES ('IK2ABC', 'JA1XYZ')"));
    f.lists.collega_dbgrid();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Spots).rowCount(), 0);
    ASSERT_TRUE(q.exec("SELECT count(*) FROM tbl_spotter") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(f.lists.list(ListLayout::Id::Channels).rowCount(), 199);

    // A spot table that cannot be emptied is said, and the other lists open.
    ASSERT_TRUE(q.exec("DROP TABLE tbl_spotter"));
    QString error;
    // With the spot table dropped, it returns false with the reason in error, but the channel list
    // still opens.
    EXPECT_FALSE(f.lists.collega_dbgrid(&error));
    EXPECT_TRUE(error.startsWith("The spot table was not emptied: ")) << error.toStdString();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Channels).rowCount(), 199);
}

} // namespace
