#include "stations/list_model.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

ListModel::ListModel(const ListSpec& spec, QObject* parent)
    : QAbstractTableModel(parent), spec_(spec) {}

bool ListModel::open(const QSqlDatabase& db, const QString& statement, const QVariantMap& values,
                     QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(statement);
    if (ok) {
        for (auto it = values.begin(); it != values.end(); ++it) {
            q.bindValue(u':' + it.key(), it.value());
        }
        ok = q.exec();
    }
    if (!ok) {
        if (error) {
            *error = q.lastError().text();
        }
        return false;
    }
    const QSqlRecord record = q.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i) {
        fields.append(record.fieldName(i));
    }
    std::vector<std::vector<QVariant>> rows;
    const int n = record.count();
    while (q.next()) {
        std::vector<QVariant> row(n);
        for (int i = 0; i < n; ++i) {
            row[i] = q.value(i);
        }
        rows.push_back(std::move(row));
    }

    beginResetModel();
    fields_ = fields;
    rows_ = std::move(rows);
    column_field_.clear();
    for (const ListColumn& c : spec_.columns) {
        column_field_.push_back(field(QLatin1String(c.name)));
    }
    statement_ = statement;
    sort_text_.clear();
    endResetModel();
    return true;
}

bool ListModel::open_standard(const QSqlDatabase& db, QString* error) {
    return open(db, spec_.statement, {}, error);
}

int ListModel::field(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(spec_.columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const ListColumn& c = spec_.columns[index.column()];
    if (role == Qt::DisplayRole) {
        const int f = column_field_[index.column()];
        return f < 0 ? QString() : format_value(rows_[index.row()][f], c.format);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(c.align);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        if (role == Qt::DisplayRole) {
            return QString::fromLatin1(spec_.columns[section].title);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ListModel::value(int row, const QString& column) const {
    const int f = field(column);
    if (row < 0 || row >= rowCount() || f < 0) {
        return {};
    }
    return rows_[row][f];
}

QString ListModel::text(int row, const QString& column) const {
    for (const ListColumn& c : spec_.columns) {
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            return format_value(value(row, column), c.format);
        }
    }
    return value(row, column).toString();
}

int ListModel::id_at(int row) const {
    const QVariant v = value(row, QStringLiteral("ID"));
    return v.isNull() ? -1 : v.toInt();
}

int ListModel::row_of_id(int id) const {
    const int f = field(QStringLiteral("ID"));
    if (f < 0) {
        return -1;
    }
    for (int r = 0; r < rowCount(); ++r) {
        if (rows_[r][f].toInt() == id) {
            return r;
        }
    }
    return -1;
}

namespace {
// Nulls first, numbers by value, texts without regard to case.
int compare_values(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) {
        return int(b.isNull()) - int(a.isNull());
    }
    const bool numbers = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    if (numbers) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}
} // namespace

void ListModel::sort_by_title(int column) {
    if (column < 0 || column >= columnCount()) {
        return;
    }
    const QString name = QLatin1String(spec_.columns[column].name);
    const bool descending =
        sort_text_.startsWith(name) && !sort_text_.contains(QLatin1String(" DESC"));
    sort_column_ = column;
    sort_text_ = name + (descending ? QStringLiteral(" DESC, Frequenza ASC")
                                    : QStringLiteral(" ASC , Frequenza ASC"));
    const int key = column_field_[column];
    const int second = field(QStringLiteral("Frequenza"));
    beginResetModel();
    std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) {
        if (key >= 0) {
            const int c = compare_values(a[key], b[key]);
            if (c != 0) {
                return descending ? c > 0 : c < 0;
            }
        }
        return second >= 0 && compare_values(a[second], b[second]) < 0;
    });
    endResetModel();
}
