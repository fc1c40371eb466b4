#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The layouts signal.db has had, told apart by PRAGMA user_version:
//   1  a row for each report: tbl_reading (time_utc, frequency, mode,
//      station, smeter_raw); never stamped, it is known by its columns;
//   2  the reports of a second share a row: tbl_reading (utc_second,
//      frequency, mode, station_id, readings) and tbl_station.
// tbl_scan is the same in both.
namespace signal_db {

constexpr int current_version = 2;

enum class Found {
    Empty,        // a new file: the tables are made
    Current,      // stamped or not, as this program writes it
    RowPerReport, // layout 1: brought up to date in one pass
    Unknown,      // another version or another program's tables: kept aside
    Damaged,      // not a database, or a corrupt one: kept aside
    Failed,       // SQLite could not look (locked, unreadable): said, nothing changed
};

struct Inspection {
    Found found = Found::Failed;
    int version = 0;
    QString error; // SQLite's reason, for Damaged and Failed
};

Inspection inspect(QSqlDatabase& db);

// Makes what is missing of the current layout and stamps it.
bool create(QSqlDatabase& db, QString* error);

// Layout 1 to the current one in one transaction: each run of reports of one
// second, frequency, mode and station becomes one row. *moved: the reports
// carried over.
bool migrate_row_per_report(QSqlDatabase& db, qint64* moved, QString* error);

// Renames the file (and a journal SQLite left beside it) to
// "<file>.<reason>-<UTC time>", never over another file; the new name, or
// empty with *error.
QString keep_aside(const QString& path, const QString& reason, const QDateTime& utc,
                   QString* error);

} // namespace signal_db
