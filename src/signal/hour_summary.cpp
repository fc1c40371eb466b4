/*
 * Keeps an hourly summary of tbl_reading in tbl_hour: one dB histogram per station, hour start and
 * frequency. The single row of tbl_hour_done holds the highest reading rowid already folded in.
 * add sums a rowid range in memory, merges each group with any existing tbl_hour row, then
 * advances last_rowid. catch_up calls add in slices of kCatchUpRows, each inside a BEGIN IMMEDIATE
 * transaction on its own connection, until the summary reaches the last reading or stop is set.
 * add_hours answers a by-hour-of-day query from summary rows plus the raw readings the summary
 * does not cover, all under one transaction. prune drops hours wholly before a cutoff and lowers
 * last_rowid after readings were deleted.
 */
#include "signal/hour_summary.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <map>
#include <tuple>

namespace hour_summary {

namespace {

// Rows of tbl_reading summed up a transaction while catching up: a few
// milliseconds of the file's write lock at a time.
constexpr qint64 kCatchUpRows = 5000;
// Past this many readings after the summary, the station's index finds
// them sooner than a walk through the rows.
constexpr qint64 kWalkRows = 200000;

// A prepared statement, finalized when it goes.
class Statement {
public:
    // On a failed prepare the handle is finalized and set to null, so ok() reports the
    // connection's error and the destructor's finalize of null does nothing.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s_);
            s_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Writes *error only when preparation failed; callers chain several ok() calls with ||, so the
    // first failing statement's message is the one kept.
    bool ok(QString* error) const {
        if (!s_) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
        }
        return s_ != nullptr;
    }
    sqlite3_stmt* get() const { return s_; }
    // Steps to the end; false with *error on failure.
    bool done(QString* error) {
        // A single step, then a reset, so the same statement can be rebound and run again for the
        // next key; a returned row also counts as success.
        const int step = sqlite3_step(s_);
        sqlite3_reset(s_);
        if (step != SQLITE_DONE && step != SQLITE_ROW) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        return true;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// The message that sqlite3_exec allocates is preferred over sqlite3_errmsg and is freed here;
// several semicolon-separated statements run in turn.
bool exec(sqlite3* db, const char* sql, QString* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Reads column 0 of the first row; a query that yields no row gives 0, not a failure, and only a
// step error gives nullopt with *error set.
std::optional<qint64> single_number(sqlite3* db, const char* sql, QString* error) {
    Statement s(db, sql);
    if (!s.ok(error)) {
        return std::nullopt;
    }
    const int step = sqlite3_step(s.get());
    if (step == SQLITE_ROW) {
        return sqlite3_column_int64(s.get(), 0);
    }
    if (step == SQLITE_DONE) {
        return 0;
    }
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return std::nullopt;
}

// The dB bin of each raw reading the receiver gives (small numbers), once.
const std::array<int, 1024>& raw_bins() {
    // A function-local static, filled with bin_of for raws 0 to 1023 on first use; later calls
    // only index it.
    static const std::array<int, 1024> bins = [] {
        std::array<int, 1024> b{};
        for (int raw = 0; raw < int(b.size()); ++raw) {
            b[raw] = signal_units::bin_of(raw);
        }
        return b;
    }();
    return bins;
}

// The blob packs 16-bit readings low byte first, two bytes each; a trailing odd byte is ignored.
// Bytes 0x2c 0x01 give raw 44 + 256 = 300. Raws past the table fall back to bin_of.
template <typename Bins> void add_readings(const void* blob, int bytes, Bins& bins) {
    const auto* packed = static_cast<const unsigned char*>(blob);
    const auto& table = raw_bins();
    for (int k = 0; k + 1 < bytes; k += 2) {
        const int raw = packed[k] | packed[k + 1] << 8;
        ++bins[raw < int(table.size()) ? table[raw] : signal_units::bin_of(raw)];
    }
}

using Counts = std::array<quint32, signal_units::kDbBins>;

// A summary row's bins added to counts of any width.
template <typename Bins> void add_blob(const void* blob, int bytes, Bins& counts) {
    const auto* b = static_cast<const unsigned char*>(blob);
    // Adds up to kDbBins 32-bit counts, low byte first; a shorter blob adds only the whole counts
    // it holds. Bytes 01 00 01 00 add 1 + 65536 = 65537. Sums wrap at 2^32 as quint32.
    for (int i = 0; i < signal_units::kDbBins && 4 * i + 3 < bytes; ++i) {
        counts[i] += quint32(b[4 * i]) | quint32(b[4 * i + 1]) << 8 | quint32(b[4 * i + 2]) << 16 |
                     quint32(b[4 * i + 3]) << 24;
    }
}

// The inverse of add_blob: each count is written low byte first, so a summary row always holds 4 *
// kDbBins bytes.
QByteArray blob_of(const Counts& counts) {
    QByteArray out(4 * signal_units::kDbBins, Qt::Uninitialized);
    for (int i = 0; i < signal_units::kDbBins; ++i) {
        out[4 * i] = char(counts[i] & 0xff);
        out[4 * i + 1] = char(counts[i] >> 8 & 0xff);
        out[4 * i + 2] = char(counts[i] >> 16 & 0xff);
        out[4 * i + 3] = char(counts[i] >> 24);
    }
    return out;
}

// nullopt binds SQL NULL, which the lookup in add then matches with IS.
void bind_optional(sqlite3_stmt* s, int at, std::optional<qint64> v) {
    v ? sqlite3_bind_int64(s, at, *v) : sqlite3_bind_null(s, at);
}
void bind_optional(sqlite3_stmt* s, int at, std::optional<double> v) {
    v ? sqlite3_bind_double(s, at, *v) : sqlite3_bind_null(s, at);
}

// Reads rows (utc_second, readings) into the histogram by hour of day.
bool read_into(Statement& s, sqlite3* db, Histogram& histogram, QString* error) {
    int step;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
        // The hour of day is utc_second / 3600 % 24: second 90000 is hour 25 since the epoch, so
        // it lands in slot 1.
        signal_units::DbBins& hour = histogram[sqlite3_column_int64(s.get(), 0) / 3600 % 24];
        add_readings(sqlite3_column_blob(s.get(), 1), sqlite3_column_bytes(s.get(), 1), hour);
    }
    // Any end of the row loop other than SQLITE_DONE is a read error.
    if (step != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

} // namespace

// Safe to repeat: the seeding INSERT adds the tbl_hour_done row with 0 only when that table is
// empty, so later calls leave last_rowid as it is.
bool create(sqlite3* db, QString* error) {
    return exec(db,
                "CREATE TABLE IF NOT EXISTS tbl_hour (station_id INTEGER, "
                "hour_second INTEGER NOT NULL, frequency REAL, bins BLOB NOT NULL);"
                "CREATE UNIQUE INDEX IF NOT EXISTS idx_hour ON tbl_hour "
                "(station_id, hour_second, frequency);"
                "CREATE TABLE IF NOT EXISTS tbl_hour_done (last_rowid INTEGER NOT NULL);"
                "INSERT INTO tbl_hour_done SELECT 0 WHERE NOT EXISTS "
                "(SELECT 1 FROM tbl_hour_done);",
                error);
}

std::optional<qint64> done(sqlite3* db, QString* error) {
    return single_number(db, "SELECT last_rowid FROM tbl_hour_done", error);
}

std::optional<qint64> last_reading(sqlite3* db, QString* error) {
    return single_number(db, "SELECT COALESCE(MAX(rowid), 0) FROM tbl_reading", error);
}

// Only the rowids in (after_rowid, up_to_rowid] are read: after_rowid itself is already summed.
bool add(sqlite3* db, qint64 after_rowid, qint64 up_to_rowid, QString* error) {
    // The rows summed up in memory first: each hour's row of the summary is
    // then read and written once.
    using Key = std::tuple<std::optional<qint64>, qint64, std::optional<double>>;
    // One Counts per (station, hour start, frequency); the map's order also fixes the order in
    // which the summary rows are written.
    std::map<Key, Counts> hours;
    {
        Statement rows(db, "SELECT station_id, utc_second, frequency, readings FROM tbl_reading "
                           "WHERE rowid > ?1 AND rowid <= ?2");
        if (!rows.ok(error)) {
            return false;
        }
        sqlite3_stmt* s = rows.get();
        sqlite3_bind_int64(s, 1, after_rowid);
        sqlite3_bind_int64(s, 2, up_to_rowid);
        int step;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            const qint64 second = sqlite3_column_int64(s, 1);
            // The hour start is second - second % 3600: second 7265 gives 7200.
            const Key key{sqlite3_column_type(s, 0) == SQLITE_NULL
                              ? std::nullopt
                              : std::optional<qint64>(sqlite3_column_int64(s, 0)),
                          second - second % 3600,
                          sqlite3_column_type(s, 2) == SQLITE_NULL
                              ? std::nullopt
                              : std::optional<double>(sqlite3_column_double(s, 2))};
            // A new key's counts start at zero before its first blob is added.
            auto [it, made] = hours.try_emplace(key);
            if (made) {
                it->second.fill(0);
            }
            add_readings(sqlite3_column_blob(s, 3), sqlite3_column_bytes(s, 3), it->second);
        }
        if (step != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    // The reading statement was finalized when its block closed. find compares with IS, so a NULL
    // station or frequency matches a NULL column, where = would match nothing.
    Statement find(db, "SELECT rowid, bins FROM tbl_hour WHERE station_id IS ?1 AND "
                       "hour_second = ?2 AND frequency IS ?3");
    Statement update(db, "UPDATE tbl_hour SET bins = ?2 WHERE rowid = ?1");
    Statement insert(db, "INSERT INTO tbl_hour (station_id, hour_second, frequency, bins) "
                         "VALUES (?1, ?2, ?3, ?4)");
    Statement mark(db, "UPDATE tbl_hour_done SET last_rowid = ?1");
    if (!find.ok(error) || !update.ok(error) || !insert.ok(error) || !mark.ok(error)) {
        return false;
    }
    // For each group, an existing summary row's counts are added in and that row is rewritten;
    // otherwise a new row is inserted.
    for (auto& [key, counts] : hours) {
        const auto& [station, hour, frequency] = key;
        bind_optional(find.get(), 1, station);
        sqlite3_bind_int64(find.get(), 2, hour);
        bind_optional(find.get(), 3, frequency);
        std::optional<qint64> row;
        const int step = sqlite3_step(find.get());
        if (step == SQLITE_ROW) {
            row = sqlite3_column_int64(find.get(), 0);
            add_blob(sqlite3_column_blob(find.get(), 1), sqlite3_column_bytes(find.get(), 1),
                     counts);
        }
        // Reset before the error check, so find can be rebound for the next group either way.
        sqlite3_reset(find.get());
        if (step != SQLITE_ROW && step != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        // bins must outlive the done() below: with SQLITE_STATIC, SQLite reads the buffer in
        // place.
        const QByteArray bins = blob_of(counts);
        bool written;
        if (row) {
            sqlite3_bind_int64(update.get(), 1, *row);
            sqlite3_bind_blob(update.get(), 2, bins.constData(), int(bins.size()), SQLITE_STATIC);
            written = update.done(error);
        } else {
            bind_optional(insert.get(), 1, station);
            sqlite3_bind_int64(insert.get(), 2, hour);
            bind_optional(insert.get(), 3, frequency);
            sqlite3_bind_blob(insert.get(), 4, bins.constData(), int(bins.size()), SQLITE_STATIC);
            written = insert.done(error);
        }
        if (!written) {
            return false;
        }
    }
    // last_rowid moves only after every group is written; any earlier return leaves it unchanged,
    // and catch_up then rolls back the partial writes.
    sqlite3_bind_int64(mark.get(), 1, up_to_rowid);
    return mark.done(error);
}

bool prune(sqlite3* db, qint64 cutoff_second, QString* error) {
    // An hour goes only when it lies wholly before the cutoff: hour_second 7200 goes at cutoff
    // 10800 (7200 + 3600 <= 10800) but stays at cutoff 10799.
    Statement old(db, "DELETE FROM tbl_hour WHERE hour_second + 3600 <= ?1");
    // last_rowid is lowered only when it passes the highest rowid left: if rows 1 to 500 were all
    // deleted, 500 becomes 0.
    Statement down(db, "UPDATE tbl_hour_done SET last_rowid = "
                       "(SELECT COALESCE(MAX(rowid), 0) FROM tbl_reading) "
                       "WHERE last_rowid > (SELECT COALESCE(MAX(rowid), 0) FROM tbl_reading)");
    if (!old.ok(error) || !down.ok(error)) {
        return false;
    }
    sqlite3_bind_int64(old.get(), 1, cutoff_second);
    // down runs only when the delete succeeded.
    return old.done(error) && down.done(error);
}

bool add_hours(sqlite3* db, const QString& station, std::optional<double> khz, qint64 from_second,
               Histogram& histogram, QString* error) {
    // A deferred BEGIN: done, last_reading and every query below see one snapshot of the file.
    if (!exec(db, "BEGIN", error)) {
        return false;
    }
    // Commits whatever the outcome and ignores its error; the statements here only read, so a
    // commit after a failure writes nothing.
    const auto end = [&](bool ok) {
        QString ignored;
        exec(db, "COMMIT", &ignored);
        return ok;
    };
    // Both values are read before any histogram work; if either is missing, *error already holds
    // the query's message.
    const auto summed = done(db, error);
    const auto last = last_reading(db, error);
    if (!summed || !last) {
        return end(false);
    }
    const QByteArray name = station.toUtf8();
    std::optional<qint64> id;
    {
        Statement s(db, "SELECT station_id FROM tbl_station WHERE station = ?1");
        if (!s.ok(error)) {
            return end(false);
        }
        sqlite3_bind_text(s.get(), 1, name.constData(), int(name.size()), SQLITE_STATIC);
        const int step = sqlite3_step(s.get());
        if (step == SQLITE_ROW) {
            id = sqlite3_column_int64(s.get(), 0);
        } else if (step != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return end(false);
        }
    }
    // A station with no row in tbl_station has no readings, so the histogram stays untouched and
    // the call succeeds.
    if (!id) {
        return end(true); // never heard
    }
    // The first whole hour: before it, the readings themselves.
    const qint64 whole = (from_second + 3599) / 3600 * 3600;
    // The same frequency condition is appended to every query, and bind sets each numbered
    // parameter a query may use.
    const QByteArray on_frequency = khz ? QByteArray(" AND frequency BETWEEN ?5 AND ?6") : "";
    const auto bind = [&](Statement& s) {
        sqlite3_bind_int64(s.get(), 1, *id);
        sqlite3_bind_int64(s.get(), 2, from_second);
        sqlite3_bind_int64(s.get(), 3, whole);
        sqlite3_bind_int64(s.get(), 4, *summed);
        if (khz) {
            // khz 6000.0 matches 5999.9995 to 6000.0005.
            sqlite3_bind_double(s.get(), 5, *khz - 0.0005); // the list's three decimals
            sqlite3_bind_double(s.get(), 6, *khz + 0.0005);
        }
    };
    {
        // Summary hours from whole on; they hold only readings up to last_rowid.
        Statement s(db, QByteArray("SELECT hour_second, bins FROM tbl_hour WHERE station_id = ?1 "
                                   "AND hour_second >= ?3" +
                                   on_frequency)
                            .constData());
        if (!s.ok(error)) {
            return end(false);
        }
        bind(s);
        int step;
        while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
            add_blob(sqlite3_column_blob(s.get(), 1), sqlite3_column_bytes(s.get(), 1),
                     histogram[sqlite3_column_int64(s.get(), 0) / 3600 % 24]);
        }
        if (step != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return end(false);
        }
    }
    // The readings of the hour begun, and those the summary has not yet got.
    // Few after it: a walk from last_rowid on; many (a file being caught
    // up): the station's index.
    const QByteArray after =
        *last - *summed <= kWalkRows
            ? QByteArray("SELECT utc_second, readings FROM tbl_reading WHERE rowid > ?4 AND "
                         "+station_id = ?1 AND +utc_second >= ?2")
            : QByteArray("SELECT utc_second, readings FROM tbl_reading WHERE station_id = ?1 "
                         "AND utc_second >= ?2 AND rowid > ?4");
    // The first query takes the begun hour [from_second, whole) up to last_rowid, which no summary
    // row covers. The second takes every reading after last_rowid. A reading is therefore counted
    // once: either by its hour row or by exactly one of these queries.
    for (const QByteArray& sql :
         {QByteArray("SELECT utc_second, readings FROM tbl_reading WHERE station_id = ?1 AND "
                     "utc_second >= ?2 AND utc_second < ?3 AND rowid <= ?4"),
          after}) {
        Statement s(db, (sql + on_frequency).constData());
        if (!s.ok(error)) {
            return end(false);
        }
        bind(s);
        if (!read_into(s, db, histogram, error)) {
            return end(false);
        }
    }
    return end(true);
}

bool catch_up(const QString& path, const std::atomic<bool>& stop, QString* error) {
    sqlite3* db = nullptr;
    // Opened without the create flag, so a missing file fails instead of being made empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // The window's connection writes a second at a time: one waits for the other.
    sqlite3_busy_timeout(db, 5000);
    bool ok = true;
    // stop is checked only between transactions, so a slice already begun always commits or rolls
    // back.
    while (ok && !stop) {
        // IMMEDIATE takes the write lock at the start, so no other writer moves last_rowid or adds
        // readings between the reads below and add.
        ok = exec(db, "BEGIN IMMEDIATE", error);
        if (!ok) {
            break;
        }
        const auto summed = done(db, error);
        const auto last = last_reading(db, error);
        ok = summed && last;
        // more is false once the summary has reached the last reading; the loop then ends after
        // this commit.
        const bool more = ok && *summed < *last;
        if (more) {
            // Slices of kCatchUpRows: summed 12000 and last 30000 add rowids 12001 to 17000 and
            // mark 17000.
            ok = add(db, *summed, std::min(*last, *summed + kCatchUpRows), error);
        }
        QString ignored;
        // A failed commit makes the whole call fail; a rollback's error is dropped so the first
        // error stays in *error.
        ok = exec(db, ok ? "COMMIT" : "ROLLBACK", ok ? error : &ignored) && ok;
        if (!more) {
            break;
        }
    }
    sqlite3_close(db);
    return ok;
}

} // namespace hour_summary
