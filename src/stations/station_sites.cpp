#include "stations/station_sites.h"

#include <QSqlError>
#include <QSqlQuery>

namespace station_sites {

QString key_of(const TransmitterSite& site, bool eibi) {
    return eibi ? site.country + u'/' + site.code : site.code;
}

bool store(QSqlDatabase db, const QVector<TransmitterSite>& sites, bool eibi, QString* error) {
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO tbl_site (code, name, country, latitude, "
                             "longitude) VALUES (?, ?, ?, ?, ?)"));
    for (const TransmitterSite& s : sites) {
        q.addBindValue(key_of(s, eibi));
        q.addBindValue(s.name);
        q.addBindValue(s.country);
        q.addBindValue(s.latitude);
        q.addBindValue(s.longitude);
        if (!q.exec()) {
            *error = q.lastError().text();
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

std::optional<TransmitterSite> find(QSqlDatabase db, const QString& code) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT code, name, country, latitude, longitude FROM tbl_site WHERE code = ?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next()) {
        return std::nullopt;
    }
    return TransmitterSite{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toDouble(), q.value(4).toDouble()};
}

} // namespace station_sites
