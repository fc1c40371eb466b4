/*
 * Presents a table of texts whose row 0 is the header as a read-only model. rowCount leaves that
 * row out, data shifts each row down by one, and headerData reads the column titles from row 0 and
 * numbers the rows from 1.
 */
#include "converter/ui/table_rows_model.h"

void TableRowsModel::set_table(const QVector<QStringList>& table) {
    beginResetModel();
    table_ = table; // shared, not copied
    endResetModel();
}

int TableRowsModel::rowCount(const QModelIndex& parent) const {
    // An empty table, as after clear, gives 0 rows and 0 columns; a header plus 3 rows gives 3.
    return parent.isValid() || table_.isEmpty() ? 0 : int(table_.size()) - 1;
}

int TableRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || table_.isEmpty() ? 0 : int(table_.first().size());
}

QVariant TableRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        // Frequencies line up on their units.
        return index.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    // row + 1 skips the header; value() gives an empty text for a row shorter than the header.
    return table_[index.row() + 1].value(index.column());
}

QVariant TableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return table_.isEmpty() ? QVariant() : QVariant(table_.first().value(section));
}
