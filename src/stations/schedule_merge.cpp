#include "stations/schedule_merge.h"

#include "stations/station_sites.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

std::optional<station_workbook::SourceSummary> ScheduleMerge::run(bool apply,
                                                                  QString* error) const {
    const QString name = QStringLiteral("merge-") + QUuid::createUuid().toString();
    std::optional<station_workbook::SourceSummary> summary;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database_path);
        // The window may be reading the list: wait for it rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            *error = QStringLiteral("%1: %2").arg(database_path, db.lastError().text());
        } else {
            // Room for the whole change in memory: a cache spilled to the file
            // would lock the window's connection out until the end.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -262144"));
            summary = station_workbook::replace_source(db, sheets, source, schedule, apply, error,
                                                       {}, max_khz);
            if (summary && apply && !sites.isEmpty() &&
                !station_sites::store(db, sites, eibi_sites, error)) {
                summary.reset();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return summary;
}
