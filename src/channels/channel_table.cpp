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

QVector<channel_codes::Channel> load(QSqlDatabase db) {
    QVector<channel_codes::Channel> channels(199);
    for (int n = 1; n <= 199; ++n) {
        channels[n - 1].number = n;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT ID, Frequency, Mode, BWidth, Atten, AGC FROM tbl_channel "
                              "WHERE ID BETWEEN 1 AND 199 ORDER BY ID"))) {
        while (q.next()) {
            channel_codes::Channel& c = channels[q.value(0).toInt() - 1];
            c.empty = q.value(1).isNull() || q.value(1).toString().trimmed().isEmpty();
            c.khz = q.value(1).toDouble();
            c.mode = q.value(2).toString();
            c.bandwidth = q.value(3).toString();
            c.attenuator = q.value(4).toString();
            c.agc = q.value(5).toString();
        }
    }
    return channels;
}

} // namespace channel_table
