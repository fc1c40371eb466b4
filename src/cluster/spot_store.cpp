#include "cluster/spot_store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace spot_store {

bool add(QSqlDatabase db, const cluster_text::Spot& spot, QString* error) {
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tbl_spotter (\"From\", DX, Frequency, Comment, "
                                  "Time, Locator) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QString* field :
         {&spot.from, &spot.dx, &spot.frequency, &spot.comment, &spot.time, &spot.locator}) {
        insert.addBindValue(*field);
    }
    QSqlQuery trim(db);
    trim.prepare(QStringLiteral("DELETE FROM tbl_spotter WHERE rowid NOT IN (SELECT rowid FROM "
                                "tbl_spotter ORDER BY rowid DESC LIMIT ?)"));
    trim.addBindValue(kept);
    if (!insert.exec() || !trim.exec()) {
        *error = insert.lastError().isValid() ? insert.lastError().text() : trim.lastError().text();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace spot_store
