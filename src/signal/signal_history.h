#pragma once

#include "signal/signal_units.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVector>
#include <array>
#include <atomic>
#include <optional>

class Clock;
struct sqlite3;

// Every S-meter report with its UTC time, the frequency, the mode and the
// station the panel shows, kept in signal.db of the program folder (a file
// of its own; the station and logbook databases are not touched). Reports
// are written in batches, one transaction a second, and readings older than
// the kept days are pruned when the file is opened.
//
// The file stays small for months of continuous polling: the reports of one
// second on one frequency, mode and station share a row of tbl_reading
// (utc_second, frequency, mode, station_id, readings), their raw readings
// packed in order, two bytes each, low byte first; the station names are
// kept once, in tbl_station.
class SignalHistory : public QObject {
    Q_OBJECT
public:
    struct Reading {
        QString time_utc; // "YYYY-MM-DD HH:MM:SS"
        double frequency_khz = 0;
        QString mode;
        QString station;
        int smeter_raw = 0;
    };

    static constexpr int flush_ms = 1000;

    SignalHistory(QString path, const Clock& clock, int keep_days, QObject* parent = nullptr);
    ~SignalHistory() override;

    // Opens (or makes) the file and prunes it; false with *error when it
    // cannot be had, and the history then keeps nothing.
    bool open(QString* error);
    bool is_open() const { return open_; }
    const QString& path() const { return path_; }
    // Why the history is not kept or not written now, in words for the page;
    // empty while all is well.
    const QString& problem() const { return problem_; }
    // What opening did to the file that was there (brought up to date, kept
    // aside as damaged or unknown), in words for the page; empty when
    // nothing was done.
    const QString& note() const { return note_; }
    // What the page shows: the problem, else the note.
    const QString& page_text() const { return problem_.isEmpty() ? note_ : problem_; }
    int keep_days() const { return keep_days_; }

    // One report; written with the others of its second.
    void add(int smeter_raw, double frequency_khz, const QString& mode, const QString& station);
    // Writes what is waiting, in one transaction.
    bool flush();
    int pending() const { return int(pending_.size()); }

    // A scan's results, as rows of tbl_scan under a new scan_id (returned;
    // -1 with *error when they could not be written).
    struct ScanRow {
        double frequency_khz = 0;
        QString station;
        int smeter_raw = -1; // -1: no reading, stored as NULL
        QString s_units;
    };
    int add_scan(const QVector<ScanRow>& rows, QString* error);
    // The rows of a scan, in the order they were given.
    QVector<ScanRow> scan(int scan_id);

    // The readings of a station (those still waiting too), oldest first.
    QVector<Reading> readings_of(const QString& station);
    // The readings from one UTC second to another (both included), on one
    // frequency when khz is given, oldest first.
    QVector<Reading> readings_between(qint64 from_utc_second, qint64 to_utc_second,
                                      std::optional<double> khz = std::nullopt);
    // The number of reports kept.
    int count();

    // A station's readings by UTC hour of day over the kept days, in dB
    // relative to S9: how many, the lowest, the quartiles and the highest.
    struct HourStats {
        int hour = 0;
        int count = 0;
        int lowest = 0;
        int lower_quartile = 0;
        int median = 0;
        int upper_quartile = 0;
        int highest = 0;
    };
    // The 24 hours, 00 to 23; an hour without readings has count 0.
    // khz: only the readings on that frequency (a broadcaster's one
    // transmission); none: every frequency of the station.
    QVector<HourStats> by_hour(const QString& station, std::optional<double> khz = std::nullopt);
    // The 24 hours without a reading.
    static QVector<HourStats> no_hours() { return hours_of_histogram({}); }
    // The same from the file, on a connection of the calling thread (a
    // worker's): the readings from from_utc_second on; nothing, with
    // *error, when the file cannot be read.
    static std::optional<QVector<HourStats>>
    by_hour_in_file(const QString& path, const QString& station, std::optional<double> khz,
                    qint64 from_utc_second, QString* error);
    // The first second of the kept days.
    qint64 first_kept_second() const;
    // Readings found at open that the hours' summary lacks (an earlier
    // version wrote them) are being summed up on a worker; by hour of day
    // reads them as they are meanwhile.
    bool summing_up() const { return catching_up_.isRunning(); }

signals:
    // A write failed; said when it starts, when its reason changes and once
    // a minute while it lasts.
    void write_failed(const QString& why);
    // The problem or the note changed.
    void problem_changed(const QString& problem);

private:
    using Histogram = signal_units::HourBins;
    static std::optional<QVector<HourStats>> hours_of(sqlite3* db, const QString& station,
                                                      std::optional<double> khz,
                                                      qint64 from_utc_second, QString* error);
    static QVector<HourStats> hours_of_histogram(const Histogram& histogram);

    struct Pending {
        qint64 utc_second = 0;
        double frequency_khz = 0;
        QString mode;
        QString station;
        int smeter_raw = 0;
    };
    bool open_file(QString* error);
    void write_finished_seconds();
    void set_problem(const QString& problem);
    void set_note(const QString& note);
    // A read SQLite refused (ok false) is said on the page with its reason.
    bool checked(const QSqlQuery& q, bool ok);
    // Writes the first n reports waiting, in one transaction.
    bool write(qsizetype n);
    // The station's ID, made when it is new; -1 when it cannot be had.
    int station_id(const QString& station, bool make);

    QString path_;
    QString connection_;
    const Clock& clock_;
    int keep_days_;
    bool open_ = false;
    QVector<Pending> pending_;
    QHash<QString, int> station_ids_;
    QString failure_;         // why the last write failed; empty after one succeeded
    qint64 failure_said_ = 0; // when that was last said (seconds since 1970)
    QString problem_;
    QString note_;
    QTimer timer_;
    // The hours' summary of an earlier version's readings, made on a worker.
    std::atomic<bool> stop_catching_up_{false};
    QFuture<void> catching_up_;
};
