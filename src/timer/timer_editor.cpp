#include "timer/timer_editor.h"

#include "common/prompt.h"
#include "stations/list_layout.h"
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

// A new, untimed event from a row of the station list or the timer list:
// the frequency, station texts and receiver settings of the row (the lists
// find their columns in any case).
bool insert_event(StationLists& lists, ListLayout::Id source, int row, const QString& none,
                  QString* error) {
    const ListModel& list = lists.list(source);
    if (row < 0 || row >= list.rowCount()) {
        *error = none;
        return false;
    }
    QVariantList values;
    for (const char* column : {"frequenza", "stazione", "call", "modo", "agc", "bwidth", "atten"}) {
        values.append(list.text(row, QLatin1String(column)));
    }
    if (!exec(lists.database().station(), kInsert, values, error)) {
        return false;
    }
    lists.reopen(ListLayout::Id::Timer);
    return true;
}
} // namespace

bool TimerEditor::add_from_station(StationLists& lists, int station_row, QString* error) {
    return insert_event(lists, ListLayout::Id::Stations, station_row,
                        QStringLiteral("No station is selected."), error);
}

bool TimerEditor::copy_event(StationLists& lists, int timer_row, QString* error) {
    return insert_event(lists, ListLayout::Id::Timer, timer_row,
                        QStringLiteral("No event is selected."), error);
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

void TimerEditor::offer_station(StationLists& lists, int row, Prompt& prompt) {
    const ListModel& stations = lists.list(ListLayout::Id::Stations);
    if (row < 0 || row >= stations.rowCount()) {
        prompt.beep();
        return;
    }
    TaskDialog ask;
    ask.icon = PromptIcon::Information;
    ask.instruction = QStringLiteral("Insert %1 to the timer list?")
                          .arg(stations.text(row, QStringLiteral("Stazione")));
    ask.content = QStringLiteral("(Frequency : %1 KHz )")
                      .arg(stations.value(row, QStringLiteral("Frequenza")).toString());
    ask.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    ask.default_button = 0;
    if (prompt.task(ask) != 0) {
        return;
    }
    QString error;
    if (add_from_station(lists, row, &error)) {
        prompt.task(message(PromptIcon::Information,
                            QStringLiteral("Station succesfully copied to Timer list"), QString()));
    } else {
        prompt.task(
            message(PromptIcon::Error, QStringLiteral("The station was not copied"), error));
    }
}
