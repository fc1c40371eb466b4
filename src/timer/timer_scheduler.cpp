/*
 * Carries out the timer table's events on two polled QTimers. run() reopens the table and searches
 * the next event, and start_watch_ then calls start_tick until that event's start minute has come.
 * start_event switches power and relay, then queues the tuning and the recorder or decoder steps
 * behind receiver_.wait and receiver_.then. stop_watch_ calls stop_tick until stop_due_, which
 * stops everything and searches again. The search's results (next_, event_, event_row_,
 * start_due_) are shared by both ticks, and each visible change emits changed() for the page to
 * read timer_text(), event_text() and relay().
 */
#include "timer/timer_scheduler.h"

#include "common/clock.h"
#include "receiver/receiver.h"
#include "receiver/traffic_log.h"
#include "stations/list_model.h"
#include "stations/station_lists.h"

#include <QLocale>
#include <algorithm>

TimerScheduler::TimerScheduler(Receiver& receiver, TrafficLog& log, StationLists& lists,
                               const Clock& clock, Actions actions, QObject* parent)
    : QObject(parent), receiver_(receiver), log_(log), lists_(lists), clock_(clock),
      actions_(std::move(actions)) {
    // Only the stop watcher gets its period here; the start watcher is started with first_tick_ms_
    // and resets its own interval on every start_tick.
    stop_watch_.setInterval(stop_period_ms);
    connect(&start_watch_, &QTimer::timeout, this, &TimerScheduler::start_tick);
    connect(&stop_watch_, &QTimer::timeout, this, &TimerScheduler::stop_tick);
}

void TimerScheduler::set_periods(int start_ms, int stop_ms, int first_ms) {
    start_period_ms_ = start_ms;
    first_tick_ms_ = first_ms;
    stop_watch_.setInterval(stop_ms);
}

qint64 TimerScheduler::now_minute() const {
    return timer_search::local_minute(clock_.now_local());
}

QString TimerScheduler::run() {
    // The table is read again so that edits made since the last Run are searched.
    lists_.reopen(ListLayout::Id::Timer);
    skipped_.clear();
    const QString skipped = find_next_event();
    state_ = State::Waiting;
    timer_text_ = QStringLiteral("Timer Wait");
    // The first look at the clock comes after first_tick_ms_ (100 ms), so the next event is shown
    // almost at once; start_tick then switches to start_period_ms_.
    start_watch_.start(first_tick_ms_);
    receiver_.show_station({}, {});
    emit changed();
    return skipped;
}

void TimerScheduler::stop() {
    // Both watchers stop, so no tick fires afterwards; relay_ keeps the buttons' last state.
    state_ = State::Stopped;
    start_watch_.stop();
    stop_watch_.stop();
    timer_text_.clear();
    event_text_.clear();
    emit changed();
}

// The search over the table as it now is; the awaited event's fields are
// kept with it, since the table may change while the scheduler waits.
QString TimerScheduler::find_next_event() {
    const ListModel& list = lists_.list(ListLayout::Id::Timer);
    QVector<timer_search::Row> rows;
    // Rows are collected in table order, so next_.row and next_.skipped index the same list rows
    // that are read below.
    for (int r = 0; r < list.rowCount(); ++r) {
        rows.append({list.text(r, QStringLiteral("start")), list.text(r, QStringLiteral("stop")),
                     list.value(r, QStringLiteral("utc")).toInt() == 1,
                     list.text(r, QStringLiteral("days"))});
    }
    const QDateTime now = clock_.now_local();
    next_ = timer_search::find_next_event(rows, now);
    event_row_ = next_.row;
    // Kept so that start_tick can tell when the clock has been set back past this search.
    searched_at_ = timer_search::local_minute(now);
    start_due_ = next_.start_due;
    // With no row found, event_ keeps the previous fields, but event_row_ is -1 and start_tick
    // never uses them.
    if (next_.row >= 0) {
        const auto text = [&](const char* column) {
            return list.text(next_.row, QLatin1String(column));
        };
        event_ = Event{text("start"),   text("stop"),   text("frequenza"), text("stazione"),
                       text("decoder"), text("modo"),   text("bwidth"),    text("atten"),
                       text("agc"),     text("relais"), text("radio")};
    }
    QStringList skipped;
    for (int r : next_.skipped) {
        // For example, a row with start "25:00" gives "25:00"-"10:00" (its station); the entries
        // are joined with ", ".
        skipped.append(
            QStringLiteral("\"%1\"-\"%2\" (%3)")
                .arg(rows[r].start, rows[r].stop, list.text(r, QStringLiteral("stazione"))));
    }
    return skipped.join(QStringLiteral(", "));
}

// "09:30" today, "Sat 03:00 UTC" on another day and in UTC.
QString TimerScheduler::start_text(bool with_day) const {
    // Today is taken in the event's own time, so a UTC event's next_.day is compared with the UTC
    // date, not the local one.
    const QDate today = next_.utc ? clock_.now_utc().date() : clock_.now_local().date();
    QString text = timer_search::hhmm_text(next_.start);
    if (with_day && next_.day != today) {
        text = QLocale::c().dayName(next_.day.dayOfWeek(), QLocale::ShortFormat) + u' ' + text;
    }
    if (next_.utc) {
        text += QStringLiteral(" UTC");
    }
    return text;
}

QString TimerScheduler::relay_and_radio(const Event& e) const {
    QString text;
    // Texts outside the vocabulary are left out; radio "NONE" adds nothing, so relais "SQL" with
    // radio "NONE" gives "Relais = SQL".
    if (e.relais == QLatin1String("ON") || e.relais == QLatin1String("OFF") ||
        e.relais == QLatin1String("SQL")) {
        text = QStringLiteral("Relais = ") + e.relais;
    }
    if (e.radio == QLatin1String("ON") || e.radio == QLatin1String("OFF")) {
        text += QStringLiteral(" / Radio = ") + e.radio;
    }
    return text;
}

void TimerScheduler::start_tick() {
    start_watch_.setInterval(start_period_ms_);
    if (event_row_ < 0) {
        event_text_ = QStringLiteral("No timed event");
        emit changed();
        return;
    }
    const qint64 now = now_minute();
    // Example: searched at minute M, start due at M+600. Then start_due_-1440 is M-840, so only a
    // clock set back more than 840 minutes searches again. For a start more than a day ahead, any
    // step back before M searches again.
    if (now < std::min(searched_at_, start_due_ - 1440)) {
        find_next_event(); // the clock went back a day or more: await it anew
    }
    if (now >= start_due_) {
        const qint64 late = now - start_due_;
        // Example: start 10:00, stop 11:00, length 60. A tick at 10:20 is 20 late and starts the
        // event. One at 11:01 is 61 late and skips it.
        if (late <= next_.length) {
            // The stop is counted from the due start, not from now, so a late start still stops at
            // the table's stop minute.
            stop_due_ = start_due_ + next_.length;
            start_event();
            return;
        }
        // The notice stays in skipped_ and is appended to every later event text until start_event
        // clears it.
        skipped_ = QStringLiteral("skipped %1 (%2): its time passed while the clock was not "
                                  "looked at")
                       .arg(start_text(false), event_.station);
        log_.info(QStringLiteral("INFO > Timer: ") + skipped_);
        // The search runs from now, so the following event is awaited without waiting for another
        // tick.
        find_next_event();
        if (event_row_ < 0) {
            event_text_ = QStringLiteral("No timed event");
            emit changed();
            return;
        }
    }
    event_text_ =
        QStringLiteral("Next event at %1  ( %2  @  %3 KHz    %4 )")
            .arg(start_text(true), event_.station, event_.frequency, relay_and_radio(event_));
    if (!skipped_.isEmpty()) {
        event_text_ += QStringLiteral("  -  ") + skipped_;
    }
    emit changed();
}

void TimerScheduler::start_event() {
    skipped_.clear();
    // From here only the stop watcher runs, at its set period.
    stop_watch_.start();
    start_watch_.stop();
    state_ = State::Executing;
    timer_text_ = QStringLiteral("Timer ON");
    // A copy, because the queued steps below run later, and by then event_ may have been replaced
    // by a new search.
    const Event e = event_;
    event_text_ = QStringLiteral("Executing  %1  @  %2 KHz   %3")
                      .arg(e.station, e.frequency, relay_and_radio(e));
    // Radio "NONE", or any other text, sends no power command.
    if (e.radio == QLatin1String("ON")) {
        receiver_.power(true);
    } else if (e.radio == QLatin1String("OFF")) {
        receiver_.power(false);
    }
    send_relay(e.relais);
    // The order is power and relay, a settle_ms pause, tuning, then the recorder or the decoder;
    // the steps after the pause run in one then() step.
    receiver_.wait(settle_ms);
    receiver_.then([this, e] {
        tune(e);
        if (e.decoder == QLatin1String("Audio-Recorder")) {
            // Recorder steps: Stop, recorder_gap_ms, then Record. They are queued from inside this
            // step, after tune(e) has been called.
            receiver_.then([this] {
                if (actions_.recorder_stop) {
                    actions_.recorder_stop();
                }
            });
            receiver_.wait(recorder_gap_ms);
            receiver_.then([this] {
                if (actions_.recorder_record) {
                    actions_.recorder_record();
                }
            });
        } else if (!e.decoder.isEmpty()) {
            receiver_.wait(decoder_wait_ms);
            // The decoder file name is captured by value, and decoder_start gets it after
            // decoder_wait_ms.
            receiver_.then([this, file = e.decoder] {
                if (actions_.decoder_start) {
                    actions_.decoder_start(file);
                }
            });
        }
    });
    emit changed();
}

// The event's receiver settings; a text outside a setting's vocabulary
// sends nothing for that setting.
void TimerScheduler::tune(const Event& e) {
    Receiver::Tune t;
    // hz is -1 when the frequency text gives no value.
    t.hz = receiver_.hz_of_khz_text(e.frequency).value_or(-1);
    t.before = receiver_.settings_of(e.mode, e.agc, e.bandwidth, e.attenuator);
    // The mode after tuning is the same as the event's own mode.
    t.mode_after = t.before.mode;
    t.station = e.station;
    receiver_.tune(t);
}

void TimerScheduler::stop_tick() {
    // The stop counts as due from its minute on, so a clock that jumps past it still stops the
    // event at the next tick.
    if (now_minute() < stop_due_) {
        return;
    }
    state_ = State::Waiting;
    timer_text_ = QStringLiteral("Timer Wait");
    find_next_event();
    stop_watch_.stop();
    // The next search has been made before the start watcher runs again, and its first tick comes
    // after first_tick_ms_.
    start_watch_.start(first_tick_ms_);
    // Recorder stop, relay off and decoder stop are sent after every event, whatever it started;
    // an unset action is passed over.
    if (actions_.recorder_stop) {
        actions_.recorder_stop();
    }
    relay_off();
    if (actions_.decoder_stop) {
        actions_.decoder_stop();
    }
    emit changed();
}

void TimerScheduler::send_relay(const QString& relais) {
    // Any other text leaves the relay as it is.
    if (relais == QLatin1String("ON")) {
        relay_on();
    } else if (relais == QLatin1String("OFF")) {
        relay_off();
    } else if (relais == QLatin1String("SQL")) {
        relay_sql();
    }
}

void TimerScheduler::relay_on() {
    // While the relay is on, or on squelch, only off is set in relay_.
    relay_ = {false, false, true};
    receiver_.relay(Receiver::Relay::On);
    emit changed();
}

void TimerScheduler::relay_sql() {
    relay_ = {false, false, true};
    receiver_.relay(Receiver::Relay::Squelch);
    emit changed();
}

void TimerScheduler::relay_off() {
    // After off, on and sql are set and off is cleared.
    relay_ = {true, true, false};
    receiver_.relay(Receiver::Relay::Off);
    emit changed();
}
