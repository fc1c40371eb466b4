#pragma once

#include "timer/timer_search.h"

#include <QObject>
#include <QTimer>
#include <functional>

class Clock;
class Receiver;
class TrafficLog;
class StationLists;

// Carries out the timer table's events once Run is pressed, each on its days
// (every day where it names none) in local time or in UTC: waits for the
// next start minute, switches the receiver's power and the relay as
// the event says, tunes the receiver, starts the recorder or the decoder,
// and at the stop minute stops them, switches the relay off and waits for
// the following event. Two watchers look at the clock: the start watcher
// every 2 s while waiting, the stop watcher every 5 s while an event runs;
// exactly one of them runs while the scheduler does. Every command goes
// through the paced link, so nothing here waits in a loop of its own.
//
// A start or stop is due from its minute on, not at that minute only: a
// clock that jumps (a suspended laptop, a step of the time service, a summer
// time that skips an hour) does not leave an event running for a day. A
// start passed by more than the event's length is skipped, and said.
class TimerScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr int start_period_ms = 2000;
    static constexpr int first_tick_ms = 100;
    static constexpr int stop_period_ms = 5000;
    static constexpr int settle_ms = 500;       // after the power and relay commands
    static constexpr int recorder_gap_ms = 100; // between the recorder's Stop and Record
    static constexpr int decoder_wait_ms = 500; // before the decoder starts

    // What an event starts and stops beyond the receiver: the audio page's
    // Stop and Record actions and the decoder link.
    struct Actions {
        std::function<void()> recorder_stop;
        std::function<void()> recorder_record;
        std::function<void(const QString& file)> decoder_start;
        std::function<void()> decoder_stop;
    };

    enum class State { Stopped, Waiting, Executing };

    struct RelayButtons {
        bool on = true;
        bool sql = true;
        bool off = false;
        bool operator==(const RelayButtons&) const = default;
    };

    TimerScheduler(Receiver& receiver, TrafficLog& log, StationLists& lists, const Clock& clock,
                   Actions actions, QObject* parent = nullptr);

    // Run: the table read again and the next event searched. Returns the
    // start times of rows that are not a time and were left out ("" when
    // none), for the page to say.
    QString run();
    // Stop: nothing is sent; a running event's relay, recording and decoder
    // are left as they are.
    void stop();

    State state() const { return state_; }
    bool running() const { return state_ != State::Stopped; }
    const QString& timer_text() const { return timer_text_; } // lbl_timer
    const QString& event_text() const { return event_text_; } // lbl_event
    const RelayButtons& relay() const { return relay_; }
    // The timer list's row of the awaited or running event; -1 for none.
    int event_row() const { return event_row_; }

    void relay_on();
    void relay_sql();
    void relay_off();

    // The watchers' periods, shortened by tests that run a day in seconds.
    void set_periods(int start_ms, int stop_ms, int first_ms);

signals:
    void changed();

private:
    struct Event {
        QString start, stop, frequency, station, decoder, mode, bandwidth, attenuator, agc, relais,
            radio;
    };

    // Local wall-clock minutes counted from a fixed day: where the clock is,
    // and where the starts and stops of the table fall after it.
    qint64 now_minute() const;
    QString find_next_event();
    QString start_text(bool with_day) const;
    void start_tick();
    void stop_tick();
    void start_event();
    void tune(const Event& e);
    QString relay_and_radio(const Event& e) const;
    void send_relay(const QString& relais);

    Receiver& receiver_;
    TrafficLog& log_;
    StationLists& lists_;
    const Clock& clock_;
    Actions actions_;
    QTimer start_watch_;
    QTimer stop_watch_;
    int start_period_ms_ = start_period_ms;
    int first_tick_ms_ = first_tick_ms;
    State state_ = State::Stopped;
    QString timer_text_;
    QString event_text_;
    RelayButtons relay_;
    int event_row_ = -1;
    timer_search::Found next_; // the awaited event's times
    qint64 searched_at_ = 0;   // the minute of the last search
    qint64 start_due_ = 0;     // the awaited start, in now_minute()'s count
    qint64 stop_due_ = 0;      // the running event's stop
    QString skipped_;          // an event whose time passed unseen, said until the next starts
    Event event_;              // the awaited or running event's fields
};
