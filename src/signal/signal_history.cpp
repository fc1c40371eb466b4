#include "signal/signal_history.h"

#include "common/clock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

SignalHistory::SignalHistory(QString path, const Clock& clock, int keep_days, QObject* parent)
    : QObject(parent), path_(std::move(path)),
      connection_(QStringLiteral("signal-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      clock_(clock), keep_days_(std::max(1, keep_days)) {
    timer_.setInterval(flush_ms);
    connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
}

SignalHistory::~SignalHistory() {
    if (open_) {
        flush();
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool SignalHistory::open(QString* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    const char* const schema[] = {
        "CREATE TABLE IF NOT EXISTS tbl_reading (time_utc TEXT NOT NULL, frequency REAL, "
        "mode TEXT, station TEXT, smeter_raw INTEGER)",
        "CREATE INDEX IF NOT EXISTS idx_reading_time ON tbl_reading (time_utc)",
        "CREATE INDEX IF NOT EXISTS idx_reading_station ON tbl_reading (station, time_utc)",
        "CREATE TABLE IF NOT EXISTS tbl_scan (scan_id INTEGER NOT NULL, time_utc TEXT NOT NULL, "
        "frequency REAL, station TEXT, smeter_raw INTEGER, s_units TEXT)",
    };
    for (const char* statement : schema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            db.close();
            return false;
        }
    }
    q.prepare(QStringLiteral("DELETE FROM tbl_reading WHERE time_utc < ?"));
    q.addBindValue(clock_.now_utc().addDays(-keep_days_).toString(kTimeFormat));
    if (!q.exec()) {
        *error = q.lastError().text();
        db.close();
        return false;
    }
    open_ = true;
    return true;
}

void SignalHistory::add(int smeter_raw, double frequency_khz, const QString& mode,
                        const QString& station) {
    if (!open_) {
        return;
    }
    pending_.append(
        {clock_.now_utc().toString(kTimeFormat), frequency_khz, mode, station, smeter_raw});
    if (!timer_.isActive()) {
        timer_.start();
    }
}

bool SignalHistory::flush() {
    timer_.stop();
    if (pending_.isEmpty() || !open_) {
        return true;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_);
    QSqlQuery q(db);
    bool ok = db.transaction();
    ok = ok && q.prepare(QStringLiteral("INSERT INTO tbl_reading (time_utc, frequency, mode, "
                                        "station, smeter_raw) "
                                        // An empty label is an empty text, never NULL.
                                        "VALUES (?, ?, COALESCE(?, ''), COALESCE(?, ''), ?)"));
    for (const Reading& r : pending_) {
        if (!ok) {
            break;
        }
        q.addBindValue(r.time_utc);
        q.addBindValue(r.frequency_khz);
        q.addBindValue(r.mode);
        q.addBindValue(r.station);
        q.addBindValue(r.smeter_raw);
        ok = q.exec();
    }
    if (!ok || !db.commit()) {
        const QString why = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        db.rollback();
        // A full disk keeps the readings for the next second rather than
        // losing them; a history that cannot be written stops growing in memory.
        if (pending_.size() > 60 * 5 * 10) {
            pending_.clear();
        }
        emit write_failed(why);
        return false;
    }
    pending_.clear();
    return true;
}

QVector<SignalHistory::Reading> SignalHistory::readings_of(const QString& station) const {
    QVector<Reading> out;
    if (!open_) {
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT time_utc, frequency, mode, station, smeter_raw FROM "
                             "tbl_reading WHERE station = COALESCE(?, '') ORDER BY time_utc"));
    q.addBindValue(station);
    if (q.exec()) {
        while (q.next()) {
            out.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toInt()});
        }
    }
    return out;
}

int SignalHistory::count() const {
    QSqlQuery q(QSqlDatabase::database(connection_));
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM tbl_reading")) && q.next()
               ? q.value(0).toInt()
               : 0;
}

int SignalHistory::add_scan(const QVector<ScanRow>& rows, QString* error) {
    if (!open_) {
        *error = QStringLiteral("the signal history is not open");
        return -1;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_);
    QSqlQuery q(db);
    int scan_id = 1;
    if (q.exec(QStringLiteral("SELECT COALESCE(MAX(scan_id), 0) + 1 FROM tbl_scan")) && q.next()) {
        scan_id = q.value(0).toInt();
    }
    const QString now = clock_.now_utc().toString(kTimeFormat);
    bool ok = db.transaction() &&
              q.prepare(QStringLiteral("INSERT INTO tbl_scan (scan_id, time_utc, frequency, "
                                       "station, smeter_raw, s_units) VALUES (?, ?, ?, "
                                       "COALESCE(?, ''), ?, ?)"));
    for (const ScanRow& r : rows) {
        if (!ok) {
            break;
        }
        q.addBindValue(scan_id);
        q.addBindValue(now);
        q.addBindValue(r.frequency_khz);
        q.addBindValue(r.station);
        q.addBindValue(r.smeter_raw < 0 ? QVariant() : QVariant(r.smeter_raw));
        q.addBindValue(r.s_units);
        ok = q.exec();
    }
    if (!ok || !db.commit()) {
        *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        db.rollback();
        return -1;
    }
    return scan_id;
}

QVector<SignalHistory::ScanRow> SignalHistory::scan(int scan_id) const {
    QVector<ScanRow> out;
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT frequency, station, smeter_raw, s_units FROM tbl_scan "
                             "WHERE scan_id = ? ORDER BY rowid"));
    q.addBindValue(scan_id);
    if (q.exec()) {
        while (q.next()) {
            out.append({q.value(0).toDouble(), q.value(1).toString(),
                        q.value(2).isNull() ? -1 : q.value(2).toInt(), q.value(3).toString()});
        }
    }
    return out;
}
