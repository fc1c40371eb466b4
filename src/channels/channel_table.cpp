#include "channels/channel_table.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace channel_table {

bool store(QSqlDatabase db, const QVector<channel_codes::Channel>& channels, QString* error) {
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "UPDATE tbl_channel SET Frequency = ?, Station = ?, Call = NULL, Type = NULL, "
        "Country = NULL, Remarks = NULL, Mode = ?, BWidth = ?, Atten = ?, AGC = ? WHERE ID = ?"));
    for (const channel_codes::Channel& c : channels) {
        if (c.number < 1 || c.number > 199) {
            continue;
        }
        const auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        q.addBindValue(c.empty ? QVariant() : QVariant(c.khz));
        q.addBindValue(c.empty ? QVariant(QStringLiteral("Empty channel")) : QVariant());
        q.addBindValue(text(c.mode));
        q.addBindValue(text(c.bandwidth));
        q.addBindValue(text(c.attenuator));
        q.addBindValue(text(c.agc));
        q.addBindValue(c.number);
        if (!q.exec()) {
            *error = QStringLiteral("channel %1: %2").arg(c.number).arg(q.lastError().text());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

} // namespace channel_table
