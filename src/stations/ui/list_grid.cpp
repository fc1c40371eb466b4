#include "stations/ui/list_grid.h"

#include "stations/list_model.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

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
    setTabKeyNavigation(false); // Tab leaves the list; the arrows move in it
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
    fit_columns();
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

// The layout gives each column its share in average characters; a digit is
// wider than the average, and a title may be wider than its values, so each
// column is also made wide enough for its title (in bold, as when it was the
// last one clicked) and for its widest common value, in the fonts in use.
void ListGrid::fit_columns() {
    const QFontMetrics cells = fontMetrics();
    QFont title_font = horizontalHeader()->font();
    title_font.setBold(true);
    const QFontMetrics titles(title_font);
    const int cell_margin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int title_margin =
        2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    const int slack = 6; // the grid line and a little air
    const int char_width = cells.averageCharWidth();
    for (int c = 0; c < model_.layout().columns.size(); ++c) {
        const ListColumn& column = model_.layout().columns[c];
        const int share = column.width_chars * char_width + 8;
        const int title =
            titles.horizontalAdvance(QString::fromLatin1(column.title)) + title_margin;
        const QString widest = widest_text(column);
        const int value = widest.isEmpty() ? 0 : cells.horizontalAdvance(widest) + cell_margin;
        setColumnWidth(c, std::max({share, title + slack, value + slack}));
    }
}

void ListGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fit_columns();
    }
}

void ListGrid::keyPressEvent(QKeyEvent* event) {
    // In the compact panel-only window the grid is out of sight: its keys
    // do nothing there.
    const bool compact = window()->height() < 300;
    if (!compact && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit activated_row(currentIndex().row());
        return;
    }
    if (!compact && (event->key() == Qt::Key_Menu ||
                     (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier))) {
        // What a right click does: the page's menu, or its own action.
        const int row = currentIndex().row();
        emit menu_requested(QPoint(0, row < 0 ? 0 : rowViewportPosition(row) + rowHeight(row)));
        emit right_released(currentIndex().row());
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
