#pragma once

#include <QSqlDatabase>
#include <QString>

// Whether a file is one of our two databases. SQLite opens any file (and a
// file of another program may hold a table of the same name), so a file is
// ours only when every table and column of our schema is in it; restore also
// asks SQLite to check every page, since a damaged file can still show a
// perfect table list.
enum class DatabaseKind { Station, Logbook };

struct DatabaseCheck {
    enum class Result { Ok, Missing, Locked, Foreign, Damaged };
    Result result = Result::Ok;
    QString why; // for the user, naming the file

    bool ok() const { return result == Result::Ok; }
};

// Checks an open connection to path. With pages set, SQLite's integrity
// check runs as well.
DatabaseCheck check_database(const QSqlDatabase& db, DatabaseKind kind, const QString& path,
                             bool pages);

// The same on a file, through a read-only connection of its own.
DatabaseCheck check_database_file(const QString& path, DatabaseKind kind, bool pages);
