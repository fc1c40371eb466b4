#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class ProgramFolder;
struct Settings;

// Where the two database files are, and how missing ones are made.
struct DatabaseFiles {
    QString station;
    QString logbook;

    // The settings values are always taken relative to the program folder,
    // even when they look absolute.
    static DatabaseFiles from_settings(const ProgramFolder& folder, const Settings& settings);
};

// Creates whichever file is missing, with its schema and reference rows (199
// empty channels, countries and station types, the band plan); an existing
// file is never touched. Returns the files it made; on failure *error says
// why and nothing half-made is left behind.
QStringList init_missing_databases(const DatabaseFiles& files, QString* error);

// The schema and reference lists are compiled into this library; a static
// library must register them itself before the first use.
void register_data_resources();

// Runs one of the schema scripts compiled in, "station_schema.sql" or
// "logbook_schema.sql", on an open database.
bool run_schema(QSqlDatabase& db, const QString& script, QString* error);

// Adds the demonstration station list to a station database.
bool load_demo_stations(const QString& station_file, QString* error);
