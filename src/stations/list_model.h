#pragma once

#include "stations/list_layout.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A list's cells, one row after the other, kept in blocks of a fixed size:
// a cell once stored never moves, so a list of tens of thousands of rows
// grows without copying what it has already read.
class ListCells {
public:
    template <typename... Args> void emplace_back(Args&&... args) {
        if (size_ % kBlock == 0) {
            // The first block grows as needed (most lists are short); a list
            // that fills it gets each further block whole at once.
            blocks_.push_back(std::make_unique<std::vector<QVariant>>());
            if (blocks_.size() > 1) {
                blocks_.back()->reserve(kBlock);
            }
        }
        blocks_.back()->emplace_back(std::forward<Args>(args)...);
        ++size_;
    }
    const QVariant& operator[](std::size_t i) const { return (*blocks_[i / kBlock])[i % kBlock]; }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kBlock = 16384;
    std::vector<std::unique_ptr<std::vector<QVariant>>> blocks_;
    std::size_t size_ = 0;
};

// One list of the main window: the rows of a statement, held in memory so
// that the list can be re-sorted in place by a title click and a row found by
// its ID at once. Shows the layout's columns with their titles, formats and
// alignment.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListModel(const ListLayout& layout, QObject* parent = nullptr);

    const ListLayout& layout() const { return layout_; }

    // Runs the statement (with values bound by name) and shows its rows.
    // False with *error on failure; the list then stays as it was.
    bool open(const QSqlDatabase& db, const QString& statement, const QVariantMap& values = {},
              QString* error = nullptr);
    bool open_standard(const QSqlDatabase& db, QString* error = nullptr);

    // A statement's rows read on any thread, through a connection of its own
    // to the file, then shown on the model's thread: a list of tens of
    // thousands of stations read again without holding the window.
    struct Rows {
        QString statement;
        QStringList fields;
        ListCells cells;
    };
    static std::optional<Rows> read(const QString& database_path, const QString& statement,
                                    const QVariantMap& values, QString* error);
    void show_rows(Rows rows);
    // read() on a worker thread; done(rows) on context's thread when read,
    // unless context is gone by then.
    static void read_in_background(QObject* context, const QString& database_path,
                                   const QString& statement, const QVariantMap& values,
                                   std::function<void(std::optional<Rows>)> done);
    const QString& statement() const { return statement_; }
    bool filtered() const { return statement_ != layout_.statement; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // A stored value of a row by column name (any case); null when absent.
    QVariant value(int row, const QString& column) const;
    // The display text of a row's column in its list format.
    QString text(int row, const QString& column) const;
    int id_at(int row) const;
    int row_of_id(int id) const; // -1 when absent

    // A title click: the column then Frequenza, descending when the list was
    // already sorted ascending by that column, else ascending.
    void sort_by_title(int column);
    const QString& sort_text() const { return sort_text_; }
    // The column of the last title click, shown bold on sky blue.
    int sort_column() const { return sort_column_; }

private:
    int field(const QString& name) const;

    const ListLayout& layout_;
    QString statement_;
    QString sort_text_;
    int sort_column_ = -1;
    QStringList fields_;            // names of the statement's columns
    std::vector<int> column_field_; // visible column -> field
    // All cells in one block, a row after the other; order_ lists the rows
    // as shown, so a re-sort moves indexes, not cells.
    const QVariant& cell(int row, int field) const {
        return cells_[std::size_t(order_[row]) * width_ + field];
    }
    ListCells cells_;
    std::size_t width_ = 0;
    std::vector<int> order_;
};
