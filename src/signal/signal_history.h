#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <QVector>

class Clock;

// Every S-meter report with its UTC time, the frequency, the mode and the
// station the panel shows, kept in signal.db of the program folder (a file
// of its own; the station and logbook databases are not touched). Reports
// are written in batches, one transaction a second, and readings older than
// the kept days are pruned when the file is opened.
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
    QVector<ScanRow> scan(int scan_id) const;

    // The readings of a station, oldest first.
    QVector<Reading> readings_of(const QString& station) const;
    int count() const;

signals:
    void write_failed(const QString& why);

private:
    QString path_;
    QString connection_;
    const Clock& clock_;
    int keep_days_;
    bool open_ = false;
    QVector<Reading> pending_;
    QTimer timer_;
};
