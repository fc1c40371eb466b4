#include "stations/database_maintenance.h"

#include "common/clock.h"
#include "common/prompt.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Replaces target by source in one step (the file system's rename).
bool replace_file(const QString& source, const QString& target, QString* why) {
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
        0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// A consistent copy of an open database, made by SQLite itself.
bool copy_database(const QSqlDatabase& db, const QString& target, QString* why) {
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
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            int found = 0;
            if (q.exec(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN "
                    "('tbl_frequency', 'tbl_pref1', 'tbl_timer', 'tbl_spotter', 'tbl_channel', "
                    "'tbl_country', 'tbl_band')")) &&
                q.next()) {
                found = q.value(0).toInt();
            }
            ok = found == 7;
            if (!ok) {
                *why = q.lastError().isValid()
                           ? q.lastError().text()
                           : QStringLiteral("%1 is not a station database").arg(path);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

DatabaseMaintenance::DatabaseMaintenance(StationLists& lists, Prompt& prompt, const Clock& clock)
    : lists_(lists), prompt_(prompt), clock_(clock) {}

QString DatabaseMaintenance::proposed_backup_name() const {
    return QStringLiteral("backup_") + clock_.now_local().toString(QStringLiteral("yyyyMMddHHmm")) +
           QStringLiteral(".sdn");
}

QString DatabaseMaintenance::compact_file() const {
    const QFileInfo station(lists_.database().files().station);
    return station.path() + u'/' + station.completeBaseName() + QStringLiteral(".$$$");
}

void DatabaseMaintenance::say(const QString& message, bool error) {
    TaskDialog d;
    d.icon = error ? PromptIcon::Error : PromptIcon::Information;
    d.instruction = message;
    prompt_.task(d);
}

void DatabaseMaintenance::reopen_all() {
    for (const QString& message : lists_.database().apri_collegamenti_database()) {
        say(message, true);
    }
    lists_.collega_dbgrid();
}

bool DatabaseMaintenance::backup(const QString& path) {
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
    QString why;
    bool ok = is_station_database(path, &why);
    if (ok) {
        QFile::remove(partial);
        ok = QFile::copy(path, partial);
        if (!ok) {
            why = QStringLiteral("%1 cannot be copied").arg(path);
        }
    }
    if (ok) {
        lists_.database().close();
        ok = replace_file(partial, station, &why);
        reopen_all();
    }
    QFile::remove(partial);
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
