/*
 * Reads and writes the tbl_site table through Qt SQL, on a database handle the caller passes in
 * each time, so no state is kept between calls. store writes a whole batch inside one transaction
 * and rolls it back at the first insert that fails. all and find read rows back into
 * TransmitterSite values, in the column order code, name, country, latitude, longitude.
 */
#include "stations/station_sites.h"

#include <QSqlError>
#include <QSqlQuery>

namespace station_sites {

bool store(QSqlDatabase db, const QVector<TransmitterSite>& sites, bool eibi, QString* error) {
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // With INSERT OR REPLACE, a row that clashes with a stored one on a unique key replaces it
    // instead of failing the batch.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO tbl_site (code, name, country, latitude, "
                             "longitude) VALUES (?, ?, ?, ?, ?)"));
    for (const TransmitterSite& s : sites) {
        // The stored code comes from site_table::key_of, which is given the eibi flag.
        q.addBindValue(site_table::key_of(s, eibi));
        q.addBindValue(s.name);
        q.addBindValue(s.country);
        q.addBindValue(s.latitude);
        q.addBindValue(s.longitude);
        if (!q.exec()) {
            *error = q.lastError().text();
            // Rolling back drops the rows of this batch that were already inserted.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

QVector<TransmitterSite> all(QSqlDatabase db) {
    QVector<TransmitterSite> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed query gives an empty vector, the same as an empty table.
    if (q.exec(QStringLiteral(
            "SELECT code, name, country, latitude, longitude FROM tbl_site ORDER BY code"))) {
        while (q.next()) {
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toDouble(), q.value(4).toDouble()});
        }
    }
    return out;
}

std::optional<TransmitterSite> find(QSqlDatabase db, const QString& code) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT code, name, country, latitude, longitude FROM tbl_site WHERE code = ?"));
    q.addBindValue(code);
    // A failed query and a code with no row both give nothing.
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return TransmitterSite{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toDouble(), q.value(4).toDouble()};
}

} // namespace station_sites
