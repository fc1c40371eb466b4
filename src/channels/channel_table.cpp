/*
 * Reads and writes rows 1..199 of tbl_channel for the channel transfers and the workbook. store
 * and write share update_each, which binds each channel's values in column order and then its
 * number as the WHERE ID, all inside one transaction. load always returns 199 numbered channels,
 * filled from whichever rows exist. labels_of gives the panel a lookup into the Channels list
 * rather than into the table itself.
 */
#include "channels/channel_table.h"

#include "stations/list_layout.h"
#include "stations/list_model.h"
#include "stations/station_lists.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace channel_table {

namespace {
// An empty text is bound as SQL NULL rather than as an empty string.
QVariant text(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Runs the statement once per channel of 1..199, inside one transaction.
bool update_each(QSqlDatabase db, const QString& statement,
                 const QVector<channel_codes::Channel>& channels,
                 const std::function<void(QSqlQuery&, const channel_codes::Channel&)>& bind,
                 QString* error) {
    // A failure at any point rolls the whole batch back, so a failed call leaves the table as it
    // was.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.prepare(statement);
    // Only rows whose numbers are passed are updated. end_read, for example, passes only the
    // channels that arrived, so the rows of channels that never arrived keep their old values.
    for (const channel_codes::Channel& c : channels) {
        if (c.number < 1 || c.number > 199) {
            continue;
        }
        // The bind callback must add exactly the values for the placeholders before WHERE; the
        // channel number is then added last to fill the ID.
        bind(q, c);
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
} // namespace

bool store(QSqlDatabase db, const QVector<channel_codes::Channel>& channels, QString* error) {
    return update_each(
        db,
        QStringLiteral(
            "UPDATE tbl_channel SET Frequency = ?, Station = ?, Call = NULL, Type = NULL, "
            "Country = NULL, Remarks = NULL, Mode = ?, BWidth = ?, Atten = ?, AGC = ? WHERE ID = "
            "?"),
        channels,
        [](QSqlQuery& q, const channel_codes::Channel& c) {
            // These values follow the statement's order: Frequency, Station, Mode, BWidth, Atten,
            // AGC. Call, Type, Country and Remarks are set to NULL in the statement itself.
            q.addBindValue(c.empty ? QVariant() : QVariant(c.khz));
            q.addBindValue(c.empty ? QVariant(QStringLiteral("Empty channel")) : QVariant());
            q.addBindValue(text(c.mode));
            q.addBindValue(text(c.bandwidth));
            q.addBindValue(text(c.attenuator));
            q.addBindValue(text(c.agc));
        },
        error);
}

bool write(QSqlDatabase db, const QVector<channel_codes::Channel>& channels, QString* error) {
    return update_each(
        db,
        QStringLiteral("UPDATE tbl_channel SET Frequency = ?, Station = ?, Call = ?, Type = ?, "
                       "Country = ?, Remarks = ?, Mode = ?, BWidth = ?, Atten = ?, AGC = ? "
                       "WHERE ID = ?"),
        channels,
        [](QSqlQuery& q, const channel_codes::Channel& c) {
            q.addBindValue(c.empty ? QVariant() : QVariant(c.khz));
            // These nine texts follow the column order of the statement, from Station through AGC.
            for (const QString* t : {&c.station, &c.call, &c.type, &c.country, &c.remarks, &c.mode,
                                     &c.bandwidth, &c.attenuator, &c.agc}) {
                q.addBindValue(text(*t));
            }
        },
        error);
}

QVector<channel_codes::Channel> load(QSqlDatabase db) {
    // Each channel is numbered before the query runs. A failed query therefore still returns 199
    // numbered channels with their default fields.
    QVector<channel_codes::Channel> channels(199);
    for (int n = 1; n <= 199; ++n) {
        channels[n - 1].number = n;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT ID, Frequency, Mode, BWidth, Atten, AGC, Station, Call, "
                              "Type, Country, Remarks FROM tbl_channel "
                              "WHERE ID BETWEEN 1 AND 199 ORDER BY ID"))) {
        while (q.next()) {
            // The WHERE clause keeps ID within 1..199, so ID n lands at index n - 1.
            channel_codes::Channel& c = channels[q.value(0).toInt() - 1];
            c.empty = q.value(1).isNull() || q.value(1).toString().trimmed().isEmpty();
            c.khz = q.value(1).toDouble();
            int i = 2;
            // Columns 2 to 10 of the SELECT are read in exactly this order, so the list and the
            // query's column list must change together.
            for (QString* t : {&c.mode, &c.bandwidth, &c.attenuator, &c.agc, &c.station, &c.call,
                               &c.type, &c.country, &c.remarks}) {
                *t = q.value(i++).toString();
            }
        }
    }
    return channels;
}

QString frequency_text(const channel_codes::Channel& channel) {
    // For example, 9420.5 kHz becomes "9420.500".
    return channel.empty ? QString() : QString::number(channel.khz, 'f', 3);
}

ChannelLookup labels_of(StationLists& lists) {
    // The lookup holds a reference to lists, so it must not outlive them. It searches the Channels
    // list on each call, which means it always reflects the list's current rows.
    return [&lists](int channel) -> std::optional<ChannelLabels> {
        const ListModel& channels = lists.list(ListLayout::Id::Channels);
        const int row = channels.row_of_id(channel);
        if (row < 0) {
            return std::nullopt;
        }
        return ChannelLabels{channels.value(row, QStringLiteral("Station")).toString(),
                             channels.value(row, QStringLiteral("Call")).toString()};
    };
}

} // namespace channel_table
