/*
 * Fills a table model with the rows of an SQL statement, read through SQLite's C interface. The
 * read uses either the caller's connection (open) or a read-only connection of its own that may
 * run on a worker thread (read, read_in_background), and show_rows then installs the rows. All
 * cells sit in one flat ListCells store, width_ cells per row, and order_ maps each shown row to
 * its stored row. Because data, value, text and the ID lookups all go through cell(), they follow
 * the current sort. A title click re-sorts order_ only, with keys computed once per row.
 */
#include "stations/list_model.h"

#include "stations/sqlite_text.h"

#include <QFile>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <sqlite3.h>

ListModel::ListModel(const ListLayout& layout, QObject* parent)
    : QAbstractTableModel(parent), layout_(layout) {}

namespace {

// Reads a statement's rows straight from the connection's SQLite handle: a
// list of tens of thousands of stations costs Qt's SQL layer more than the
// whole query costs SQLite. Values are bound by name, as QSqlQuery binds them.
bool read_native(sqlite3* db, const QString& statement, const QVariantMap& values,
                 QStringList* fields, ListCells* cells, QString* error) {
    // The statement handle is finalized on every path, including a failed prepare, where SQLite
    // leaves it null and finalizing null does nothing.
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = statement.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
        return false;
    }
    // Each map key names a parameter without its colon. A key the statement does not use gets
    // index 0 and is skipped, so one map can serve several statements.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int at = sqlite3_bind_parameter_index(s, (u':' + it.key()).toUtf8().constData());
        if (at == 0) {
            continue;
        }
        const QVariant& v = it.value();
        if (v.isNull()) {
            sqlite3_bind_null(s, at);
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(s, at, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(s, at, v.toLongLong());
        } else {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed at the end
            // of this iteration.
            sqlite3_bind_text(s, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    // Column names are taken before stepping, so fields is filled even when the statement returns
    // no row.
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
        fields->append(QString::fromUtf8(sqlite3_column_name(s, i)));
    }
    int step;
    // Each row appends exactly n cells, which lets show_rows cut the flat store back into rows of
    // fields.size() cells.
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                cells->emplace_back(qlonglong(sqlite3_column_int64(s, i)));
                break;
            case SQLITE_FLOAT:
                cells->emplace_back(sqlite3_column_double(s, i));
                break;
            case SQLITE_TEXT:
                cells->emplace_back(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                      sqlite3_column_bytes(s, i)));
                break;
            case SQLITE_BLOB:
                cells->emplace_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                               sqlite3_column_bytes(s, i)));
                break;
            // SQLITE_NULL lands here as a null QVariant, which SortKey ranks first and id_at reads
            // as -1.
            default:
                cells->emplace_back();
                break;
            }
        }
    }
    // A step that ends with anything other than SQLITE_DONE, such as SQLITE_BUSY, fails the whole
    // read. The callers then drop the rows already appended, because they show rows only on
    // success.
    if (step != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    return step == SQLITE_DONE;
}

} // namespace

bool ListModel::open(const QSqlDatabase& db, const QString& statement, const QVariantMap& values,
                     QString* error) {
    QStringList fields;
    ListCells cells;
    QString why;
    sqlite3* handle = native_handle(db);
    if (!handle) {
        why = QStringLiteral("the list's database is not an SQLite database");
    }
    // read_native runs only with a handle, so a connection of another driver fails with the
    // message set above. On any failure show_rows is not reached and the list keeps its rows.
    const bool ok = handle && read_native(handle, statement, values, &fields, &cells, &why);
    if (!ok) {
        if (error) {
            *error = why;
        }
        return false;
    }
    show_rows({statement, std::move(fields), std::move(cells)});
    return true;
}

std::optional<ListModel::Rows> ListModel::read(const QString& database_path,
                                               const QString& statement, const QVariantMap& values,
                                               QString* error) {
    sqlite3* db = nullptr;
    Rows rows;
    rows.statement = statement;
    // A read-only connection of its own, so this can run on a worker thread without using the
    // window's connection.
    bool ok = sqlite3_open_v2(QFile::encodeName(database_path).constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (!ok) {
        *error = QStringLiteral("%1: %2").arg(database_path, QString::fromUtf8(sqlite3_errmsg(db)));
    } else {
        sqlite3_busy_timeout(db, 10000); // a write under way ends first
        ok = read_native(db, statement, values, &rows.fields, &rows.cells, error);
    }
    // Closed on both paths, including after a failed open, where SQLite may still hand back a
    // handle that needs closing.
    sqlite3_close(db);
    return ok ? std::optional<Rows>(std::move(rows)) : std::nullopt;
}

void ListModel::read_in_background(QObject* context, const QString& database_path,
                                   const QString& statement, const QVariantMap& values,
                                   std::function<void(std::optional<Rows>)> done) {
    // The watcher's parent is context, so deleting context also deletes the watcher and drops the
    // connection made with context as receiver; done is then never called.
    auto* watcher = new QFutureWatcher<std::optional<Rows>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)] {
                         // deleteLater is used instead of delete because this runs inside the
                         // watcher's own finished signal. takeResult moves the rows out of the
                         // future.
                         watcher->deleteLater();
                         done(watcher->future().takeResult());
                     });
    // The lambda captures copies of the path, statement and values, so the worker never touches
    // the caller's objects.
    watcher->setFuture(QtConcurrent::run([database_path, statement, values] {
        QString error;
        return read(database_path, statement, values, &error);
    }));
}

void ListModel::show_rows(Rows rows) {
    const int n = int(rows.fields.size());
    beginResetModel();
    fields_ = std::move(rows.fields);
    cells_ = std::move(rows.cells);
    // width_ is at least 1 so the division below never divides by zero; with no columns there are
    // also no cells, and the list has 0 rows. Example: 3 fields and 12 cells give 4 rows, with
    // order_ 0, 1, 2, 3.
    width_ = std::size_t(std::max(n, 1));
    order_.resize(cells_.size() / width_);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = int(i);
    }
    // column_field_ maps each layout column to the statement's field of that name, or -1 when the
    // statement lacks it, in which case data shows an empty string.
    column_field_.clear();
    for (const ListColumn& c : layout_.columns) {
        column_field_.push_back(field(QLatin1String(c.name)));
    }
    statement_ = std::move(rows.statement);
    // New rows come in their statement's order, so the remembered sort text no longer applies and
    // the next title click on any column sorts ascending.
    sort_text_.clear();
    endResetModel();
}

bool ListModel::open_standard(const QSqlDatabase& db, QString* error) {
    return open(db, layout_.statement, {}, error);
}

// A linear, case-insensitive search; when two fields share a name, the first one wins.
int ListModel::field(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(layout_.columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // Row and column are checked against the shown counts before cell() indexes order_ and
    // column_field_ with them.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const ListColumn& c = layout_.columns[index.column()];
    if (role == Qt::DisplayRole) {
        const int f = column_field_[index.column()];
        return f < 0 ? QString() : format_value(cell(index.row(), f), c.format);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(c.align);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        if (role == Qt::DisplayRole) {
            return QString::fromLatin1(layout_.columns[section].title);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// row is a shown row that cell() maps to its stored row, so after a sort it names what the view
// shows at that position.
QVariant ListModel::value(int row, const QString& column) const {
    const int f = field(column);
    if (row < 0 || row >= rowCount() || f < 0) {
        return {};
    }
    return cell(row, f);
}

// Only a column of the layout has a format; any other field of the statement comes back as plain
// toString text.
QString ListModel::text(int row, const QString& column) const {
    for (const ListColumn& c : layout_.columns) {
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            return format_value(value(row, column), c.format);
        }
    }
    return value(row, column).toString();
}

int ListModel::id_at(int row) const {
    const QVariant v = value(row, QStringLiteral("ID"));
    // A missing ID column, a bad row and a null ID all give -1.
    return v.isNull() ? -1 : v.toInt();
}

// A linear scan in shown order, so the answer is the row at which a view shows that ID.
int ListModel::row_of_id(int id) const {
    const int f = field(QStringLiteral("ID"));
    if (f < 0) {
        return -1;
    }
    for (int r = 0; r < rowCount(); ++r) {
        if (cell(r, f).toInt() == id) {
            return r;
        }
    }
    return -1;
}

namespace {
// A sort key: nulls first, then numbers by value, then texts without regard
// to case (folded once, compared as they stand).
struct SortKey {
    int rank = 0; // 0 null, 1 number, 2 text
    double number = 0;
    QString text;

    static SortKey of(const QVariant& v) {
        if (v.isNull()) {
            return {};
        }
        if (v.typeId() != QMetaType::QString) {
            return {1, v.toDouble(), {}};
        }
        // Folding here, once per row, keeps it out of the many comparisons of the sort. compare
        // then takes the folded texts as they stand, so "abc" sorts before "ABD".
        return {2, 0, v.toString().toCaseFolded()};
    }
    int compare(const SortKey& o) const {
        if (rank != o.rank) {
            return rank < o.rank ? -1 : 1;
        }
        if (rank == 1) {
            return number < o.number ? -1 : (number > o.number ? 1 : 0);
        }
        return rank == 2 ? text.compare(o.text) : 0;
    }
};
} // namespace

void ListModel::sort_by_title(int column) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    const QString name = QLatin1String(layout_.columns[column].name);
    // Descending only when the last click sorted this same column ascending. Tracing column
    // Stazione: with no sort yet the click gives "Stazione ASC , Frequenza ASC"; the next click
    // finds no " DESC" and sorts descending; a third click finds " DESC" and sorts ascending
    // again.
    const bool descending =
        sort_text_.startsWith(name) && !sort_text_.contains(QLatin1String(" DESC"));
    sort_column_ = column;
    sort_text_ = name + (descending ? QStringLiteral(" DESC, Frequenza ASC")
                                    : QStringLiteral(" ASC , Frequenza ASC"));
    const int key = column_field_[column];
    const int second = field(QStringLiteral("Frequenza"));
    const std::size_t n = order_.size();
    std::vector<SortKey> keys(n), seconds(n);
    // Keys are indexed by stored row i, matching the stored row numbers that order_ holds and the
    // comparator receives. A missing key or Frequenza field leaves all of those keys null, so the
    // other key decides.
    for (std::size_t i = 0; i < n; ++i) {
        if (key >= 0) {
            keys[i] = SortKey::of(cells_[i * width_ + key]);
        }
        if (second >= 0) {
            seconds[i] = SortKey::of(cells_[i * width_ + second]);
        }
    }
    beginResetModel();
    // stable_sort keeps the previous order among rows equal on both keys. Frequenza always breaks
    // ties ascending, even when the clicked column sorts descending.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0) {
            return descending ? c > 0 : c < 0;
        }
        return seconds[a].compare(seconds[b]) < 0;
    });
    endResetModel();
}
