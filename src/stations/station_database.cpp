/*
 * Holds two named Qt SQLite connections, station and logbook, whose names start with a prefix so
 * that several instances can coexist. Both are opened by open_one(), which checks the file, adds
 * missing columns, tunes the cache, restores the channel rows and registers casefold(). The
 * readers fetch a connection by name at each call and keep nothing open themselves. The destructor
 * closes both connections and then removes their names.
 */
#include "stations/station_database.h"

#include "stations/sqlite_text.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

StationDatabase::StationDatabase(DatabaseFiles files, const QString& prefix)
    : files_(std::move(files)), station_name_(prefix + QStringLiteral("station")),
      logbook_name_(prefix + QStringLiteral("logbook")) {}

StationDatabase::~StationDatabase() {
    close();
    QSqlDatabase::removeDatabase(station_name_);
    QSqlDatabase::removeDatabase(logbook_name_);
}

// A connection name already registered is reused, so a reopen needs no new name. Every failure
// after the open closes the connection before returning.
DatabaseCheck StationDatabase::open_one(const QString& connection, const QString& path,
                                        DatabaseKind kind) {
    if (!QFileInfo(path).isFile()) {
        return {DatabaseCheck::Result::Missing, QStringLiteral("%1: no such file").arg(path)};
    }
    QSqlDatabase db = QSqlDatabase::contains(connection)
                          ? QSqlDatabase::database(connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Another program may hold the file for a moment: wait rather than fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        return {DatabaseCheck::Result::Foreign, db.lastError().text()};
    }
    const DatabaseCheck check = check_database(db, kind, path, false);
    if (!check.ok()) {
        db.close();
        return check;
    }
    // A file of an earlier version gets the columns added since.
    if (QString error; !add_missing_columns(db, kind, &error)) {
        db.close();
        return {DatabaseCheck::Result::Damaged, QStringLiteral("%1: %2").arg(path, error)};
    }
    // The lists read a whole table in the order of an index, a row at a
    // time: with the file mapped and a cache that holds a list of tens of
    // thousands of stations, no page is read twice through a system call.
    QSqlQuery tune(db);
    // mmap_size is in bytes: 268435456 is 256 MiB. A negative cache_size counts KiB, so -32768
    // gives 32 MiB.
    tune.exec(QStringLiteral("PRAGMA mmap_size = 268435456"));
    tune.exec(QStringLiteral("PRAGMA cache_size = -32768"));
    // Row n of the channel table stands for memory channel n: missing rows
    // come back empty (a file may have lost some); surplus rows stay.
    if (kind == DatabaseKind::Station) {
        // The recursive query counts 1 to 199, and only missing IDs are inserted. For example, a
        // table holding IDs 1 to 150 gets rows 151 to 199.
        tune.exec(QStringLiteral(
            "WITH RECURSIVE n(id) AS (SELECT 1 UNION ALL SELECT id + 1 FROM n WHERE id < 199) "
            "INSERT INTO tbl_channel (ID) SELECT id FROM n "
            "WHERE id NOT IN (SELECT ID FROM tbl_channel WHERE ID IS NOT NULL)"));
    }
    // The lists' text filters compare with it.
    if (!add_casefold_function(db)) {
        db.close();
        return {DatabaseCheck::Result::Foreign,
                QStringLiteral("%1: not an SQLite connection").arg(path)};
    }
    return check;
}

// The station file is opened first, and the first failure stops, leaving the logbook untouched. A
// Locked result maps to the file's locked failure, and any other result to its invalid one.
StationDatabase::Failure StationDatabase::open_databases_at_start(QString* why) {
    const struct {
        const QString& connection;
        const QString& path;
        DatabaseKind kind;
        Failure invalid, locked;
    } files[] = {
        {station_name_, files_.station, DatabaseKind::Station, Failure::Station,
         Failure::StationLocked},
        {logbook_name_, files_.logbook, DatabaseKind::Logbook, Failure::Logbook,
         Failure::LogbookLocked},
    };
    for (const auto& f : files) {
        const DatabaseCheck check = open_one(f.connection, f.path, f.kind);
        if (!check.ok()) {
            if (why) {
                *why = check.why;
            }
            return check.result == DatabaseCheck::Result::Locked ? f.locked : f.invalid;
        }
    }
    return Failure::None;
}

// Both files are tried even when the first fails, so the list can hold two messages.
QStringList StationDatabase::apri_collegamenti_database() {
    QStringList errors;
    if (!open_one(station_name_, files_.station, DatabaseKind::Station).ok()) {
        errors.append(QStringLiteral("Error reopening database 1 !"));
    }
    if (!open_one(logbook_name_, files_.logbook, DatabaseKind::Logbook).ok()) {
        errors.append(QStringLiteral("Error reopening database 2 !"));
    }
    return errors;
}

// Closing keeps both names registered, so open_one() can open them again.
void StationDatabase::close() {
    for (const QString& name : {station_name_, logbook_name_}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
        }
    }
}

QSqlDatabase StationDatabase::station() const {
    return QSqlDatabase::database(station_name_, false);
}

QSqlDatabase StationDatabase::logbook() const {
    return QSqlDatabase::database(logbook_name_, false);
}

QVector<BandTable::Band> StationDatabase::band_rows() const {
    QVector<BandTable::Band> rows;
    QSqlQuery q(station());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT fmin, fmax, descr FROM tbl_band"))) {
        // At most BandTable::max_rows rows are read; the rest of the table is ignored.
        while (q.next() && rows.size() < BandTable::max_rows) {
            rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        }
    }
    return rows;
}

QStringList StationDatabase::reference_column(const char* column, bool skip_empty) const {
    QStringList out;
    QSqlQuery q(station());
    q.setForwardOnly(true);
    // The column name is written into the text, not bound. Only the fixed names passed by
    // countries() and station_types() reach this call.
    if (q.exec(QStringLiteral("SELECT %1 FROM tbl_country").arg(QLatin1String(column)))) {
        while (q.next()) {
            const QString value = q.value(0).toString();
            if (!skip_empty || !value.isEmpty()) {
                out.append(value);
            }
        }
    }
    return out;
}

QStringList StationDatabase::countries() const {
    return reference_column("country", false);
}

QStringList StationDatabase::station_types() const {
    return reference_column("type", true);
}

// The values are distinct and never null, and they come back in no set order.
QStringList StationDatabase::station_values(const char* column) const {
    QStringList out;
    QSqlQuery q(station());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT DISTINCT %1 FROM tbl_frequency WHERE %1 IS NOT NULL")
                   .arg(QLatin1String(column)))) {
        while (q.next()) {
            out.append(q.value(0).toString());
        }
    }
    return out;
}

// Failure::None gives an empty text.
QString StationDatabase::failure_text(Failure failure) {
    switch (failure) {
    case Failure::None:
        break;
    case Failure::Station:
        return QStringLiteral("Station database not found or invalid !");
    case Failure::Logbook:
        return QStringLiteral("LogBook database not found or invalid !");
    case Failure::StationLocked:
        return QStringLiteral("Station database locked by another program !");
    case Failure::LogbookLocked:
        return QStringLiteral("LogBook database locked by another program !");
    }
    return {};
}
