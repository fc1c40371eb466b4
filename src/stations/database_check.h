#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVector>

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

// Columns that later versions of the program added to the schema: a file
// without them is still ours, and gets them when it is opened.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* declaration;
};
const QVector<AddedColumn>& added_columns(DatabaseKind kind);
// Tables added since the first layout: a file without one is still ours,
// and gets it on open.
struct AddedTable {
    const char* table;
    const char* create; // the statement that makes it
};
const QVector<AddedTable>& added_tables(DatabaseKind kind);
// Adds the columns and tables a file lacks (old rows get the declaration's
// default). false, with SQLite's reason, when one cannot be added.
bool add_missing_columns(QSqlDatabase& db, DatabaseKind kind, QString* error);

// The same on a file, through a read-only connection of its own.
DatabaseCheck check_database_file(const QString& path, DatabaseKind kind, bool pages);
