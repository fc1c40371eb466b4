/*
 * Moves station lists between tbl_frequency and text sheets. sheet_of turns a ListModel into rows
 * of text, and store and replace_source write sheet rows back, each inside one transaction. Both
 * writers share insert_rows, which checks each row, turns the frequency into a number and times
 * into HH:mm, and inserts the row through one raw SQLite prepared statement (Insert) that is
 * reused for every row. store can empty the table and rebuild its indexes after the load.
 * replace_source deletes one schedule's rows, inserts the new ones, and counts added, removed and
 * unchanged stations by comparing row keys from before and after, then commits or rolls back as
 * apply asks.
 */
#include "stations/station_workbook.h"

#include "stations/list_model.h"
#include "stations/sqlite_text.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <sqlite3.h>

namespace station_workbook {

namespace {
// Column names in sheet order. A name's position is both its sheet column and its Insert bind
// index, and index 0 is the frequency.
const char* const kColumns[] = {"Frequenza", "Stazione", "Call",  "Tipo",  "Nazione", "Lingua",
                                "B_time",    "E_time",   "Notes", "Modo",  "BWidth",  "Atten",
                                "AGC",       "Days",     "site",  "power", "azimuth"};
constexpr int kColumnCount = station_sheet::kColumnCount;
static_assert(std::size(kColumns) == kColumnCount);
constexpr int kStartTime = station_sheet::kStartTime;
constexpr int kEndTime = station_sheet::kEndTime;

// A number of one or two digits up to a limit, or -1.
int two_digits(QStringView t, qsizetype min_size, int limit) {
    // min_size lets hours have one digit while minutes need two. For example, "7" with min 1 and
    // limit 23 gives 7, "7" with min 2 gives -1, and "60" with limit 59 gives -1.
    if (t.size() < min_size || t.size() > 2) {
        return -1;
    }
    int v = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') {
            return -1;
        }
        // For "09", v goes 0, then 0*10+9 = 9.
        v = v * 10 + (c.unicode() - '0');
    }
    return v <= limit ? v : -1;
}

// A time cell as "HH:mm"; also taken: "H:mm" and seconds.
std::optional<QString> time_text(QStringView cell) {
    // "7:05:30" splits into three parts; four or more parts are refused.
    const auto parts = cell.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3) {
        return std::nullopt;
    }
    const int h = two_digits(parts[0], 1, 23);
    const int m = two_digits(parts[1], 2, 59);
    // Seconds are only checked, never kept.
    if (h < 0 || m < 0 || (parts.size() == 3 && two_digits(parts[2], 2, 59) < 0)) {
        return std::nullopt;
    }
    // Writes the hours and minutes zero-padded, so "7:05:30" becomes h=7, m=5 and then "07:05".
    const char text[] = {char('0' + h / 10), char('0' + h % 10), ':', char('0' + m / 10),
                         char('0' + m % 10)};
    return QString::fromLatin1(text, 5);
}

class Insert {
public:
    // A failed prepare leaves statement_ null, which ok() reports; the caller checks it before
    // binding.
    Insert(sqlite3* db, const QByteArray& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement_, nullptr) !=
            SQLITE_OK) {
            statement_ = nullptr;
        }
    }
    // sqlite3_finalize does nothing for a null statement, so this also holds after a failed
    // prepare.
    ~Insert() { sqlite3_finalize(statement_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    bool ok() const { return statement_ != nullptr; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }
    // SQLite numbers its parameters from 1 and the columns here count from 0, so column 0 binds
    // parameter 1.
    void bind(int column, double v) { sqlite3_bind_double(statement_, column + 1, v); }
    // The text is held until the row is written: SQLite reads it in place.
    void bind(int column, const QString& text) {
        // An empty text is stored as NULL, not as ''.
        if (text.isEmpty()) {
            sqlite3_bind_null(statement_, column + 1);
        } else {
            // Each column has its own buffer, so binding one column never overwrites the bytes
            // SQLite still points to for another.
            QByteArray& utf8 = texts_[column];
            encode(text, &utf8);
            // With SQLITE_STATIC, SQLite does not copy the bytes. The buffer must stay as it is
            // until run(), and the next bind of the same column after run() is the first change to
            // it.
            sqlite3_bind_text(statement_, column + 1, utf8.constData(), int(utf8.size()),
                              SQLITE_STATIC);
        }
    }
    void bind_null(int column) { sqlite3_bind_null(statement_, column + 1); }
    bool run() {
        // sqlite3_reset readies the statement for the next row but keeps the old bindings, so
        // every parameter is bound again for each row.
        const bool done = sqlite3_step(statement_) == SQLITE_DONE;
        sqlite3_reset(statement_);
        return done;
    }

private:
    // A text as UTF-8 in its column's buffer, kept from row to row: no
    // allocation while the text is ASCII and no longer than the last one.
    static void encode(const QString& text, QByteArray* utf8) {
        const qsizetype n = text.size();
        // Sized first for one byte per character, which holds while the text is ASCII.
        utf8->resize(n);
        char* out = utf8->data();
        const QChar* in = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            // At the first character outside ASCII, the whole text is re-encoded with toUtf8
            // instead.
            if (in[i].unicode() >= 0x80) {
                *utf8 = text.toUtf8();
                return;
            }
            out[i] = char(in[i].unicode());
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    // Slot kColumnCount holds the source text, which is bound after the 17 columns.
    QByteArray texts_[kColumnCount + 1]; // and the source
};
} // namespace

bool holds_station(const QStringList& row) {
    // Only the first kStationColumns cells are looked at; a shorter row is looked at in full.
    const auto end = row.cbegin() + std::min<qsizetype>(station_sheet::kStationColumns, row.size());
    return std::any_of(row.cbegin(), end, [](const QString& c) { return !c.trimmed().isEmpty(); });
}

TextSheet sheet_of(const ListModel& stations) {
    TextSheet sheet{station_sheet::kSheetName, {station_sheet::header()}};
    for (int r = 0; r < stations.rowCount(); ++r) {
        QStringList row;
        // The frequency is read as a number. NULL stays empty; otherwise it is written in its
        // shortest round-trip form, for example 9410.0 as "9410" and 6055.5 as "6055.5".
        const QVariant khz = stations.value(r, QStringLiteral("Frequenza"));
        row.append(khz.isNull()
                       ? QString()
                       : QString::number(khz.toDouble(), 'g', QLocale::FloatingPointShortest));
        for (int c = 1; c < kColumnCount; ++c) {
            QString text = stations.text(r, QLatin1String(kColumns[c]));
            // An empty start or end time is written as "00:00", which insert_rows later reads back
            // as midnight, not as NULL.
            if ((c == kStartTime || c == kEndTime) && text.isEmpty()) {
                text = QStringLiteral("00:00");
            }
            row.append(text);
        }
        sheet.rows.append(row);
    }
    return sheet;
}

bool store(QSqlDatabase db, const TextSheet& sheet, bool replace, QString* error,
           const std::function<void(int, int)>& progress, double max_khz) {
    return store(db, QVector<TextSheet>{sheet}, replace, error, progress, max_khz);
}

namespace {

// The sheets' data rows inserted into tbl_frequency, each checked; source:
// the schedule they come from ("" for none). false with *error at the first
// row that cannot be converted (the caller rolls back).
bool insert_rows(QSqlDatabase db, const QVector<TextSheet>& sheets, const QString& source,
                 QString* error, const std::function<void(int, int)>& progress, double max_khz) {
    // Sets *error and returns false without rolling back; the caller's own fail does that.
    const auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    sqlite3* handle = native_handle(db);
    if (!handle) {
        return fail(QStringLiteral("the station database is not an SQLite database"));
    }
    QString columns;
    QString marks;
    // Builds "Frequenza, Stazione, ..." and "?, ?, ..." with 17 entries each, or 18 with the
    // source column.
    for (const char* c : kColumns) {
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(c);
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    if (!source.isEmpty()) {
        columns += QStringLiteral(", source");
        marks += QStringLiteral(", ?");
    }
    Insert insert(
        handle,
        QStringLiteral("INSERT INTO tbl_frequency (%1) VALUES (%2)").arg(columns, marks).toUtf8());
    if (!insert.ok()) {
        return fail(insert.error());
    }
    // Counts data rows without each sheet's header row; a sheet with no rows adds 0 through the
    // max.
    int n = 0;
    for (const TextSheet& sheet : sheets) {
        n += std::max(0, int(sheet.rows.size()) - 1);
    }
    // When no sheet holds a data row, the call fails, even if the sheets themselves exist.
    if (n == 0) {
        return fail(QStringLiteral("the workbook holds no station"));
    }
    int done = 0;
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        const TextSheet& sheet = sheets[s];
        // Starting at 1 skips the header. sheet_row reports i+1, so the first data row is "row 2",
        // as a spreadsheet numbers it.
        for (int i = 1; i < sheet.rows.size(); ++i) {
            const QStringList& row = sheet.rows[i];
            const auto cell = [&row](int c) {
                return c < row.size() ? QStringView(row[c]) : QStringView();
            };
            // Progress is reported before the checks, so a row that fails has already been
            // counted.
            if (progress) {
                progress(++done, n);
            }
            // A row on the first sheet is named without a sheet name; a row on any later sheet is
            // named with it.
            const auto sheet_row = [i, s, &sheet] {
                return s == 0 ? QStringLiteral("row %1 of the sheet").arg(i + 1)
                              : QStringLiteral("row %1 of sheet \"%2\"").arg(i + 1).arg(sheet.name);
            };
            if (!holds_station(row)) {
                return fail(QStringLiteral("%1: it holds no station (columns A to N are empty)")
                                .arg(sheet_row()));
            }
            const QStringView khz = cell(0).trimmed();
            if (khz.isEmpty()) {
                insert.bind_null(0);
            } else {
                bool ok = false;
                const double v = khz.toDouble(&ok);
                // Refuses text that is not a number and also values that parse but are not finite.
                if (!ok || !std::isfinite(v)) {
                    return fail(QStringLiteral("%1: the frequency \"%2\" is not a number")
                                    .arg(sheet_row(), cell(0)));
                }
                // Both ends are allowed. With kMaxKhz, 30000 passes and 30000.5 fails.
                if (v < 0 || v > max_khz) {
                    return fail(
                        QStringLiteral("%1: the frequency \"%2\" is not between 0 and %3 kHz")
                            .arg(sheet_row(), cell(0), QString::number(max_khz, 'f', 0)));
                }
                insert.bind(0, v);
            }
            for (int c = 1; c < kColumnCount; ++c) {
                if (c != kStartTime && c != kEndTime) {
                    // Other columns are bound as they stand, not trimmed; a missing cell is bound
                    // as empty text, which becomes NULL.
                    insert.bind(c, c < row.size() ? row[c] : QString());
                    continue;
                }
                // A schedule without a time gives ":" (empty hours and minutes).
                const QStringView text = cell(c).trimmed();
                // An empty cell or the bare ":" of a schedule gives NULL, not a time.
                if (text.isEmpty() || text == u':') {
                    insert.bind_null(c);
                    continue;
                }
                const auto time = time_text(text);
                if (!time) {
                    return fail(QStringLiteral("%1: the time \"%2\" is not a time HH:mm")
                                    .arg(sheet_row(), cell(c)));
                }
                insert.bind(c, *time);
            }
            if (!source.isEmpty()) {
                // The source is bound only when the statement was built with the source column.
                insert.bind(kColumnCount, source);
            }
            if (!insert.run()) {
                // SQLite refused the insert; its message is added after the row's name.
                return fail(sheet_row() + QStringLiteral(": ") + insert.error());
            }
        }
    }
    return true;
}

} // namespace

bool store(QSqlDatabase db, const QVector<TextSheet>& sheets, bool replace, QString* error,
           const std::function<void(int, int)>& progress, double max_khz) {
    // Any failure after the transaction starts rolls back every delete and insert made so far.
    const auto fail = [&](const QString& why) {
        db.rollback();
        *error = why;
        return false;
    };
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // Removing the table's sqlite_sequence row makes the AUTOINCREMENT counter start over, so the
    // next ID is 1.
    if (replace &&
        (!q.exec(QStringLiteral("DELETE FROM tbl_frequency")) ||
         !q.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'tbl_frequency'")))) {
        return fail(q.lastError().text());
    }
    // Into an emptied table, the indexes are made again once the rows are
    // in: one sorted pass instead of a search for each row's place.
    QStringList indexes;
    if (replace) {
        // Indexes made automatically for constraints have no sql and cannot be dropped, so only
        // explicit ones are saved and rebuilt.
        if (!q.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                   "AND tbl_name = 'tbl_frequency' AND sql IS NOT NULL"))) {
            return fail(q.lastError().text());
        }
        QStringList names;
        // Names are gathered first because q runs the DROP statements itself, which ends this
        // result set.
        while (q.next()) {
            names.append(q.value(0).toString());
            indexes.append(q.value(1).toString());
        }
        for (const QString& name : names) {
            // A double quote in a name is doubled for the quoted identifier: a"b becomes "a""b".
            const QString quoted = QString(name).replace(u'"', QStringLiteral("\"\""));
            if (!q.exec(QStringLiteral("DROP INDEX \"%1\"").arg(quoted))) {
                return fail(q.lastError().text());
            }
        }
    }
    QString why;
    if (!insert_rows(db, sheets, {}, &why, progress, max_khz)) {
        return fail(why);
    }
    // Rebuilds the dropped indexes with their saved CREATE statements; without replace, the list
    // is empty.
    for (const QString& index : indexes) {
        if (!q.exec(index)) {
            return fail(q.lastError().text());
        }
    }
    if (!db.commit()) {
        return fail(db.lastError().text());
    }
    return true;
}

std::optional<SourceSummary> replace_source(QSqlDatabase db, const QVector<TextSheet>& sheets,
                                            const QString& source, const QString& schedule,
                                            bool apply, QString* error,
                                            const std::function<void(int, int)>& progress,
                                            double max_khz) {
    // Rolls back before reporting, so the table is left as it was.
    const auto fail = [&](const QString& why) -> std::optional<SourceSummary> {
        db.rollback();
        *error = why;
        return std::nullopt;
    };
    // Refused before any change, since rows without a source could not be told apart from other
    // stations' rows.
    if (source.isEmpty()) {
        *error = QStringLiteral("a schedule's stations need the schedule's name");
        return std::nullopt;
    }
    if (!db.transaction()) {
        *error = db.lastError().text();
        return std::nullopt;
    }
    // A station as a text of all its columns, NULLs told apart: two rows are
    // the same station when every column is the same.
    QString key;
    // Builds quote(Frequenza) || '|' || quote(Stazione) ...; quote writes NULL as NULL and a
    // string in quotes, so NULL and '' give different keys.
    for (const char* c : kColumns) {
        key += (key.isEmpty() ? QString() : QStringLiteral(" || '|' || ")) +
               QStringLiteral("quote(%1)").arg(QLatin1String(c));
    }
    QSqlQuery q(db);
    // The stations replaced: the source's, and its schedule's other seasons'.
    const QString replaced =
        QStringLiteral("(source = ? OR (? <> '' AND substr(source, 1, ?) = ?))");
    const auto run = [&](const QString& sql) {
        q.prepare(sql);
        // Binds the four parameters once for each use of replaced in sql. The count SELECT uses it
        // twice, so it gets eight values in the same order.
        for (qsizetype i = sql.count(replaced); i > 0; --i) {
            q.addBindValue(source);
            q.addBindValue(schedule);
            q.addBindValue(schedule.size() + 1);
            q.addBindValue(schedule + u' ');
        }
        return q.exec();
    };
    // The temp table keeps the keys of the rows about to be deleted, so they can be compared with
    // the new rows.
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.before_update")) ||
        !run(QStringLiteral("CREATE TEMP TABLE before_update AS SELECT %1 AS k FROM "
                            "tbl_frequency WHERE %2")
                 .arg(key, replaced)) ||
        !run(QStringLiteral("DELETE FROM tbl_frequency WHERE %1").arg(replaced))) {
        return fail(q.lastError().text());
    }
    QString why;
    if (!insert_rows(db, sheets, source, &why, progress, max_khz)) {
        return fail(why);
    }
    // The stations that stayed: as many of each as both sides hold.
    if (!run(QStringLiteral(
                 "SELECT (SELECT count(*) FROM temp.before_update), "
                 "(SELECT count(*) FROM tbl_frequency WHERE %2), "
                 "(SELECT coalesce(sum(min(a.n, b.n)), 0) FROM "
                 "(SELECT k, count(*) AS n FROM temp.before_update GROUP BY k) a JOIN "
                 "(SELECT %1 AS k, count(*) AS n FROM tbl_frequency WHERE %2 GROUP BY k) b "
                 "USING (k))")
                 .arg(key, replaced)) ||
        !q.next()) {
        return fail(q.lastError().text());
    }
    SourceSummary summary;
    summary.unchanged = q.value(2).toInt();
    summary.removed = q.value(0).toInt() - summary.unchanged;
    summary.added = q.value(1).toInt() - summary.unchanged;
    // Releases the SELECT before its temp table is dropped; the result of the drop is not checked.
    q.finish();
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.before_update"));
    if (!apply) {
        // The rollback undoes the delete and the inserts, but the counts are already taken.
        db.rollback();
        return summary;
    }
    if (!db.commit()) {
        return fail(db.lastError().text());
    }
    return summary;
}

} // namespace station_workbook
