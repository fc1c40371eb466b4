/*
 * Backs up, restores and compacts the station database file, telling the user each outcome through
 * a Prompt dialog. Copies of the open database come from SQLite's VACUUM INTO, and each new file
 * is first written under a temporary name, then moved into place with a rename, so the station
 * file is replaced in one step. Restore and compact close the database before the rename and call
 * reopen_all afterwards, whether or not the rename worked; backup copies from the open database
 * and closes nothing.
 */
#include "stations/database_maintenance.h"

#include "common/clock.h"
#include "common/prompt.h"
#include "stations/database_check.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Replaces target by source in one step (the file system's rename).
bool replace_file(const QString& source, const QString& target, QString* why) {
    // On failure the system's reason from errno becomes *why.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// A consistent copy of an open database, made by SQLite itself.
bool copy_database(const QSqlDatabase& db, const QString& target, QString* why) {
    // SQLite's VACUUM INTO will not write over an existing non-empty file, hence the removal
    // first; a failed vacuum's partial output is removed too.
    QFile::remove(target);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(target);
    if (!q.exec()) {
        *why = q.lastError().text();
        QFile::remove(target);
        return false;
    }
    return true;
}
} // namespace

bool is_station_database(const QString& path, QString* why) {
    // Passing true runs SQLite's page-by-page integrity check as well as the schema check.
    const DatabaseCheck check = check_database_file(path, DatabaseKind::Station, true);
    *why = check.why;
    return check.ok();
}

DatabaseMaintenance::DatabaseMaintenance(StationLists& lists, Prompt& prompt, const Clock& clock)
    : lists_(lists), prompt_(prompt), clock_(clock) {}

QString DatabaseMaintenance::proposed_backup_name() const {
    // A clock reading of 14:05 ends the name in 1405.sdn, so two backups in the same minute
    // propose the same name.
    return QStringLiteral("backup_") + clock_.now_local().toString(QStringLiteral("yyyyMMddHHmm")) +
           QStringLiteral(".sdn");
}

QString DatabaseMaintenance::compact_file() const {
    const QFileInfo station(lists_.database().files().station);
    // completeBaseName drops only the last suffix: folder/stations.db gives folder/stations.$$$.
    return station.path() + u'/' + station.completeBaseName() + QStringLiteral(".$$$");
}

void DatabaseMaintenance::say(const QString& message, bool error) {
    TaskDialog d;
    d.icon = error ? PromptIcon::Error : PromptIcon::Information;
    d.instruction = message;
    prompt_.task(d);
}

void DatabaseMaintenance::reopen_all() {
    // Each message from reopening the connections gets its own error dialog, before the lists are
    // attached to their grids again.
    for (const QString& message : lists_.database().apri_collegamenti_database()) {
        say(message, true);
    }
    QString why;
    if (!lists_.collega_dbgrid(&why)) {
        say(QStringLiteral("The lists were not all opened again: ") + why, true);
    }
}

bool DatabaseMaintenance::backup(const QString& path) {
    // The copy is written to ".part" first, so a failed copy never replaces an existing backup at
    // path.
    const QString partial = path + QStringLiteral(".part");
    QString why;
    const bool ok = copy_database(lists_.database().station(), partial, &why) &&
                    replace_file(partial, path, &why);
    QFile::remove(partial);
    say(ok ? QStringLiteral("Database backup success !")
           : QStringLiteral("Error executing backup %1").arg(why),
        !ok);
    return ok;
}

bool DatabaseMaintenance::restore(const QString& path) {
    const QString station = lists_.database().files().station;
    const QString partial = station + QStringLiteral(".restore");
    const QString kept = station + QStringLiteral(".bak");
    const QString kept_partial = kept + QStringLiteral(".part");
    QString why;
    // The file replaced by a restore stays beside it until the next restore
    // that succeeds: a backup that proves wrong later is not the end of the
    // list it replaced.
    bool ok = is_station_database(path, &why);
    // The candidate file is checked, pages included, before anything is copied or closed.
    if (ok) {
        QFile::remove(partial);
        // QFile::copy does not overwrite an existing file, hence the removal just before.
        ok = QFile::copy(path, partial);
        if (!ok) {
            why = QStringLiteral("%1 cannot be copied").arg(path);
        }
    }
    if (ok) {
        // The database is closed before the current file is copied and replaced, so the copy is
        // consistent and no connection holds the file being renamed over.
        lists_.database().close();
        QFile::remove(kept_partial);
        ok = QFile::copy(station, kept_partial);
        if (!ok) {
            why = QStringLiteral("%1 cannot be kept as %2").arg(station, kept);
        }
        // The copy of the current file must succeed before the station file is replaced; if it
        // fails, the station file stays as it was.
        ok = ok && replace_file(partial, station, &why);
        // Failing to move the kept copy into place is only logged; the restore still counts as a
        // success.
        if (ok && !replace_file(kept_partial, kept, &why)) {
            qWarning("restore: the replaced database was not kept: %s", qUtf8Printable(why));
        }
        // The connections are reopened in every case once they were closed, on the new file or the
        // unchanged old one.
        reopen_all();
    }
    QFile::remove(partial);
    QFile::remove(kept_partial);
    say(ok ? QStringLiteral("Database restore success !")
           : QStringLiteral("Error executing restore %1").arg(why),
        !ok);
    return ok;
}

bool DatabaseMaintenance::compact() {
    const QString temporary = compact_file();
    QString why;
    // A leftover from an earlier run is not ours to overwrite.
    bool ok = !QFile::exists(temporary);
    if (ok) {
        ok = copy_database(lists_.database().station(), temporary, &why) &&
             is_station_database(temporary, &why);
        if (ok) {
            lists_.database().close();
            ok = replace_file(temporary, lists_.database().files().station, &why);
            reopen_all();
        }
        QFile::remove(temporary); // our own copy, if it is still there
    }
    say(ok ? QStringLiteral("Database compact success !")
           : QStringLiteral("ERROR!\r\n The database was not compacted!"),
        !ok);
    return ok;
}
