#include "stations/ui/list_grid.h"

#include "stations/list_model.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Titles in navy; the title of the last sort click bold on sky blue.
class TitleStyle : public QIdentityProxyModel {
public:
    explicit TitleStyle(ListModel& list, QObject* parent)
        : QIdentityProxyModel(parent), list_(list) {
        setSourceModel(&list);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            const bool sorted = section == list_.sort_column();
            if (role == Qt::ForegroundRole) {
                return QColor(0, 0, 128);
            }
            if (role == Qt::FontRole && sorted) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::BackgroundRole && sorted) {
                return QColor(166, 202, 240);
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    ListModel& list_;
};
} // namespace

ListGrid::ListGrid(ListModel& model, const QColor& selected, QWidget* parent)
    : QTableView(parent), model_(model) {
    setObjectName(QString::fromLatin1(model.layout().grid));
    setModel(new TitleStyle(model, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    const int char_width = fontMetrics().averageCharWidth();
    for (int c = 0; c < model.layout().columns.size(); ++c) {
        setColumnWidth(c, model.layout().columns[c].width_chars * char_width + 8);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, selected);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, selected);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(pal);

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit activated_row(index.row()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit current_row_changed(current.row()); });
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
    // In the compact panel-only window the grid is out of sight: its keys
    // do nothing there.
    const bool compact = window()->height() < 300;
    if (!compact && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit activated_row(currentIndex().row());
        return;
    }
    if (!compact && event->key() == Qt::Key_Delete) {
        emit delete_requested(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListGrid::show_row(int row) {
    const QSignalBlocker quiet(selectionModel());
    if (row < 0) {
        clearSelection();
        return;
    }
    setCurrentIndex(model()->index(row, 0));
    selectRow(row);
    scrollTo(model()->index(row, 0));
}

void ListGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        emit right_released(currentIndex().row());
    }
}

void ListGrid::leaveEvent(QEvent* event) {
    QTableView::leaveEvent(event);
    emit mouse_left();
}
