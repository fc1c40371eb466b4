#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

class Prompt;

class ListModel;
class StationLists;

// The timer table's rows as the Timer page and "To Timer" change them: new
// events are made from a station or copied from another event (times 00:00,
// relay "OFF", power "NONE", no decoder), deleted by ID, and edited in
// "Timer Edit" (Tform_edit_timer), which sets only the times, the recorder or
// decoder, the relay and the power of an event.
class TimerEditor {
public:
    static constexpr int close_wait_ms = 500;
    static inline const QString kRecorder = QStringLiteral("Audio-Recorder");

    // Relais and Radio choices in the order of their buttons.
    static inline const QStringList kRelais{QStringLiteral("ON"), QStringLiteral("OFF"),
                                            QStringLiteral("SQL")};
    static inline const QStringList kRadio{QStringLiteral("ON"), QStringLiteral("OFF"),
                                           QStringLiteral("NONE")};

    // A new event from a row of the station list, or a copy of an event.
    static bool add_from_station(StationLists& lists, int station_row, QString* error);
    // "To Timer": asks, then adds the station list's row and says how it went;
    // a beep without a row.
    static void offer_station(StationLists& lists, int station_row, Prompt& prompt);
    static bool copy_event(StationLists& lists, int timer_row, QString* error);
    static bool remove(StationLists& lists, int timer_row, QString* error);

    // ip_folder: the decoder files' folder (IPFiles).
    TimerEditor(StationLists& lists, QString ip_folder);

    // "Record this broadcast": a new event, not yet in the table, from a row
    // of the station list or the preferred list: its on-air window in UTC,
    // its days where the schedule gave them, its receiver settings, the
    // Audio-Recorder, and the relay and power last chosen for a recording.
    // Nothing, with *why for the user, when the row has not both times.
    struct Recording {
        int relais = 1; // Relais OFF
        int radio = 0;  // Radio ON
    };
    static std::optional<TimerEditor> for_broadcast(StationLists& lists, const ListModel& list,
                                                    int row, QString ip_folder,
                                                    const Recording& last, QString* why);
    bool is_new() const { return id_ < 0; }
    // The event of that row of the timer list; false when there is none.
    bool load(int timer_row);
    QString caption() const;
    // The decoder files offered: the "*.ip" files of the folder.
    QStringList decoder_files() const;

    QTime start;
    QTime stop;
    bool recorder = false; // "REC ON"
    int relais = 0;        // index in kRelais
    int radio = 0;         // index in kRadio
    bool utc = false;      // start and stop in UTC, as schedules give them
    QString days;          // ISO weekday digits, "" every day
    QString selected_file; // a decoder file chosen in the list, or empty
    const QString& decoder() const { return decoder_; }

    // A new start moves the stop to one minute after it.
    void set_start(const QTime& time);
    // "No Decoder": the event's decoder emptied in the table at once.
    bool clear_decoder(QString* error);
    // What the editor says of the days: "" when they are days of the week,
    // else that the event runs every day.
    QString days_note() const;

    // "Save": times, UTC and days, recorder or decoder, relay and power
    // written; a new event is added to the table.
    bool save(QString* error);

private:
    StationLists& lists_;
    QString ip_folder_;
    int id_ = -1;
    QString station_;
    QString frequency_;
    QString decoder_;
    // A new event's station texts and receiver settings.
    QString call_, mode_, agc_, bandwidth_, attenuator_;
};
