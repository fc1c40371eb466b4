/*
 * Tests backup, restore and compact of the station database through DatabaseMaintenance. Each
 * outcome is reported through the fixture's prompt, and the lists are reopened on whatever file is
 * left in place. station_rows counts rows on its own SQLite connection, apart from the fixture's.
 * The failure tests check that a refused restore or compact leaves the database, and any kept
 * copy, as they were.
 */
#include "station_fixture.h"
#include "stations/database_maintenance.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Returns -1 if the file can't be opened or has no tbl_frequency table. The inner block releases
// the query and database handles before removeDatabase, which Qt needs so that the connection is
// no longer in use.
int station_rows(const QString& path) {
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count-rows");
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec("SELECT count(*) FROM tbl_frequency") && q.next()) {
            rows = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("count-rows");
    return rows;
}

TEST(DatabaseMaintenance, BackupRestoreAndTheProposedName) {
    StationFixture f;
    // The proposed name is backup_ followed by the clock's local time as year, month, day, hour
    // and minute, then .sdn.
    f.clock.local = QDateTime(QDate(2026, 12, 11), QTime(17, 5));
    DatabaseMaintenance m(f.lists, f.prompt, f.clock);
    EXPECT_EQ(m.proposed_backup_name(), "backup_202612111705.sdn");

    f.add({7205, "RAI"});
    const QString backup = f.dir.filePath("backup.sdn");
    // A file already stands at the backup's name, and the backup must overwrite it.
    QFile old(backup);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name");
    old.close();
    ASSERT_TRUE(m.backup(backup));
    EXPECT_EQ(f.prompt.dialogs.last().instruction, "Database backup success !");
    QString why;
    // is_station_database checks the written backup and fills why when it refuses the file.
    EXPECT_TRUE(is_station_database(backup, &why)) << why.toStdString();

    // This station is added after the backup, so the restore brings back the single RAI row.
    f.add({9955, "WRMI"});
    ASSERT_TRUE(m.restore(backup));
    EXPECT_EQ(f.prompt.dialogs.last().instruction, "Database restore success !");
    ListModel& stations = f.lists.list(ListLayout::Id::Stations);
    ASSERT_EQ(stations.rowCount(), 1); // the lists are open again, on the restored file
    EXPECT_EQ(stations.value(0, "Stazione").toString(), "RAI");
    // The replaced file is kept beside, whole.
    EXPECT_EQ(station_rows(f.files.station + ".bak"), 2);
    EXPECT_FALSE(QFile::exists(f.files.station + ".bak.part"));
}

// A backup whose pages were overwritten still lists its tables; the page
// check refuses it and the database and its kept copy stay as they were.
TEST(DatabaseMaintenance, ADamagedBackupIsRefused) {
    StationFixture f;
    QSqlQuery q(f.database.station());
    q.exec("BEGIN");
    // 4031 rows with long names make the backup larger than 200000 bytes, so the overwrite at
    // offset 100000 falls inside the file.
    for (int i = 0; i < 4031; ++i) {
        f.add({1000.0 + i, "A station of the list with a name of some length"});
    }
    q.exec("COMMIT");
    DatabaseMaintenance m(f.lists, f.prompt, f.clock);
    const QString backup = f.dir.filePath("backup.sdn");
    ASSERT_TRUE(m.backup(backup));
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 200000);
    file.seek(100000);
    // 60 KiB of one repeated byte overwrites pages in the middle of the file and leaves its start
    // as it was.
    file.write(QByteArray(60 * 1024, '\x5a'));
    file.close();
    QString why;
    ASSERT_FALSE(is_station_database(backup, &why));
    // The check must fail, and its reason must name the file as damaged.
    EXPECT_TRUE(why.contains("backup.sdn is damaged")) << why.toStdString();

    // The restore is refused before anything is replaced: after reopening, all 4031 rows are back,
    // the live file passes the check and no .bak copy exists.
    EXPECT_FALSE(m.restore(backup));
    EXPECT_TRUE(f.prompt.dialogs.last().instruction.startsWith("Error executing restore "))
        << f.prompt.dialogs.last().instruction.toStdString();
    f.reopen();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 4031);
    EXPECT_TRUE(is_station_database(f.files.station, &why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(f.files.station + ".bak"));
}

TEST(DatabaseMaintenance, ABadRestoreFileLeavesTheDatabaseUntouched) {
    StationFixture f;
    f.add({7205, "RAI"});
    f.reopen();
    DatabaseMaintenance m(f.lists, f.prompt, f.clock);
    const QString bad = f.dir.filePath("bad.sdn");
    QFile file(bad);
    // A plain text file is refused, and the message names it and says it is not a station
    // database.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just text");
    file.close();
    // Whatever the file is, the message names it and says what it is not.
    EXPECT_FALSE(m.restore(bad));
    EXPECT_EQ(f.prompt.dialogs.last().instruction,
              "Error executing restore " + bad + " is not a station database");
    EXPECT_FALSE(m.restore(f.files.logbook)); // SQLite, but not the station tables
    // For an SQLite file without the station tables, a colon and the reason follow the same
    // message.
    EXPECT_TRUE(f.prompt.dialogs.last().instruction.startsWith(
        "Error executing restore " + f.files.logbook + " is not a station database: "));
    f.reopen();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 1);
}

TEST(DatabaseMaintenance, CompactAndALeftoverTemporaryFile) {
    StationFixture f;
    // Of 50 stations at 1000 to 1049 kHz, the delete leaves the 11 from 1000 to 1010.
    for (int i = 0; i < 50; ++i) {
        f.add({1000.0 + i, "S"});
    }
    QSqlQuery(f.database.station()).exec("DELETE FROM tbl_frequency WHERE Frequenza > 1010");
    DatabaseMaintenance m(f.lists, f.prompt, f.clock);
    // Compacting works through sondrel.$$$ in the fixture's folder, and that file is gone after a
    // success.
    EXPECT_EQ(m.compact_file(), f.dir.filePath("sondrel.$$$"));
    ASSERT_TRUE(m.compact());
    EXPECT_EQ(f.prompt.dialogs.last().instruction, "Database compact success !");
    EXPECT_FALSE(QFile::exists(m.compact_file()));
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 11);

    // A file already at that name makes compact fail with the error message; the leftover stays
    // and the list still has its 11 rows.
    QFile leftover(m.compact_file());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left from an earlier run");
    leftover.close();
    EXPECT_FALSE(m.compact());
    EXPECT_EQ(f.prompt.dialogs.last().instruction, "ERROR!\r\n The database was not compacted!");
    EXPECT_TRUE(QFile::exists(m.compact_file()));
    f.reopen();
    EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 11);
}

} // namespace
