/*
 * Stores received spots in tbl_spotter and keeps only the newest `kept` rows. The inserts and the
 * trim run in one transaction, so either a whole batch and its trim land or nothing does. add only
 * wraps a single spot for add_all.
 */
#include "cluster/spot_store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace spot_store {

bool add(QSqlDatabase db, const cluster_text::Spot& spot, QString* error) {
    return add_all(db, {spot}, error);
}

bool add_all(QSqlDatabase db, const QVector<cluster_text::Spot>& spots, QString* error) {
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tbl_spotter (\"From\", DX, Frequency, Comment, "
                                  "Time, Locator) VALUES (?, ?, ?, ?, ?, ?)"));
    bool ok = true;
    for (const cluster_text::Spot& spot : spots) {
        for (const QString* field :
             {&spot.from, &spot.dx, &spot.frequency, &spot.comment, &spot.time, &spot.locator}) {
            // The six values are bound in the order of the INSERT's columns and placeholders:
            // From, DX, Frequency, Comment, Time, Locator.
            insert.addBindValue(*field);
        }
        if (!insert.exec()) {
            ok = false;
            *error = insert.lastError().text();
            // The first failing insert stops the loop, and its message is the one reported; the
            // trim is then skipped.
            break;
        }
    }
    QSqlQuery trim(db);
    // rowid is taken as arrival order, so the newest `kept` rowids survive; with 103 rows, the
    // three lowest rowids are deleted.
    trim.prepare(QStringLiteral("DELETE FROM tbl_spotter WHERE rowid NOT IN (SELECT rowid FROM "
                                "tbl_spotter ORDER BY rowid DESC LIMIT ?)"));
    trim.addBindValue(kept);
    if (ok && !trim.exec()) {
        ok = false;
        *error = trim.lastError().text();
    }
    // Any failure rolls the transaction back. The commit's own error is reported only when every
    // step before it succeeded, so *error keeps the first failure.
    if (!ok || !db.commit()) {
        if (ok) {
            *error = db.lastError().text();
        }
        db.rollback();
        return false;
    }
    return true;
}

} // namespace spot_store
