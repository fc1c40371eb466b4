/*
 * Decides whether an SQLite file is a station or logbook database of this program, and brings an
 * older one up to date. The expected tables and columns come from running the schema scripts into
 * an in-memory database once; a file passes when it has all of them, extra ones allowed, except
 * those in added_columns and added_tables, which add_missing_columns creates. check_database_file
 * opens the file read-only under its own connection name and hands it to check_database, which
 * probes it, compares schemas and can check its pages.
 */
#include "stations/database_check.h"

#include "stations/database_files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <mutex>

namespace {

// lower-case table -> lower-case columns
using Schema = QHash<QString, QStringList>;

// Table and column names are lower-cased so comparisons ignore case; a table whose columns can't
// be listed gets an empty list, and a failed table listing gives an empty schema.
Schema schema_of(const QSqlDatabase& db) {
    Schema schema;
    QSqlQuery tables(db);
    tables.setForwardOnly(true);
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        return schema;
    }
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QStringList columns;
        QSqlQuery info(db);
        info.setForwardOnly(true);
        info.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        info.addBindValue(table);
        if (info.exec()) {
            while (info.next()) {
                columns.append(info.value(0).toString().toLower());
            }
        }
        schema.insert(table.toLower(), columns);
    }
    return schema;
}

// Our schema as the program's own script makes it, read back from a
// database in memory: the check can never drift from what --init writes.
const Schema& expected_schema(DatabaseKind kind) {
    // Both kinds are built on the first call only, even if several threads call, and kept for the
    // program's life; a UUID gives each in-memory connection a name no other connection uses.
    static Schema station, logbook;
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [target, script] : {std::pair{&station, "station_schema.sql"},
                                      std::pair{&logbook, "logbook_schema.sql"}}) {
            const QString name = QStringLiteral("schema-") + QUuid::createUuid().toString();
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(QStringLiteral(":memory:"));
                QString error;
                // If the script doesn't run, that kind's schema stays empty and no table is then
                // demanded of a file.
                if (db.open() && run_schema(db, QLatin1String(script), &error)) {
                    *target = schema_of(db);
                    // sqlite_sequence is SQLite's own table for AUTOINCREMENT counters, not part
                    // of the script, so it is never demanded.
                    target->remove(QStringLiteral("sqlite_sequence"));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    });
    return kind == DatabaseKind::Station ? station : logbook;
}

// Case is ignored because the list spells names as created ("TBL_PREF1", "Days") while schema_of
// lower-cases them.
bool is_added(DatabaseKind kind, const QString& table, const QString& column) {
    for (const AddedColumn& a : added_columns(kind)) {
        if (table.compare(QLatin1String(a.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(a.column), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool is_busy(const QSqlError& e) {
    // SQLITE_BUSY, SQLITE_LOCKED
    return e.nativeErrorCode() == QLatin1String("5") || e.nativeErrorCode() == QLatin1String("6");
}

bool is_not_a_database(const QSqlError& e) {
    return e.nativeErrorCode() == QLatin1String("26"); // SQLITE_NOTADB
}

} // namespace

// Only station databases have added columns; a logbook gets an empty list. Each NOT NULL column
// carries a DEFAULT, which SQLite requires for ALTER TABLE ADD COLUMN.
const QVector<AddedColumn>& added_columns(DatabaseKind kind) {
    // The timer's UTC events and days, the schedules' days of a station and
    // the schedule it came from.
    static const QVector<AddedColumn> station{
        {"tbl_timer", "utc", "INTEGER NOT NULL DEFAULT 0"},
        {"tbl_timer", "days", "VARCHAR(7) NOT NULL DEFAULT ''"},
        {"tbl_frequency", "Days", "VARCHAR(20)"},
        {"TBL_PREF1", "Days", "VARCHAR(20)"},
        // The schedule a station came from ("EiBi A26"); empty: the user's own.
        {"tbl_frequency", "source", "VARCHAR(20) NOT NULL DEFAULT ''"},
        // A station's transmitter: its site code, power and antenna azimuth.
        {"tbl_frequency", "site", "VARCHAR(20)"},
        {"tbl_frequency", "power", "VARCHAR(10)"},
        {"tbl_frequency", "azimuth", "VARCHAR(10)"},
    };
    static const QVector<AddedColumn> none;
    return kind == DatabaseKind::Station ? station : none;
}

const QVector<AddedTable>& added_tables(DatabaseKind kind) {
    // Transmitter sites with their coordinates, from the schedules' lists.
    static const QVector<AddedTable> station{
        {"tbl_site", "CREATE TABLE tbl_site (code VARCHAR(20) NOT NULL PRIMARY KEY, "
                     "name VARCHAR(80), country VARCHAR(20), latitude REAL, longitude REAL)"},
    };
    static const QVector<AddedTable> none;
    return kind == DatabaseKind::Station ? station : none;
}

// error must not be null; the first failure stops the work and returns false.
bool add_missing_columns(QSqlDatabase& db, DatabaseKind kind, QString* error) {
    // Tables come first; IF NOT EXISTS lets the same statement run on a file that has the table
    // already.
    for (const AddedTable& t : added_tables(kind)) {
        QSqlQuery q(db);
        // The statement is the program's own, never outside text.
        if (!q.exec(QString::fromLatin1(t.create).replace(
                QLatin1String("CREATE TABLE "), QLatin1String("CREATE TABLE IF NOT EXISTS ")))) {
            *error = QStringLiteral("%1 not added: %2")
                         .arg(QLatin1String(t.table), q.lastError().databaseText());
            return false;
        }
    }
    // The schema is read once, after the tables are made; a column whose table is absent is
    // skipped, and one already there, matched lower-case, is left alone. A station file without
    // tbl_frequency.source, say, gets "ALTER TABLE tbl_frequency ADD COLUMN source VARCHAR(20) NOT
    // NULL DEFAULT ''".
    const Schema found = schema_of(db);
    for (const AddedColumn& a : added_columns(kind)) {
        const auto have = found.constFind(QString::fromLatin1(a.table).toLower());
        if (have == found.cend() || have->contains(QString::fromLatin1(a.column).toLower())) {
            continue;
        }
        QSqlQuery q(db);
        // Names and declarations are the program's own, never outside text.
        if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(QLatin1String(a.table), QLatin1String(a.column),
                             QLatin1String(a.declaration)))) {
            *error = QStringLiteral("%1.%2 not added: %3")
                         .arg(QLatin1String(a.table), QLatin1String(a.column),
                              q.lastError().databaseText());
            return false;
        }
    }
    return true;
}

DatabaseCheck check_database(const QSqlDatabase& db, DatabaseKind kind, const QString& path,
                             bool pages) {
    using R = DatabaseCheck::Result;
    const QString file = QDir::toNativeSeparators(path);
    const QString what = kind == DatabaseKind::Station ? QStringLiteral("a station database")
                                                       : QStringLiteral("a logbook database");
    // SQLite opens a file lazily: the first query tells a database from
    // anything else.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError e = probe.lastError();
        if (is_busy(e)) {
            return {R::Locked, QStringLiteral("%1 is locked by another program").arg(file)};
        }
        if (is_not_a_database(e)) {
            return {R::Foreign, QStringLiteral("%1 is not %2").arg(file, what)};
        }
        return {R::Damaged, QStringLiteral("%1 cannot be read: %2").arg(file, e.databaseText())};
    }
    const Schema found = schema_of(db);
    const Schema& expected = expected_schema(kind);
    // Only the expected tables and columns are looked for, so a file may carry more of its own.
    // QHash order is unspecified, so with several tables missing, which one is reported isn't
    // fixed.
    for (auto t = expected.cbegin(); t != expected.cend(); ++t) {
        const auto have = found.constFind(t.key());
        const bool added = std::any_of(
            added_tables(kind).cbegin(), added_tables(kind).cend(), [&](const AddedTable& a) {
                return t.key().compare(QLatin1String(a.table), Qt::CaseInsensitive) == 0;
            });
        if (have == found.cend() && added) {
            continue; // made on open
        }
        if (have == found.cend()) {
            return {R::Foreign,
                    QStringLiteral("%1 is not %2: it has no table %3").arg(file, what, t.key())};
        }
        for (const QString& column : t.value()) {
            // A column from added_columns may be absent, as add_missing_columns adds it; expected
            // names are already lower-case, as schema_of made them.
            if (!have->contains(column) && !is_added(kind, t.key(), column)) {
                return {R::Foreign, QStringLiteral("%1 is not %2: table %3 has no column %4")
                                        .arg(file, what, t.key(), column)};
            }
        }
    }
    // pages asks for SQLite's integrity check, which reads the whole file; the argument 1 stops it
    // at the first problem, whose text becomes the message.
    if (pages) {
        QSqlQuery check(db);
        check.setForwardOnly(true);
        if (!check.exec(QStringLiteral("PRAGMA integrity_check(1)")) || !check.next()) {
            return {
                R::Damaged,
                QStringLiteral("%1 is damaged: %2").arg(file, check.lastError().databaseText())};
        }
        const QString verdict = check.value(0).toString();
        if (verdict != QLatin1String("ok")) {
            return {R::Damaged, QStringLiteral("%1 is damaged: %2").arg(file, verdict)};
        }
    }
    // A default DatabaseCheck, returned when every check passed.
    return {};
}

DatabaseCheck check_database_file(const QString& path, DatabaseKind kind, bool pages) {
    // A directory or a path that doesn't exist is Missing; nothing is opened.
    if (!QFileInfo(path).isFile()) {
        return {DatabaseCheck::Result::Missing,
                QStringLiteral("%1: no such file").arg(QDir::toNativeSeparators(path))};
    }
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString();
    DatabaseCheck result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only, so checking a file never changes it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A file the driver can't open at all counts as Foreign.
        if (!db.open()) {
            result = {DatabaseCheck::Result::Foreign,
                      QStringLiteral("%1 cannot be opened: %2")
                          .arg(QDir::toNativeSeparators(path), db.lastError().databaseText())};
        } else {
            result = check_database(db, kind, path, pages);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
