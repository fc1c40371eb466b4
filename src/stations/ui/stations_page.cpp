#include "stations/ui/stations_page.h"

#include "stations/list_model.h"
#include "stations/station_list.h"
#include "stations/ui/list_grid.h"
#include "stations/ui/station_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

StationsPage::StationsPage(StationList& logic, EditorFactory make_editor, QWidget* parent)
    : QWidget(parent), logic_(logic), make_editor_(std::move(make_editor)) {
    setObjectName(QStringLiteral("Pager_stations"));
    grid_ = new ListGrid(logic.model(), this);
    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("toolbar_stations"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(0, 0, 0, 0);

    QPushButton* add = tool("btn_new_station", QStringLiteral("New"));
    QPushButton* remove = tool("btn_delete_station", QStringLiteral("Delete"));
    QPushButton* edit = tool("btn_edit_station", QStringLiteral("Edit"));
    connect(add, &QPushButton::clicked, this, &StationsPage::new_station);
    connect(edit, &QPushButton::clicked, this, &StationsPage::edit_station);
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
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popup_grid"));
    QAction* edit_item = popup->addAction(QStringLiteral("Edit selected database item"), this,
                                          &StationsPage::edit_station);
    edit_item->setObjectName(QStringLiteral("pop_menu3"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(grid_->viewport()->mapToGlobal(at)); });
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

void StationsPage::set_translucent(bool translucent) {
    window()->setWindowOpacity(translucent ? 150.0 / 255.0 : 1.0);
}

void StationsPage::new_station() {
    std::unique_ptr<StationEditor> editor = make_editor_(StationEditor::Kind::New);
    editor->get_status();
    set_translucent(true);
    StationDialog dialog(*editor, this);
    dialog.exec();
    set_translucent(false);
    // After a save this tunes the new station; after Quit the one tuned last.
    if (!logic_.remembered_frequency().isEmpty() && logic_.locate_remembered()) {
        logic_.tune_selected();
    }
}

void StationsPage::edit_station() {
    std::unique_ptr<StationEditor> editor = make_editor_(StationEditor::Kind::Edit);
    if (!editor->load_selected()) {
        return;
    }
    set_translucent(true);
    StationDialog dialog(*editor, this);
    dialog.exec();
    set_translucent(false);
    grid_->setFocus();
    logic_.no_filter();
    logic_.go_to_id(editor->edited_id());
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
