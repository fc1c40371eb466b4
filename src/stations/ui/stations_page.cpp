#include "stations/ui/stations_page.h"

#include "stations/list_model.h"
#include "stations/station_list.h"
#include "stations/ui/list_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

StationsPage::StationsPage(StationList& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("Pager_stations"));
    grid_ = new ListGrid(logic.model(), this);
    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("toolbar_stations"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(0, 0, 0, 0);

    QPushButton* remove = tool("btn_delete_station", QStringLiteral("Delete"));
    no_filter_ = tool("btn_no_filter", QStringLiteral("No Filter"));
    no_filter_->setEnabled(logic.no_filter_enabled());
    row->addStretch();

    connect(remove, &QPushButton::clicked, &logic_, &StationList::delete_selected);
    connect(no_filter_, &QPushButton::clicked, &logic_, &StationList::no_filter);
    connect(&logic_, &StationList::filter_state_changed, no_filter_, &QPushButton::setEnabled);

    connect(grid_, &ListGrid::current_row_changed, &logic_, &StationList::set_current_row);
    connect(grid_, &ListGrid::activated_row, this, [this](int row) {
        logic_.set_current_row(row);
        logic_.tune_selected();
    });
    connect(grid_, &ListGrid::delete_requested, &logic_, &StationList::delete_selected);
    connect(grid_, &ListGrid::mouse_left, this, &StationsPage::focus_home);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, &logic_,
            &StationList::title_clicked);
    // The view clears its selection on a reset; show the logic's row again.
    connect(grid_->model(), &QAbstractItemModel::modelReset, this,
            [this] { emit logic_.current_row_changed(logic_.current_row()); });
    connect(&logic_, &StationList::current_row_changed, this, [this](int row) {
        if (row >= 0) {
            const QSignalBlocker quiet(grid_);
            grid_->setCurrentIndex(grid_->model()->index(row, 0));
            grid_->selectRow(row);
            grid_->scrollTo(grid_->model()->index(row, 0));
        } else {
            grid_->clearSelection();
        }
    });
}

QPushButton* StationsPage::tool(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, toolbar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    toolbar_->layout()->addWidget(b);
    return b;
}

void StationsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    grid_->setGeometry(5, 5, width() - 10, height() - 80);
    toolbar_->setGeometry(5, height() - 65, width() - 10, 36);
}

void StationsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    grid_->setFocus();
}
