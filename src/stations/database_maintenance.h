#pragma once

#include <QString>

class Clock;
class Prompt;
class StationLists;

// Backup, restore and compaction of the station database file. The station
// file is only ever replaced whole (a copy checked first, then renamed over
// it), so a failure leaves the database as it was.
class DatabaseMaintenance {
public:
    DatabaseMaintenance(StationLists& lists, Prompt& prompt, const Clock& clock);

    // "backup_" + yyyyMMddHHmm + ".sdn"
    QString proposed_backup_name() const;

    // Each tells the user the outcome with the dialog's own messages and
    // returns whether it succeeded.
    bool backup(const QString& path);
    bool restore(const QString& path);
    bool compact();

    // The compaction's temporary file: the station file with ".$$$".
    QString compact_file() const;

private:
    void say(const QString& message, bool error);
    void reopen_all();

    StationLists& lists_;
    Prompt& prompt_;
    const Clock& clock_;
};

// Whether a file is a station database: it opens as SQLite and holds the
// station tables. *why says what is wrong.
bool is_station_database(const QString& path, QString* why);
