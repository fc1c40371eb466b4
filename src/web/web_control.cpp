/*
 * Turns JSON commands from web pages into calls on the Receiver facade, and builds the JSON state
 * and station messages the pages show. A command passes three checks in order: a known cmd name,
 * refusal (receiver away, LOCK, an answer awaited), then the length of the link's queue. At
 * max_backlog the command goes into kept_, replacing any kept before, and send_kept tries it again
 * whenever the link sends a command or goes idle. Changes of the receiver, of the panel's station
 * name and of the link's presence are all passed on as state_changed. The on-air list is read
 * again on request by a background read whose stale results are dropped.
 */
#include "web/web_control.h"

#include "common/clock.h"
#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "stations/list_layout.h"
#include "stations/search_filter.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_tuner.h"

#include <QJsonArray>

namespace {

using Setting = RadioCommands::Setting;

// The setting names a "cycle" command may give; any other name is refused.
const std::pair<const char*, Setting> kSettings[] = {
    {"mode", Setting::Mode},
    {"agc", Setting::Agc},
    {"attenuator", Setting::Attenuator},
    {"bandwidth", Setting::Bandwidth},
    {"noise_blanker", Setting::NoiseBlanker},
};

// An index outside the list shows as empty text rather than failing.
QString text_at(const QStringList& texts, int index) {
    return index >= 0 && index < texts.size() ? texts[index] : QString();
}

} // namespace

WebControl::WebControl(Receiver& receiver, StationLists& lists, StationTuner& tuner,
                       const Clock& clock, QObject* parent)
    : QObject(parent), receiver_(receiver), lists_(lists), tuner_(tuner), clock_(clock),
      on_air_(list_layout(ListLayout::Id::Stations)) {
    connect(&receiver_, &Receiver::changed, this, &WebControl::state_changed);
    // Of the display's fields only the station name counts; other text changes are not passed on.
    connect(&receiver_.display(), &ReceiverDisplay::text_changed, this,
            [this](ReceiverDisplay::Field f) {
                if (f == ReceiverDisplay::Field::StationName) {
                    emit state_changed();
                }
            });
    connect(&receiver_.link(), &ReceiverLink::online_changed, this, &WebControl::state_changed);
    // A command sent or an idle link is when a kept command may fit.
    connect(&receiver_.link(), &ReceiverLink::command_sent, this, &WebControl::send_kept);
    connect(&receiver_.link(), &ReceiverLink::idle, this, &WebControl::send_kept);
}

WebControl::~WebControl() = default;

QString WebControl::refusal() const {
    // The checks run in order, so the text names the first cause found.
    if (!receiver_.online()) {
        return QStringLiteral("The receiver is away");
    }
    if (!receiver_.state().remote) {
        return QStringLiteral("The receiver is locked (LOCK): press VFO or LOCK in the window");
    }
    if (receiver_.state().awaiting_answer) {
        return QStringLiteral("Waiting for the receiver's answer");
    }
    return {};
}

QString WebControl::execute(const QJsonObject& command) {
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    // Unknown names are answered before refusal, so a page learns of a bad command even while the
    // receiver is away; the echoed name is cut to 40 characters.
    if (cmd != QLatin1String("tune") && cmd != QLatin1String("step") &&
        cmd != QLatin1String("cycle") && cmd != QLatin1String("station")) {
        return QStringLiteral("Unknown command \"%1\"").arg(cmd.left(40));
    }
    if (const QString refused = refusal(); !refused.isEmpty()) {
        return refused;
    }
    // Reached only when refusal found nothing, so only a command that could have been sent is
    // kept.
    if (receiver_.link().queued_commands().size() >= max_backlog) {
        kept_ = command; // sent when the link has room; a later one replaces it
        return {};
    }
    return run(command);
}

void WebControl::send_kept() {
    // With nothing kept, or the queue still at max_backlog, this waits for the next command_sent
    // or idle.
    if (!kept_ || receiver_.link().queued_commands().size() >= max_backlog) {
        return;
    }
    const QJsonObject command = *kept_;
    // Cleared before the run, so a kept command is tried once; if the receiver has become unable
    // meanwhile it is dropped, and any text run returns is shown to no page.
    kept_.reset();
    if (refusal().isEmpty()) {
        run(command);
    }
}

QString WebControl::run(const QJsonObject& command) {
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("tune")) {
        const QJsonValue khz = command.value(QStringLiteral("khz"));
        std::optional<qint64> hz;
        // Text such as "7100.5" goes to the facade's own parser, cut to 20 characters; a number
        // such as 7100.5 is scaled to 7100500 Hz and placed by nearest_hz. Any other JSON type
        // leaves hz empty and is refused.
        if (khz.isString()) {
            hz = receiver_.hz_of_khz_text(khz.toString().left(20));
        } else if (khz.isDouble()) {
            hz = receiver_.nearest_hz(khz.toDouble() * 1000.0);
        }
        if (!hz || !receiver_.tunable(*hz)) {
            return QStringLiteral("Not a frequency this receiver tunes");
        }
        Receiver::Tune tune;
        tune.hz = *hz;
        tune.pause_smeter = false;
        receiver_.tune(tune);
        return {};
    }
    if (cmd == QLatin1String("step")) {
        const int step_hz = command.value(QStringLiteral("step_hz")).toInt();
        const QString dir = command.value(QStringLiteral("dir")).toString();
        // Allowed are 10 to 1000000 Hz, in multiples of 10, and only "up" or "down".
        if (step_hz < 10 || step_hz > 1000000 || step_hz % 10 != 0 ||
            (dir != QLatin1String("up") && dir != QLatin1String("down"))) {
            return QStringLiteral("A step is up or down by 10 Hz to 1 MHz, in tens of Hz");
        }
        // The facade takes the step in tens of Hz: step_hz 5000 is passed as 500.
        receiver_.step(dir == QLatin1String("up") ? RadioCommands::Direction::Up
                                                  : RadioCommands::Direction::Down,
                       step_hz / 10);
        return {};
    }
    if (cmd == QLatin1String("cycle")) {
        const QString which = command.value(QStringLiteral("setting")).toString();
        for (const auto& [name, setting] : kSettings) {
            if (which == QLatin1String(name)) {
                receiver_.cycle_setting(setting);
                return {};
            }
        }
        return QStringLiteral("No setting \"%1\"").arg(which.left(40));
    }
    // A station of one of the lists, by its ID.
    const QString list = command.value(QStringLiteral("list")).toString();
    // A missing or non-numeric id becomes -1, which fails below just as an unknown list does.
    const int id = command.value(QStringLiteral("id")).toInt(-1);
    // Only "on_air" and "preferred" name a list; any other name gives no model.
    const ListModel* model = list == QLatin1String("on_air") ? &on_air_
                             : list == QLatin1String("preferred")
                                 ? &lists_.list(ListLayout::Id::Preferred)
                                 : nullptr;
    // Stations are found by ID rather than by row, so a row that moved since the page was drawn is
    // still found, and one that left the list is refused.
    const int row = model && id >= 0 ? model->row_of_id(id) : -1;
    if (row < 0) {
        return QStringLiteral("That station is not in the list any more");
    }
    if (!tuner_.tune(*model, row)) {
        return QStringLiteral("That station cannot be tuned");
    }
    return {};
}

QJsonObject WebControl::state_message() const {
    const ReceiverState& s = receiver_.state();
    const ReceiverDisplay& d = receiver_.display();
    QJsonObject m;
    m.insert(QStringLiteral("type"), QStringLiteral("state"));
    m.insert(QStringLiteral("hz"),
             s.frequency_hz ? QJsonValue(double(*s.frequency_hz)) : QJsonValue(QJsonValue::Null));
    m.insert(QStringLiteral("mode"), text_at(command_set::mode_menu_captions(), int(s.mode)));
    m.insert(QStringLiteral("agc"), text_at(command_set::agc_texts(), int(s.agc)));
    m.insert(QStringLiteral("attenuator"),
             text_at(command_set::attenuator_texts(), int(s.attenuator)));
    m.insert(QStringLiteral("bandwidth"),
             text_at(command_set::bandwidth_texts(), int(s.bandwidth)));
    m.insert(QStringLiteral("noise_blanker"),
             text_at(command_set::noise_report_texts(), int(s.noise_blanker)));
    // The page's "locked" is the inverse of the state's remote flag.
    m.insert(QStringLiteral("locked"), !s.remote);
    m.insert(QStringLiteral("awaiting"), s.awaiting_answer);
    m.insert(QStringLiteral("online"), receiver_.online());
    m.insert(QStringLiteral("channel"),
             s.channel_mode ? QJsonValue(s.channel_number) : QJsonValue(QJsonValue::Null));
    m.insert(QStringLiteral("station"), d.text(ReceiverDisplay::Field::StationName));
    m.insert(QStringLiteral("model"),
             receiver_.options().is_535() ? QStringLiteral("NRD-535") : QStringLiteral("NRD-525"));
    return m;
}

QJsonArray WebControl::rows_of(const ListModel& list) {
    QJsonArray rows;
    // At most max_listed rows are sent; the counts in stations_message hold the full totals, so a
    // page can tell a list was cut.
    for (int r = 0; r < list.rowCount() && r < max_listed; ++r) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), list.id_at(r));
        // The frequency is the list's formatted text; the other columns are its raw values as
        // strings.
        o.insert(QStringLiteral("khz"), list.text(r, QStringLiteral("Frequenza")));
        o.insert(QStringLiteral("name"), list.value(r, QStringLiteral("Stazione")).toString());
        o.insert(QStringLiteral("mode"), list.value(r, QStringLiteral("Modo")).toString());
        o.insert(QStringLiteral("from"), list.value(r, QStringLiteral("B_time")).toString());
        o.insert(QStringLiteral("to"), list.value(r, QStringLiteral("E_time")).toString());
        o.insert(QStringLiteral("language"), list.value(r, QStringLiteral("Lingua")).toString());
        rows.append(o);
    }
    return rows;
}

QJsonObject WebControl::stations_message() const {
    QJsonObject m;
    m.insert(QStringLiteral("type"), QStringLiteral("stations"));
    m.insert(QStringLiteral("on_air"), rows_of(on_air_));
    m.insert(QStringLiteral("on_air_count"), on_air_.rowCount());
    const ListModel& preferred = lists_.list(ListLayout::Id::Preferred);
    m.insert(QStringLiteral("preferred"), rows_of(preferred));
    m.insert(QStringLiteral("preferred_count"), preferred.rowCount());
    return m;
}

void WebControl::refresh_on_air() {
    // The stations on the air at this UTC minute, by the search's own rule.
    SearchFilter filter(lists_);
    filter.on_air = true;
    filter.on_air_time = clock_.now_utc().time();
    filter.show_all = true;
    // When the filter gives no statement, the current on-air list stays as it is.
    const std::optional<SearchFilter::Statement> statement = filter.statement();
    if (!statement) {
        return;
    }
    const QString path = lists_.database().station().databaseName();
    // Each reading gets a new number, and only the latest reading's rows are shown, so an earlier
    // read finishing late cannot replace newer rows.
    const int reading = ++reading_;
    ListModel::read_in_background(this, path, statement->text, statement->values,
                                  [this, reading](std::optional<ListModel::Rows> rows) {
                                      // A failed read leaves the list unchanged and emits nothing.
                                      if (reading != reading_ || !rows) {
                                          return;
                                      }
                                      on_air_.show_rows(std::move(*rows));
                                      emit stations_changed();
                                  });
}
