/*
 * Recognizes and builds the signal database layout. inspect reads user_version; for an unstamped
 * file (0 or 1) it looks at the tables and at tbl_reading's columns to class it as Empty, Current,
 * RowPerReport or Unknown, and a corrupt or not-a-database error becomes Damaged. create builds
 * the current schema and stamps the version. migrate_row_per_report packs a row-per-report
 * tbl_reading into one row per second in one transaction. keep_aside renames a file and its
 * journal files out of the way.
 */
#include "signal/signal_db_layout.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace signal_db {

namespace {
constexpr int sqlite_corrupt = 11;
constexpr int sqlite_notadb = 26;

bool damaged(const QSqlError& error) {
    bool ok = false;
    // Extended codes carry the primary code in the low byte: 267 & 0xff is 11. A native code that
    // is not a number never counts as damaged.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // the primary result code
    return ok && (code == sqlite_corrupt || code == sqlite_notadb);
}

Inspection failed(const QSqlError& error) {
    return {damaged(error) ? Found::Damaged : Found::Failed, 0, error.text()};
}

bool exec(QSqlQuery& q, const QString& sql, QString* error) {
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}
} // namespace

Inspection inspect(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        return failed(q.lastError());
    }
    const int version = q.value(0).toInt();
    // A file stamped with the current version is taken at its word; any stamp other than 0 or 1 is
    // Unknown without a look at the columns.
    if (version == current_version) {
        return {Found::Current, version, {}};
    }
    if (version != 0 && version != 1) {
        return {Found::Unknown, version, {}};
    }
    // Not stamped: the columns tell.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        return failed(q.lastError());
    }
    QStringList tables;
    while (q.next()) {
        tables.append(q.value(0).toString());
    }
    if (!q.exec(QStringLiteral("SELECT name FROM pragma_table_info('tbl_reading')"))) {
        return failed(q.lastError());
    }
    QStringList columns;
    while (q.next()) {
        columns.append(q.value(0).toString());
    }
    const auto has = [&columns](std::initializer_list<const char*> names) {
        return std::all_of(names.begin(), names.end(), [&columns](const char* n) {
            return columns.contains(QLatin1String(n));
        });
    };
    // A file with no tables at all is Empty, whatever its columns query returned.
    if (tables.isEmpty()) {
        return {Found::Empty, version, {}};
    }
    // An unstamped file that already has the current columns and tbl_station is treated as
    // current.
    if (version == 0 && has({"utc_second", "frequency", "mode", "station_id", "readings"}) &&
        tables.contains(QLatin1String("tbl_station"))) {
        return {Found::Current, version, {}};
    }
    // The old columns give RowPerReport, reported as version 1 even when the stamp is 0.
    if (has({"time_utc", "frequency", "mode", "station", "smeter_raw"})) {
        return {Found::RowPerReport, 1, {}};
    }
    return {Found::Unknown, version, {}};
}

bool create(QSqlDatabase& db, QString* error) {
    QSqlQuery q(db);
    // IF NOT EXISTS lets this run over an existing file; user_version is set last, so a failure
    // part-way leaves the file unstamped.
    const char* const schema[] = {
        "CREATE TABLE IF NOT EXISTS tbl_station (station_id INTEGER PRIMARY KEY, "
        "station TEXT NOT NULL UNIQUE)",
        "CREATE TABLE IF NOT EXISTS tbl_reading (utc_second INTEGER NOT NULL, frequency REAL, "
        "mode TEXT, station_id INTEGER, readings BLOB)",
        "CREATE INDEX IF NOT EXISTS idx_reading_time ON tbl_reading (utc_second)",
        "CREATE INDEX IF NOT EXISTS idx_reading_station ON tbl_reading (station_id, utc_second)",
        "CREATE TABLE IF NOT EXISTS tbl_scan (scan_id INTEGER NOT NULL, time_utc TEXT NOT NULL, "
        "frequency REAL, station TEXT, smeter_raw INTEGER, s_units TEXT)",
    };
    for (const char* statement : schema) {
        if (!exec(q, QString::fromLatin1(statement), error)) {
            return false;
        }
    }
    return exec(q, QStringLiteral("PRAGMA user_version = %1").arg(current_version), error);
}

bool migrate_row_per_report(QSqlDatabase& db, qint64* moved, QString* error) {
    *moved = 0;
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    QSqlQuery insert(db);
    // The old indexes go with their names, which the new ones take.
    bool ok = exec(q, QStringLiteral("DROP INDEX IF EXISTS idx_reading_time"), error) &&
              exec(q, QStringLiteral("DROP INDEX IF EXISTS idx_reading_station"), error) &&
              exec(q, QStringLiteral("ALTER TABLE tbl_reading RENAME TO tbl_reading_1"), error) &&
              create(db, error) &&
              exec(q,
                   QStringLiteral("INSERT OR IGNORE INTO tbl_station (station) SELECT DISTINCT "
                                  "COALESCE(station, '') FROM tbl_reading_1"),
                   error);
    if (ok &&
        !insert.prepare(QStringLiteral("INSERT INTO tbl_reading (utc_second, frequency, "
                                       "mode, station_id, readings) VALUES (?, ?, ?, ?, ?)"))) {
        *error = insert.lastError().text();
        ok = false;
    }
    // One pass in the order the reports were written; a run of one second,
    // frequency, mode and station becomes a row. A time that is not one is
    // left out.
    q.setForwardOnly(true);
    // Reports whose time strftime cannot read are left out by the WHERE clause.
    ok = ok && exec(q,
                    QStringLiteral("SELECT CAST(strftime('%s', r.time_utc) AS INTEGER), "
                                   "r.frequency, COALESCE(r.mode, ''), s.station_id, r.smeter_raw "
                                   "FROM tbl_reading_1 r JOIN tbl_station s ON s.station = "
                                   "COALESCE(r.station, '') WHERE strftime('%s', r.time_utc) IS "
                                   "NOT NULL ORDER BY r.rowid"),
                    error);
    struct Row {
        qint64 second = -1;
        double frequency = 0;
        QString mode;
        int station = -1;
        QByteArray readings;
    } row;
    // The first call meets the empty starting row (second -1) and writes nothing.
    const auto write_row = [&] {
        if (row.readings.isEmpty()) {
            return true;
        }
        insert.bindValue(0, row.second);
        insert.bindValue(1, row.frequency);
        insert.bindValue(2, row.mode);
        insert.bindValue(3, row.station);
        insert.bindValue(4, row.readings);
        if (!insert.exec()) {
            *error = insert.lastError().text();
            return false;
        }
        return true;
    };
    while (ok && q.next()) {
        const qint64 second = q.value(0).toLongLong();
        const double frequency = q.value(1).toDouble();
        const QString mode = q.value(2).toString();
        const int station = q.value(3).toInt();
        // Three reports in one second with the same frequency, mode and station become one row of
        // 6 bytes.
        if (second != row.second || frequency != row.frequency || mode != row.mode ||
            station != row.station) {
            ok = write_row();
            row = {second, frequency, mode, station, {}};
        }
        // Clamped to 0 to 65535 so each raw fits two bytes, low first, the layout add_readings in
        // the hour summary reads.
        const int raw = std::clamp(q.value(4).toInt(), 0, 0xffff);
        row.readings.append(char(raw & 0xff));
        row.readings.append(char(raw >> 8));
        // moved counts reports, not the rows written.
        ++*moved;
    }
    if (ok && q.lastError().isValid()) {
        *error = q.lastError().text();
        ok = false;
    }
    // Releases the read so DROP TABLE does not meet a statement still reading tbl_reading_1.
    q.finish();
    ok = ok && write_row() && exec(q, QStringLiteral("DROP TABLE tbl_reading_1"), error);
    // On any failure everything rolls back and moved goes back to 0; *error is taken from commit
    // only when nothing failed before it.
    if (!ok || !db.commit()) {
        if (ok) {
            *error = db.lastError().text();
        }
        db.rollback();
        *moved = 0;
        return false;
    }
    return true;
}

QString keep_aside(const QString& path, const QString& reason, const QDateTime& utc,
                   QString* error) {
    // The name is path, reason and a UTC stamp; when taken, -2, then -3 and so on are appended
    // until a free name is found.
    const QString stem =
        path + u'.' + reason + u'-' + utc.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = stem + u'-' + QString::number(n);
    }
    QFile file(path);
    if (!file.rename(aside)) {
        *error = file.errorString();
        // On a failed rename, an empty string is returned and the companion files stay where they
        // are.
        return {};
    }
    // A journal left beside the file belongs to it, not to the new one.
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        const QString beside = path + QLatin1String(companion);
        if (QFileInfo::exists(beside)) {
            // Each companion follows the new name with its own suffix; a failed companion rename
            // is not reported.
            QFile::rename(beside, aside + QLatin1String(companion));
        }
    }
    return aside;
}

} // namespace signal_db
