#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Logbook;
class Receiver;
class TrafficLog;
class SignalHistory;
class ListModel;
class StationLists;
class StationTuner;

// The listening scan: the stations of the station list on the air at this
// UTC minute are tuned one after the other through the list's own tune
// sequence; after the receiver has settled, the S-meter reports of a dwell
// (those the program's own polling brings; the scan asks for none) give the
// station's median reading. A station on a frequency already read in the
// scan, with the same mode and filter, shares that reading without a second
// tune (schedules list several stations on one frequency). At the end, or at
// Stop, the results stand sorted by signal, strongest first.
class ListeningScan : public QObject {
    Q_OBJECT
public:
    struct Timings {
        int settle_ms = 600;
        int dwell_ms = 2000;
    };
    struct Result {
        QString station;
        QString frequency;   // kHz, as the list holds it
        int raw = -1;        // median raw reading; -1: no reading
        QString s_units;     // "S7", "S9+20", or "no reading"
        bool logged = false; // written to the logbook already
    };

    ListeningScan(Receiver& receiver, TrafficLog& log, StationLists& lists, StationTuner& tuner,
                  const Clock& clock, QObject* parent = nullptr);
    ~ListeningScan() override;

    // A settling below 0 is none; a dwell shorter than the polling's
    // interval would see no report, so it is at least one interval.
    void set_timings(const Timings& t);
    // Where each scan's results are kept (tbl_scan); none: not kept.
    void set_history(SignalHistory* history) { history_ = history; }
    // The scan_id of the last scan kept; -1 when none was.
    int last_scan_id() const { return last_scan_id_; }
    // Starts; keep (when given) picks the stations by frequency in kHz, as
    // for the band the panel shows. False with *why when there is nothing
    // to scan, or the receiver reports no S-meter (the NRD-525).
    bool start(const std::function<bool(double khz)>& keep, QString* why);
    // Ends now; the receiver stays on the station it was on.
    void stop();
    // An S-meter report (its raw reading; -1 when it was not a number).
    void reading(int raw);

    bool running() const { return running_; }
    int done() const { return int(results_.size()); }
    int total() const { return int(rows_.size()); }
    const QVector<Result>& results() const { return results_; }

    // "To Log": a logbook entry, stamped now, for each station of the last
    // scan heard at least at min_s (0 to 9) S units and not logged before;
    // written counts the new entries, already those logged by an earlier
    // press.
    struct Logged {
        int written = 0;
        int already = 0;
    };
    Logged to_log(Logbook& logbook, int min_s);

signals:
    void progress(int done, int total);
    void finished();

private:
    void next();
    void end_dwell();
    // What tuning a row sets: its frequency, mode and filter.
    QString setting_of(int row) const;
    void add_result(int row, int raw);
    void finish();

    Receiver& receiver_;
    TrafficLog& log_;
    StationLists& lists_;
    StationTuner& tuner_;
    const Clock& clock_;
    Timings timings_;
    SignalHistory* history_ = nullptr;
    int last_scan_id_ = -1;
    std::unique_ptr<ListModel> on_air_;
    QVector<int> rows_;
    QVector<Result> results_;
    QVector<int> readings_;
    QHash<QString, int> read_at_; // the median read at each setting in this scan
    QTimer settle_;
    QTimer dwell_;
    bool running_ = false;
    bool collecting_ = false;
    int current_ = -1;
    quint64 generation_ = 0; // a stop makes the queued steps of a scan stale
};
