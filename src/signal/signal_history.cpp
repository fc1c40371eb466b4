/*
 * Keeps S-meter reports in an SQLite file through a Qt connection of its own, and reads them back.
 * open() must come first: it sorts out the file it finds (set aside, brought up to date or made),
 * prunes old readings and, when the hours' summary is behind, starts a worker to catch it up.
 * add() queues reports in pending_, and a one-second timer writes every finished second in one
 * transaction. Each run of like reports becomes one row with its readings packed two bytes each,
 * and the hours' summary is extended in that same transaction. Readers flush first, then unpack
 * each row back into one Reading per reading; problem_ and note_ reach the page through
 * problem_changed.
 */
#include "signal/signal_history.h"

#include "common/clock.h"
#include "signal/hour_summary.h"
#include "signal/reading_pool.h"
#include "signal/signal_db_layout.h"
#include "signal/signal_units.h"
#include "stations/sqlite_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtConcurrent>
#include <algorithm>
#include <limits>
#include <numeric>
#include <sqlite3.h>

namespace {
// The text form of times in Reading::time_utc and in tbl_scan's time_utc.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The first second still kept.
qint64 cutoff_second(const Clock& clock, int keep_days) {
    // With keep_days 30 this is the current UTC second less 30 days; open_file deletes readings
    // before it, and by_hour reads only from it on.
    return clock.now_utc().addDays(-keep_days).toSecsSinceEpoch();
}

// Little-endian: bytes 0x2C then 0x01 give 0x012C = 300. The quint8 casts keep a byte of 0x80 or
// more from being sign-extended. The caller must ensure that k + 1 is within packed.
int raw_at(const QByteArray& packed, qsizetype k) {
    return quint8(packed[k]) | quint8(packed[k + 1]) << 8;
}
} // namespace

// The UUID makes the Qt connection name unique to this instance, so two histories never share one.
// A keep_days of 0 or less becomes 1. The timer is only started by add().
SignalHistory::SignalHistory(QString path, const Clock& clock, int keep_days, QObject* parent)
    : QObject(parent), path_(std::move(path)),
      connection_(QStringLiteral("signal-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      clock_(clock), keep_days_(std::max(1, keep_days)) {
    timer_.setInterval(flush_ms);
    connect(&timer_, &QTimer::timeout, this, &SignalHistory::write_finished_seconds);
}

// The order matters: the catch-up worker is told to stop and waited for before the connection
// closes. The QSqlDatabase copy is dropped in its own scope before removeDatabase, which expects
// no copy of the connection to be left in use.
SignalHistory::~SignalHistory() {
    stop_catching_up_ = true;
    catching_up_.waitForFinished();
    if (open_) {
        flush();
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

// On failure the page gets the reason open_file left in *error; on success an earlier problem is
// cleared.
bool SignalHistory::open(QString* error) {
    const bool opened = open_file(error);
    set_problem(opened ? QString()
                       : QStringLiteral("Signal history not kept: %1 (%2)")
                             .arg(*error, QDir::toNativeSeparators(path_)));
    return opened;
}

// Emits only on a change, so a failure repeated every second signals once.
void SignalHistory::set_problem(const QString& problem) {
    if (problem != problem_) {
        problem_ = problem;
        emit problem_changed(problem_);
    }
}

// Returns ok unchanged so it can wrap a call inside a condition; a success leaves an earlier
// problem standing.
bool SignalHistory::checked(const QSqlQuery& q, bool ok) {
    if (!ok) {
        set_problem(QStringLiteral("Signal history not read: %1 (%2)")
                        .arg(q.lastError().text(), QDir::toNativeSeparators(path_)));
    }
    return ok;
}

// The signal carries problem_, not the note; a listener reads note() or page_text() for it.
void SignalHistory::set_note(const QString& note) {
    note_ = note;
    emit problem_changed(problem_);
}

bool SignalHistory::open_file(QString* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    const QString name = QFileInfo(path_).fileName();
    // The layout is checked before anything is written, so a file of unknown tables is never
    // altered.
    const signal_db::Inspection seen = signal_db::inspect(db);
    switch (seen.found) {
    // Locked or unreadable: the file is left as it is and nothing is kept this session.
    case signal_db::Found::Failed:
        *error = seen.error;
        db.close();
        return false;
    case signal_db::Found::Damaged:
    case signal_db::Found::Unknown: {
        // Never deleted: renamed, and a new file begun in its place.
        db.close();
        const bool is_damaged = seen.found == signal_db::Found::Damaged;
        QString why;
        // Only an existing file is renamed; if there is none, aside stays empty and opening fails
        // below.
        const QString aside = QFileInfo(path_).isFile()
                                  ? signal_db::keep_aside(path_,
                                                          is_damaged ? QStringLiteral("damaged")
                                                                     : QStringLiteral("unknown"),
                                                          clock_.now_utc(), &why)
                                  : QString();
        const QString what =
            is_damaged ? QStringLiteral("cannot be read (%1)").arg(seen.error)
                       : QStringLiteral("has a layout this Sondrel does not know (version %1)")
                             .arg(seen.version);
        if (aside.isEmpty()) {
            *error = QStringLiteral("%1 %2 and could not be moved aside%3")
                         .arg(name, what, why.isEmpty() ? QString() : QStringLiteral(": ") + why);
            return false;
        }
        set_note(QStringLiteral("%1 %2: kept as %3, a new one was started")
                     .arg(name, what, QFileInfo(aside).fileName()));
        // The same path now names no file, so this opens a fresh, empty database, and create()
        // below makes its tables.
        if (!db.open()) {
            *error = db.lastError().text();
            return false;
        }
        break;
    }
    case signal_db::Found::RowPerReport: {
        qint64 moved = 0;
        // The migration runs in one transaction, so a failure leaves the layout 1 file as it was.
        if (!signal_db::migrate_row_per_report(db, &moved, error)) {
            *error = QStringLiteral("%1 of an earlier layout could not be brought up to date: %2")
                         .arg(name, *error);
            db.close();
            return false;
        }
        set_note(QStringLiteral("%1 of an earlier layout brought up to date: %2 reports kept")
                     .arg(name)
                     .arg(moved));
        break;
    }
    case signal_db::Found::Empty:
    case signal_db::Found::Current:
        break;
    }
    // Runs in every case that gets this far: it makes whatever tables or stamp are missing, which
    // for Current may be nothing.
    if (!signal_db::create(db, error)) {
        db.close();
        return false;
    }
    // Write-ahead logging: a chart reading months of history on a worker
    // never holds up the writes of the window's thread, nor they it. Where
    // the file system cannot share memory the file stays as it was.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    QSqlQuery q(db);
    // Readings are pruned first, then stations, so a station used only by pruned readings is also
    // removed.
    if (!q.prepare(QStringLiteral("DELETE FROM tbl_reading WHERE utc_second < ?"))) {
        *error = q.lastError().text();
        db.close();
        return false;
    }
    const qint64 cutoff = cutoff_second(clock_, keep_days_);
    q.addBindValue(cutoff);
    if (!q.exec() ||
        !q.exec(QStringLiteral("DELETE FROM tbl_station WHERE NOT EXISTS (SELECT 1 FROM "
                               "tbl_reading r WHERE r.station_id = tbl_station.station_id)"))) {
        *error = q.lastError().text();
        db.close();
        return false;
    }
    // The readings summed up by hour, for by hour of day; a file that has
    // readings the summary lacks (an earlier version's) is caught up on a
    // worker, and read as it is meanwhile.
    sqlite3* handle = native_handle(db);
    if (!handle || !hour_summary::create(handle, error) ||
        !hour_summary::prune(handle, cutoff, error)) {
        if (!handle) {
            *error = QStringLiteral("not an SQLite connection");
        }
        db.close();
        return false;
    }
    // done and last_reading are compared: the summary is behind when it has summed up to a reading
    // before the last one.
    const auto summed = hour_summary::done(handle, error);
    const auto last = hour_summary::last_reading(handle, error);
    if (!summed || !last) {
        db.close();
        return false;
    }
    if (*summed < *last) {
        // The worker opens the file by path and captures this only for stop_catching_up_; the
        // destructor waits for it before this object goes.
        catching_up_ = QtConcurrent::run(&reading_pool(), [path = path_, this] {
            QString why;
            if (!hour_summary::catch_up(path, stop_catching_up_, &why)) {
                qWarning("sondrel: the signal history's hours not summed up: %s",
                         qUtf8Printable(why));
            }
        });
    }
    // Set only at the end, so after any failure add() and the readers do nothing.
    open_ = true;
    return true;
}

void SignalHistory::add(int smeter_raw, double frequency_khz, const QString& mode,
                        const QString& station) {
    // Before open, or after a failed open, reports are dropped without a word.
    if (!open_) {
        return;
    }
    // An empty label is an empty text, never NULL.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // The time is taken here, not at write time, so a report keeps the second it came in. Raw
    // values are clamped to two bytes: -5 gives 0 and 70000 gives 65535.
    pending_.append({clock_.now_utc().toSecsSinceEpoch(), frequency_khz, text(mode), text(station),
                     std::clamp(smeter_raw, 0, 0xffff)});
    // Started only when idle, so a stream of reports does not keep pushing the tick back.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

// A null name and an empty one share the cache key and the row "". Unless the rows of a
// transaction are rolled back, an ID stays valid once cached; write() clears the cache after any
// rollback.
int SignalHistory::station_id(const QString& name, bool make) {
    const QString station = name.isNull() ? QStringLiteral("") : name;
    const auto known = station_ids_.constFind(station);
    if (known != station_ids_.constEnd()) {
        return *known;
    }
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (make) {
        // Within a write: its failure is said by the write.
        if (!q.prepare(QStringLiteral("INSERT OR IGNORE INTO tbl_station (station) VALUES (?)"))) {
            return -1;
        }
        q.addBindValue(station);
        if (!q.exec()) {
            return -1;
        }
    }
    if (!checked(q, q.prepare(QStringLiteral("SELECT station_id FROM tbl_station WHERE "
                                             "station = ?")))) {
        return -1;
    }
    q.addBindValue(station);
    // With make false, an unknown station gives -1 without a problem; readings_of then returns
    // nothing.
    if (!checked(q, q.exec()) || !q.next()) {
        return -1;
    }
    const int id = q.value(0).toInt();
    station_ids_.insert(station, id);
    return id;
}

bool SignalHistory::flush() {
    // Everything, including the second still under way, so readers see each report queued so far.
    return write(pending_.size());
}

// Each second: what has come before this second. The reports of the second
// under way wait for the next write, so that they share a row.
void SignalHistory::write_finished_seconds() {
    const qint64 now = clock_.now_utc().toSecsSinceEpoch();
    qsizetype n = pending_.size();
    // Reports are queued in arrival order, so the current second's reports are at the tail. With
    // seconds 10, 10, 11, 11 and now 11, n becomes 2.
    while (n > 0 && pending_[n - 1].utc_second == now) {
        --n;
    }
    // write() stops the timer; it is restarted here only while reports remain.
    write(n);
    if (!pending_.isEmpty()) {
        timer_.start();
    }
}

bool SignalHistory::write(qsizetype n) {
    // Stopped first, so a flush() from a reader does not leave a tick pending for work already
    // done.
    timer_.stop();
    if (n == 0 || !open_) {
        return true;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_);
    QSqlQuery q(db);
    // The file's write lock first, waited for while the summary's catching
    // up holds it: a transaction that read before taking it could not write
    // after the other one's commit.
    bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3* handle = native_handle(db);
    QString summary_error;
    // The summary goes on with these rows when it went up to the last one.
    const auto summed = ok ? hour_summary::done(handle, &summary_error) : std::nullopt;
    const auto before = ok ? hour_summary::last_reading(handle, &summary_error) : std::nullopt;
    ok = ok && q.prepare(QStringLiteral("INSERT INTO tbl_reading (utc_second, frequency, mode, "
                                        "station_id, readings) VALUES (?, ?, ?, ?, ?)"));
    // A row for each run of reports of one second, frequency, mode and station.
    for (qsizetype i = 0; ok && i < n;) {
        const Pending& first = pending_[i];
        QByteArray packed;
        qsizetype j = i;
        for (; j < n && pending_[j].utc_second == first.utc_second &&
               pending_[j].frequency_khz == first.frequency_khz && pending_[j].mode == first.mode &&
               pending_[j].station == first.station;
             ++j) {
            // Low byte first, as raw_at reads: 300 is stored as 0x2C, 0x01.
            packed.append(char(pending_[j].smeter_raw & 0xff));
            packed.append(char(pending_[j].smeter_raw >> 8));
        }
        // A new station is inserted in this transaction and rolls back with it on failure.
        const int id = station_id(first.station, true);
        ok = id >= 0;
        if (ok) {
            q.bindValue(0, first.utc_second);
            q.bindValue(1, first.frequency_khz);
            q.bindValue(2, first.mode);
            q.bindValue(3, id);
            q.bindValue(4, packed);
            ok = q.exec();
        }
        i = j;
    }
    bool summary_failed = false;
    // Extended only when the summary was complete before these rows; otherwise it is left as it
    // was.
    if (ok && summed && before && *summed == *before) {
        const auto after = hour_summary::last_reading(handle, &summary_error);
        ok = after && hour_summary::add(handle, *before, *after, &summary_error);
        summary_failed = !ok;
    }
    if (!ok || !db.commit()) {
        // The summary's own message when the summary failed, else the query's, else the
        // connection's.
        const QString why = summary_failed            ? summary_error
                            : q.lastError().isValid() ? q.lastError().text()
                                                      : db.lastError().text();
        db.rollback();
        // IDs cached during this transaction may name rows that the rollback removed.
        station_ids_.clear(); // the stations made in the transaction are gone with it
        // A full disk keeps the readings for the next second rather than
        // losing them; a history that cannot be written stops growing in memory.
        if (pending_.size() > 60 * 5 * 10) {
            pending_.clear();
        }
        // Said when it starts, when the reason changes, and once a minute
        // while it lasts: not every second.
        const qint64 now = clock_.now_utc().toSecsSinceEpoch();
        // failure_said_ is in seconds, so an unchanged reason is said again at most once in 60
        // seconds.
        if (why != failure_ || now - failure_said_ >= 60) {
            failure_ = why;
            failure_said_ = now;
            emit write_failed(why);
        }
        set_problem(QStringLiteral("Signal history not written: %1 (%2)")
                        .arg(why, QDir::toNativeSeparators(path_)));
        return false;
    }
    failure_.clear();
    set_problem(QString());
    // Only the first n are removed; a second still under way stays queued.
    pending_.remove(0, n);
    return true;
}

QVector<SignalHistory::Reading> SignalHistory::readings_of(const QString& station) {
    QVector<Reading> out;
    flush();
    // make false: looking up a name never inserts a station.
    const int id = open_ ? station_id(station, false) : -1;
    if (id < 0) {
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.setForwardOnly(true);
    if (!checked(q, q.prepare(QStringLiteral("SELECT utc_second, frequency, mode, readings FROM "
                                             "tbl_reading WHERE station_id = ? ORDER BY "
                                             "utc_second, rowid")))) {
        return out;
    }
    q.addBindValue(id);
    if (checked(q, q.exec())) {
        while (q.next()) {
            const QString time = QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC)
                                     .toString(kTimeFormat);
            const QByteArray packed = q.value(3).toByteArray();
            // k + 1 < size: an odd trailing byte is ignored.
            for (qsizetype k = 0; k + 1 < packed.size(); k += 2) {
                out.append({time, q.value(1).toDouble(), q.value(2).toString(), station,
                            raw_at(packed, k)});
            }
        }
    }
    return out;
}

QVector<SignalHistory::Reading> SignalHistory::readings_between(qint64 from, qint64 to,
                                                                std::optional<double> khz) {
    QVector<Reading> out;
    flush();
    if (!open_) {
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.setForwardOnly(true);
    // BETWEEN includes both ends. The LEFT JOIN still returns a reading whose station row is
    // missing, with an empty station name.
    const QString sql = QStringLiteral(
        "SELECT r.utc_second, r.frequency, r.mode, s.station, r.readings FROM tbl_reading r "
        "LEFT JOIN tbl_station s ON s.station_id = r.station_id "
        "WHERE r.utc_second BETWEEN ? AND ?%1 ORDER BY r.utc_second, r.rowid");
    // The frequency clause is added only when khz is given, so the bind count matches: two values,
    // or three.
    if (!checked(q, q.prepare(sql.arg(khz ? QStringLiteral(" AND r.frequency = ?") : QString())))) {
        return out;
    }
    q.addBindValue(from);
    q.addBindValue(to);
    if (khz) {
        q.addBindValue(*khz);
    }
    if (checked(q, q.exec())) {
        while (q.next()) {
            const QString time = QDateTime::fromSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC)
                                     .toString(kTimeFormat);
            const QByteArray packed = q.value(4).toByteArray();
            for (qsizetype k = 0; k + 1 < packed.size(); k += 2) {
                out.append({time, q.value(1).toDouble(), q.value(2).toString(),
                            q.value(3).toString(), raw_at(packed, k)});
            }
        }
    }
    return out;
}

QVector<SignalHistory::HourStats> SignalHistory::by_hour(const QString& station,
                                                         std::optional<double> khz) {
    flush();
    QString error;
    const auto hours = open_ ? hours_of(native_handle(QSqlDatabase::database(connection_)), station,
                                        khz, cutoff_second(clock_, keep_days_), &error)
                             : std::nullopt;
    // When the history is not open, no_hours() is returned without a problem.
    if (!hours && open_) {
        set_problem(QStringLiteral("The signal history could not be read: ") + error);
    }
    return hours.value_or(no_hours());
}

std::optional<QVector<SignalHistory::HourStats>>
SignalHistory::by_hour_in_file(const QString& path, const QString& station,
                               std::optional<double> khz, qint64 from_utc_second, QString* error) {
    sqlite3* db = nullptr;
    std::optional<QVector<HourStats>> hours;
    // A read-only connection of its own, with no Qt connection, so a worker thread can use it.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        // The window's connection writes a second at a time: wait for it.
        sqlite3_busy_timeout(db, 5000);
        hours = hours_of(db, station, khz, from_utc_second, error);
    }
    // Called on both paths; on a failed open SQLite may still have given a handle that must be
    // closed.
    sqlite3_close(db);
    return hours;
}

std::optional<QVector<SignalHistory::HourStats>>
SignalHistory::hours_of(sqlite3* db, const QString& station, std::optional<double> khz,
                        qint64 from_utc_second, QString* error) {
    // A histogram of dB values an hour: the figures of months of readings
    // without holding them.
    auto histogram = std::make_unique<Histogram>();
    // Only the summed-up bins are read, so months of readings are never loaded.
    if (!hour_summary::add_hours(db, station, khz, from_utc_second, *histogram, error)) {
        return std::nullopt;
    }
    return hours_of_histogram(*histogram);
}

QVector<SignalHistory::HourStats> SignalHistory::hours_of_histogram(const Histogram& histogram) {
    QVector<HourStats> out;
    for (int hour = 0; hour < 24; ++hour) {
        const signal_units::DbBins& h = histogram[hour];
        HourStats stats;
        stats.hour = hour;
        // n is summed as qint64; count is capped at INT_MAX so it fits the int field.
        const qint64 n = std::accumulate(h.begin(), h.end(), qint64(0));
        stats.count = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
        // An hour with no readings keeps zeros; with an empty histogram all 24 hours do, which is
        // what no_hours() returns.
        if (n > 0) {
            const auto at = [&](double p) { return signal_units::db_at_rank(h, n, p); };
            stats.lowest = at(0);
            stats.lower_quartile = at(0.25);
            stats.median = at(0.5);
            stats.upper_quartile = at(0.75);
            stats.highest = at(1);
        }
        out.append(stats);
    }
    return out;
}

qint64 SignalHistory::first_kept_second() const {
    // The same cutoff open_file prunes with, taken from the clock at each call, so it moves
    // forward as time passes.
    return cutoff_second(clock_, keep_days_);
}

int SignalHistory::count() {
    if (!open_) {
        return 0;
    }
    QSqlQuery q(QSqlDatabase::database(connection_));
    // Each reading is two bytes, so length/2 counts them; COALESCE gives 0 on an empty table.
    // Waiting reports are not counted, since this does not flush.
    return checked(q, q.exec(QStringLiteral(
                          "SELECT COALESCE(SUM(length(readings) / 2), 0) FROM tbl_reading"))) &&
                   q.next()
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
    // MAX + 1, and 1 on an empty table; it is read before the transaction begins.
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(scan_id), 0) + 1 FROM tbl_scan")) ||
        !q.next()) {
        *error = q.lastError().text();
        return -1;
    }
    const int scan_id = q.value(0).toInt();
    // Every row of one scan gets the same time text.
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
        // -1 (no reading) is stored as NULL; scan() turns NULL back into -1.
        q.addBindValue(r.smeter_raw < 0 ? QVariant() : QVariant(r.smeter_raw));
        q.addBindValue(r.s_units);
        ok = q.exec();
    }
    // A failure rolls back every row of the scan, and -1 is returned.
    if (!ok || !db.commit()) {
        *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        db.rollback();
        return -1;
    }
    return scan_id;
}

QVector<SignalHistory::ScanRow> SignalHistory::scan(int scan_id) {
    QVector<ScanRow> out;
    if (!open_) {
        return out;
    }
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!checked(q, q.prepare(QStringLiteral("SELECT frequency, station, smeter_raw, s_units "
                                             "FROM tbl_scan WHERE scan_id = ? ORDER BY rowid")))) {
        return out;
    }
    q.addBindValue(scan_id);
    if (checked(q, q.exec())) {
        while (q.next()) {
            out.append({q.value(0).toDouble(), q.value(1).toString(),
                        q.value(2).isNull() ? -1 : q.value(2).toInt(), q.value(3).toString()});
        }
    }
    return out;
}
