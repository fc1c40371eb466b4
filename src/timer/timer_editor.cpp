#include "timer/timer_editor.h"

#include "stations/list_model.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
bool exec(QSqlDatabase db, const QString& statement, const QVariantList& values, QString* error) {
    QSqlQuery q(db);
    q.prepare(statement);
    for (const QVariant& v : values) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

const QString kInsert = QStringLiteral(
    "INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, modo, agc, bwidth, atten, "
    "relais, radio) VALUES ('00:00', '00:00', ?, ?, ?, ?, ?, ?, ?, 'OFF', 'NONE')");

// The seven fields a new event takes from its source row.
QVariantList source_fields(const ListModel& list, int row, const char* const (&columns)[7]) {
    QVariantList values;
    for (const char* column : columns) {
        values.append(list.text(row, QLatin1String(column)));
    }
    return values;
}
} // namespace

bool TimerEditor::add_from_station(StationLists& lists, int station_row, QString* error) {
    const ListModel& stations = lists.list(ListLayout::Id::Stations);
    if (station_row < 0 || station_row >= stations.rowCount()) {
        *error = QStringLiteral("No station is selected.");
        return false;
    }
    const char* const columns[7] = {"Frequenza", "Stazione", "Call", "Modo",
                                    "AGC",       "BWidth",   "Atten"};
    if (!exec(lists.database().station(), kInsert, source_fields(stations, station_row, columns),
              error)) {
        return false;
    }
    lists.reopen(ListLayout::Id::Timer);
    return true;
}

bool TimerEditor::copy_event(StationLists& lists, int timer_row, QString* error) {
    const ListModel& timers = lists.list(ListLayout::Id::Timer);
    if (timer_row < 0 || timer_row >= timers.rowCount()) {
        *error = QStringLiteral("No event is selected.");
        return false;
    }
    const char* const columns[7] = {"frequenza", "stazione", "call", "modo",
                                    "agc",       "bwidth",   "atten"};
    if (!exec(lists.database().station(), kInsert, source_fields(timers, timer_row, columns),
              error)) {
        return false;
    }
    lists.reopen(ListLayout::Id::Timer);
    return true;
}

bool TimerEditor::remove(StationLists& lists, int timer_row, QString* error) {
    const ListModel& timers = lists.list(ListLayout::Id::Timer);
    if (timer_row < 0 || timer_row >= timers.rowCount()) {
        *error = QStringLiteral("No event is selected.");
        return false;
    }
    if (!exec(lists.database().station(), QStringLiteral("DELETE FROM tbl_timer WHERE ID = ?"),
              {timers.id_at(timer_row)}, error)) {
        return false;
    }
    lists.reopen(ListLayout::Id::Timer);
    return true;
}

TimerEditor::TimerEditor(StationLists& lists, QString ip_folder)
    : lists_(lists), ip_folder_(std::move(ip_folder)) {}

bool TimerEditor::load(int timer_row) {
    const ListModel& timers = lists_.list(ListLayout::Id::Timer);
    if (timer_row < 0 || timer_row >= timers.rowCount()) {
        return false;
    }
    const auto text = [&](const char* column) {
        return timers.text(timer_row, QLatin1String(column));
    };
    id_ = timers.id_at(timer_row);
    // A time that does not read opens as 00:00 rather than failing.
    start = QTime::fromString(text("start"), QStringLiteral("HH:mm"));
    stop = QTime::fromString(text("stop"), QStringLiteral("HH:mm"));
    if (!start.isValid()) {
        start = QTime(0, 0);
    }
    if (!stop.isValid()) {
        stop = QTime(0, 0);
    }
    decoder_ = text("decoder");
    recorder = decoder_ == kRecorder;
    relais = std::max<int>(0, int(kRelais.indexOf(text("relais"))));
    radio = std::max<int>(0, int(kRadio.indexOf(text("radio"))));
    station_ = text("stazione");
    frequency_ = text("frequenza");
    selected_file.clear();
    return true;
}

QString TimerEditor::caption() const {
    return QStringLiteral("Edit Timer  > %1  %2 kHz").arg(station_, frequency_);
}

QStringList TimerEditor::decoder_files() const {
    return QDir(ip_folder_).entryList({QStringLiteral("*.ip")}, QDir::Files, QDir::Name);
}

void TimerEditor::set_start(const QTime& time) {
    start = time;
    stop = time.addSecs(60);
}

bool TimerEditor::clear_decoder(QString* error) {
    if (!exec(lists_.database().station(),
              QStringLiteral("UPDATE tbl_timer SET decoder = '' WHERE ID = ?"), {id_}, error)) {
        return false;
    }
    decoder_.clear();
    lists_.reopen(ListLayout::Id::Timer);
    return true;
}

// The recorder first, then a chosen file, which wins: a file chosen before
// "REC ON" hid the list is still the event's decoder.
bool TimerEditor::save(QString* error) {
    QString decoder = decoder_;
    if (recorder) {
        decoder = kRecorder;
    }
    if (decoder == kRecorder && !recorder) {
        decoder.clear();
    }
    if (!selected_file.isEmpty()) {
        decoder = selected_file;
    }
    if (!exec(lists_.database().station(),
              QStringLiteral("UPDATE tbl_timer SET start = ?, stop = ?, decoder = ?, relais = ?, "
                             "radio = ? WHERE ID = ?"),
              {start.toString(QStringLiteral("HH:mm")), stop.toString(QStringLiteral("HH:mm")),
               decoder, kRelais.value(relais), kRadio.value(radio), id_},
              error)) {
        return false;
    }
    decoder_ = decoder;
    lists_.reopen(ListLayout::Id::Timer);
    return true;
}
