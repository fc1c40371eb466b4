/*
 * Reads and writes tbl_timer rows in the station database. Static helpers insert a timer row from
 * a row of the station or timer list, or delete one. An instance edits one event: it is loaded
 * from a timer row or built from a broadcast row, and save writes it with an INSERT when it is new
 * or an UPDATE otherwise. After each successful write the timer list is reopened so it reads the
 * table again, and each failure returns false with a text in *error.
 */
#include "timer/timer_editor.h"

#include "common/prompt.h"
#include "stations/list_layout.h"
#include "stations/list_model.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "timer/timer_search.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {
// Values are bound by position in list order; the driver's error text is reported when exec fails.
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

// A new row starts untimed at 00:00 to 00:00 with relais OFF and radio NONE; its seven
// placeholders take the seven columns read in insert_event.
const QString kInsert = QStringLiteral(
    "INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, modo, agc, bwidth, atten, "
    "relais, radio) VALUES ('00:00', '00:00', ?, ?, ?, ?, ?, ?, ?, 'OFF', 'NONE')");

// A new, untimed event from a row of the station list or the timer list:
// the frequency, station texts and receiver settings of the row (the lists
// find their columns in any case).
bool insert_event(StationLists& lists, ListLayout::Id source, int row, const QString& none,
                  QString* error) {
    const ListModel& list = lists.list(source);
    // A row outside the list, such as -1 when nothing is selected, reports the caller's none text.
    if (row < 0 || row >= list.rowCount()) {
        *error = none;
        return false;
    }
    QVariantList values;
    // The order of these names has to match the placeholders of kInsert.
    for (const char* column : {"frequenza", "stazione", "call", "modo", "agc", "bwidth", "atten"}) {
        values.append(list.text(row, QLatin1String(column)));
    }
    if (!exec(lists.database().station(), kInsert, values, error)) {
        return false;
    }
    // The timer list is reopened only once the insert has succeeded.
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
    // The event is deleted by the ID of the grid row, not by the row's index.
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
    // An out-of-range row returns false and leaves every field as it was.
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
    // The decoder text is kept in decoder_ for save; recorder is true only when that text equals
    // kRecorder.
    recorder = decoder_ == kRecorder;
    // indexOf gives -1 for a text that is not in the table, and max turns it into 0, the first
    // entry; the same goes for radio.
    relais = std::max<int>(0, int(kRelais.indexOf(text("relais"))));
    radio = std::max<int>(0, int(kRadio.indexOf(text("radio"))));
    // Only a stored 1 means UTC; any other value, or no value, means local time.
    utc = timers.value(timer_row, QStringLiteral("utc")).toInt() == 1;
    days = text("days");
    station_ = text("stazione");
    frequency_ = text("frequenza");
    // A file chosen for an earlier event must not carry over into this one's save.
    selected_file.clear();
    return true;
}

QString TimerEditor::caption() const {
    // Example: an existing event gives "Edit Timer  > name  9410 kHz", with two spaces before each
    // part.
    return QStringLiteral("%1  > %2  %3 kHz")
        .arg(is_new() ? QStringLiteral("Record this broadcast") : QStringLiteral("Edit Timer"),
             station_, frequency_);
}

std::optional<TimerEditor> TimerEditor::for_broadcast(StationLists& lists, const ListModel& list,
                                                      int row, QString ip_folder,
                                                      const Recording& last, QString* why) {
    if (row < 0 || row >= list.rowCount()) {
        *why = QStringLiteral("No station is selected.");
        return std::nullopt;
    }
    const auto text = [&](const char* column) { return list.text(row, QLatin1String(column)); };
    const QTime begin = QTime::fromString(text("B_time"), QStringLiteral("HH:mm"));
    const QTime end = QTime::fromString(text("E_time"), QStringLiteral("HH:mm"));
    // A row is refused when either time does not read as HH:mm or when both are equal, as in 08:00
    // to 08:00.
    if (!begin.isValid() || !end.isValid() || begin == end) {
        *why = QStringLiteral("%1 on %2 kHz has no start and end time: the list says \"%3\" to "
                              "\"%4\".")
                   .arg(text("Stazione"), text("Frequenza"), text("B_time"), text("E_time"));
        return std::nullopt;
    }
    TimerEditor e(lists, std::move(ip_folder));
    e.start = begin;
    e.stop = end;
    e.utc = true;
    // The schedule's days as digits; days that are none stay as they are,
    // and the editor says the event runs every day.
    const auto mask = timer_search::day_mask(text("Days"));
    e.days = mask ? timer_search::days_text(*mask) : text("Days");
    e.recorder = true;
    // The last recording's relay and radio indices are clamped into the tables, so 7 with three
    // entries becomes 2 and -1 becomes 0.
    e.relais = std::clamp(last.relais, 0, int(kRelais.size()) - 1);
    e.radio = std::clamp(last.radio, 0, int(kRadio.size()) - 1);
    e.station_ = text("Stazione");
    e.frequency_ = text("Frequenza");
    e.call_ = text("Call");
    e.mode_ = text("Modo");
    e.agc_ = text("AGC");
    e.bandwidth_ = text("BWidth");
    e.attenuator_ = text("Atten");
    return e;
}

QString TimerEditor::days_note() const {
    // No note when the text names days of the week; otherwise the note quotes it.
    const auto mask = timer_search::day_mask(days);
    if (mask) {
        return {};
    }
    return QStringLiteral("\"%1\" names no days of the week: the event runs every day.").arg(days);
}

QStringList TimerEditor::decoder_files() const {
    // Only files matching *.ip directly in the folder, sorted by name.
    return QDir(ip_folder_).entryList({QStringLiteral("*.ip")}, QDir::Files, QDir::Name);
}

void TimerEditor::set_start(const QTime& time) {
    start = time;
    // Stop follows one minute after start; addSecs wraps past midnight, so 23:59 gives 00:00.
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
    // Examples: decoder_ is kRecorder and the recorder is off, so it is cleared; decoder_ is a
    // file and the recorder is on, so it becomes kRecorder; a selected file overrides both.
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
    const QString hhmm = QStringLiteral("HH:mm");
    // Days that are days are kept as digits; any other text as it stands.
    const auto mask = timer_search::day_mask(days);
    // Example: a day text that day_mask reads is written back in days_text's digit form, while any
    // other text is stored unchanged.
    QString day_text = mask ? timer_search::days_text(*mask) : days;
    if (day_text.isNull()) {
        day_text = QStringLiteral(""); // never NULL: the column holds "" for every day
    }
    if (is_new()) {
        if (!exec(lists_.database().station(),
                  QStringLiteral("INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, "
                                 "decoder, modo, agc, bwidth, atten, relais, radio, utc, days) "
                                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {start.toString(hhmm), stop.toString(hhmm), frequency_, station_, call_, decoder,
                   mode_, agc_, bandwidth_, attenuator_, kRelais.value(relais), kRadio.value(radio),
                   utc ? 1 : 0, day_text},
                  error)) {
            return false;
        }
        QSqlQuery id(lists_.database().station());
        // The new ID comes from SQLite's last_insert_rowid on the same connection, or -1 if that
        // query fails.
        id_ = id.exec(QStringLiteral("SELECT last_insert_rowid()")) && id.next()
                  ? id.value(0).toInt()
                  : -1;
    } else if (!exec(lists_.database().station(),
                     QStringLiteral("UPDATE tbl_timer SET start = ?, stop = ?, decoder = ?, "
                                    "relais = ?, radio = ?, utc = ?, days = ? WHERE ID = ?"),
                     {start.toString(hhmm), stop.toString(hhmm), decoder, kRelais.value(relais),
                      kRadio.value(radio), utc ? 1 : 0, day_text, id_},
                     error)) {
        return false;
    }
    // decoder_ keeps what was stored, so the next save starts from it.
    decoder_ = decoder;
    lists_.reopen(ListLayout::Id::Timer);
    return true;
}

void TimerEditor::offer_station(StationLists& lists, int row, Prompt& prompt) {
    const ListModel& stations = lists.list(ListLayout::Id::Stations);
    // An invalid row only beeps, and no question is asked.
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
    // Only the first button, Yes, goes on; No or closing the prompt adds nothing.
    if (prompt.task(ask) != 0) {
        return;
    }
    QString error;
    // The outcome is reported in a second prompt, which carries the error text when the insert
    // fails.
    if (add_from_station(lists, row, &error)) {
        prompt.task(message(PromptIcon::Information,
                            QStringLiteral("Station succesfully copied to Timer list"), QString()));
    } else {
        prompt.task(
            message(PromptIcon::Error, QStringLiteral("The station was not copied"), error));
    }
}
