/*
 * Keeps the logbook list in step with the tbl_log table. Entries are built from the receiver
 * display or read back from a list row, written with one bound statement per insert or update,
 * deleted after a confirmation, and exported as ADIF or as semicolon-separated text. Each change
 * reopens the list held by StationLists and sets the current row, which current_row_changed then
 * announces.
 */
#include "stations/logbook.h"

#include "common/clock.h"
#include "common/file_writer.h"
#include "common/prompt.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_state.h"
#include "stations/adif.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QSqlQuery>
#include <QStringEncoder>

namespace {
// Reopening with this statement after a write shows entries oldest first, by date and then by
// time.
const QString kLogbookOrder = QStringLiteral("SELECT * FROM tbl_log\nORDER BY data ASC , ora ASC");
} // namespace

// Example with ';': a"b;c becomes "a""b;c", wrapped in quotes with each inner quote doubled. Text
// holding none of the four characters passes unchanged.
QString csv_field(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n')) {
        return text;
    }
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

Logbook::Logbook(StationLists& lists, Prompt& prompt, const Clock& clock, QObject* parent)
    : QObject(parent), lists_(lists), prompt_(prompt), clock_(clock) {}

ListModel& Logbook::model() {
    return lists_.list(ListLayout::Id::Logbook);
}

void Logbook::set_current_row(int row) {
    current_row_ = (row >= 0 && row < model().rowCount()) ? row : -1;
}

QStringList Logbook::countries() const {
    return lists_.database().countries();
}

Logbook::Entry Logbook::new_entry(const ReceiverDisplay& display) const {
    Entry e;
    const QDateTime now = clock_.now_local();
    e.date = now.date();
    // Seconds are dropped, because write stores times as HH:mm.
    e.time = QTime(now.time().hour(), now.time().minute());
    e.frequency = display.reported_frequency();
    e.station = display.text(ReceiverDisplay::Field::StationName);
    e.call = display.text(ReceiverDisplay::Field::StationCall);
    return e;
}

Logbook::Entry Logbook::entry_at(int row) {
    ListModel& m = model();
    const auto text = [&](const char* column) {
        return m.value(row, QLatin1String(column)).toString();
    };
    Entry e;
    // A stored text that does not parse gives an invalid date or time rather than an error.
    e.date = QDate::fromString(text("data"), Qt::ISODate);
    e.time = QTime::fromString(text("ora"), QStringLiteral("H:mm"));
    e.frequency = text("frequenza");
    e.station = text("stazione");
    e.call = text("call");
    e.info = text("mode");
    e.notes = text("note");
    e.report = text("report");
    e.country = text("country");
    // QSL ticks are written as 0 or 1, and any nonzero value reads as ticked.
    e.qsl_send = m.value(row, QStringLiteral("qsl_send")).toInt() != 0;
    e.qsl_rec = m.value(row, QStringLiteral("qsl_rec")).toInt() != 0;
    return e;
}

bool Logbook::write(const QString& statement, int id, const Entry& e) {
    QSqlQuery q(lists_.database().logbook());
    q.prepare(statement);
    q.bindValue(QStringLiteral(":data"), e.date.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":ora"), e.time.toString(QStringLiteral("HH:mm")));
    q.bindValue(QStringLiteral(":frequenza"), e.frequency);
    q.bindValue(QStringLiteral(":stazione"), e.station);
    q.bindValue(QStringLiteral(":call"), e.call);
    q.bindValue(QStringLiteral(":note"), e.notes);
    q.bindValue(QStringLiteral(":mode"), e.info);
    q.bindValue(QStringLiteral(":country"), e.country.toUpper());
    q.bindValue(QStringLiteral(":report"), e.report);
    q.bindValue(QStringLiteral(":qsl_send"), e.qsl_send ? 1 : 0);
    q.bindValue(QStringLiteral(":qsl_rec"), e.qsl_rec ? 1 : 0);
    // Only an update binds :id; an insert passes -1 and its statement has no such parameter.
    if (id >= 0) {
        q.bindValue(QStringLiteral(":id"), id);
    }
    // An update that changes no row, for instance because that ID is gone, fails just like a
    // failed statement.
    if (!q.exec() || (id >= 0 && q.numRowsAffected() != 1)) {
        prompt_.beep();
        return false;
    }
    return true;
}

void Logbook::reopen_at(int row) {
    // Reopening with kLogbookOrder instead of the layout's statement drops any title-click sort.
    // set_current_row then turns a row number past the new end into -1.
    model().open(lists_.database().logbook(), kLogbookOrder);
    set_current_row(row);
    emit current_row_changed(current_row_);
}

bool Logbook::add(const Entry& entry) {
    if (!write(QStringLiteral("INSERT INTO tbl_log (data, ora, frequenza, stazione, call, note, "
                              "mode, country, report, qsl_send, qsl_rec) VALUES (:data, :ora, "
                              ":frequenza, :stazione, :call, :note, :mode, :country, :report, "
                              ":qsl_send, :qsl_rec)"),
               -1, entry)) {
        return false;
    }
    // The current row number is kept, so the selection stays at that position rather than moving
    // to the new entry.
    reopen_at(current_row_);
    return true;
}

bool Logbook::update(int row, const Entry& entry) {
    const int id = model().id_at(row);
    // A row without an ID returns false without a beep; write beeps only when the statement itself
    // fails.
    if (id < 0 ||
        !write(QStringLiteral("UPDATE tbl_log SET data = :data, ora = :ora, frequenza = "
                              ":frequenza, stazione = :stazione, call = :call, note = :note, mode "
                              "= :mode, country = :country, report = :report, qsl_send = "
                              ":qsl_send, qsl_rec = :qsl_rec WHERE ID = :id"),
               id, entry)) {
        return false;
    }
    reopen_at(row);
    return true;
}

void Logbook::delete_selected() {
    if (current_row_ < 0) {
        prompt_.beep();
        return;
    }
    // Any answer from the warning other than 0 cancels the delete.
    if (prompt_.task(yes_no_warning(QStringLiteral("Really delete the selected logbook entry ?"),
                                    QStringLiteral("If you press YES, the data will be lost!"))) !=
        0) {
        return;
    }
    QSqlQuery q(lists_.database().logbook());
    q.prepare(QStringLiteral("DELETE\nFROM TBL_LOG\nWHERE ID =?"));
    q.addBindValue(model().id_at(current_row_));
    if (!q.exec()) {
        prompt_.beep();
    }
    // The list is reopened and its first row selected even when the delete failed.
    lists_.reopen(ListLayout::Id::Logbook);
    set_current_row(0);
    emit current_row_changed(current_row_);
}

bool Logbook::export_adif(const QString& path, QString* error) {
    QList<Entry> entries;
    // Entries go out in the list's shown order, so a title-click sort carries into the file.
    for (int r = 0; r < model().rowCount(); ++r) {
        entries.append(entry_at(r));
    }
    return write_file_atomically(path, adif::write(entries, clock_.now_utc()), error);
}

bool Logbook::export_csv(const QString& path, QString* error) const {
    const ListModel& m = lists_.list(ListLayout::Id::Logbook);
    static const char* const columns[] = {"ID",       "data",   "ora",      "frequenza",
                                          "stazione", "call",   "country",  "mode",
                                          "note",     "report", "qsl_send", "qsl_rec"};
    QString text;
    for (const char* c : columns) {
        text += QLatin1String(c) + u';';
    }
    text += QStringLiteral("\r\n");
    for (int r = 0; r < m.rowCount(); ++r) {
        for (const char* c : columns) {
            const QString column = QLatin1String(c);
            // ID is written as the number id_at gives. Every other column goes through text(), so
            // a layout column appears in its display format rather than as stored.
            text += csv_field(column == QLatin1String("ID") ? QString::number(m.id_at(r))
                                                            : m.text(r, column)) +
                    u';';
        }
        text += QStringLiteral("\r\n");
    }
    // The file is encoded in the system's locale encoding, not in UTF-8.
    QStringEncoder encode(QStringEncoder::System);
    return write_file_atomically(path, encode.encode(text), error);
}
