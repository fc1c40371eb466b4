#pragma once

#include "receiver/band_table.h"
#include "stations/database_check.h"
#include "stations/database_files.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The two open database connections, for the whole run. Both files must
// exist and be SQLite databases holding their tables: a missing or foreign
// file is refused rather than created empty.
class StationDatabase {
public:
    enum class Failure { None, Station, Logbook, StationLocked, LogbookLocked };

    // connection_prefix keeps the connections of two instances apart (tests).
    explicit StationDatabase(DatabaseFiles files, const QString& connection_prefix = QString());
    ~StationDatabase();
    StationDatabase(const StationDatabase&) = delete;
    StationDatabase& operator=(const StationDatabase&) = delete;

    // Opens the station database, then the logbook; stops at the first that
    // fails and says which, and whether another program holds it locked.
    // *why says what is wrong, naming the file.
    Failure open_databases_at_start(QString* why = nullptr);
    // What the user is told of a failure at start ("... not found or invalid !").
    static QString failure_text(Failure failure);
    // Opens both again after maintenance; returns the messages of those that
    // failed ("Error reopening database 1 !" / "... 2 !").
    QStringList apri_collegamenti_database();
    void close();

    QSqlDatabase station() const;
    QSqlDatabase logbook() const;
    const DatabaseFiles& files() const { return files_; }

    // Reference lists, read whole in stored order.
    QVector<BandTable::Band> band_rows() const;
    QStringList countries() const;
    QStringList station_types() const; // non-empty types only
    // The distinct texts of a column of the station list.
    QStringList station_values(const char* column) const;

private:
    QStringList reference_column(const char* column, bool skip_empty) const;
    DatabaseCheck open_one(const QString& connection, const QString& path, DatabaseKind kind);

    DatabaseFiles files_;
    QString station_name_;
    QString logbook_name_;
};
