/*
 * The Stations page: a ListPage whose toolbar buttons and grid signals are wired to the
 * StationList logic, the preferred list, an editor factory and a search dialog factory. The grid
 * and the logic keep each other's current row in step: row changes in the grid go to
 * set_current_row, and the logic's changes come back through show_row, also after a model reset.
 * While a modal dialog is open the page is made translucent. to_log_requested, to_timer_requested
 * and database_requested leave the handling to whoever connects them.
 */
#include "stations/ui/stations_page.h"

#include "stations/list_model.h"
#include "stations/preferred_list.h"
#include "stations/schedule_updater.h"
#include "stations/station_list.h"
#include "stations/ui/list_grid.h"
#include "stations/ui/schedule_update_bar.h"
#include "stations/ui/station_dialog.h"

#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

StationsPage::StationsPage(StationList& logic, PreferredList& preferred, EditorFactory make_editor,
                           std::function<QDialog*()> search, QWidget* parent)
    : ListPage("Pager_stations", QStringLiteral("Station list"), logic.model(),
               QColor(255, 194, 166), parent),
      logic_(logic), preferred_(preferred), make_editor_(std::move(make_editor)),
      search_(std::move(search)) {
    connect(tool("btn_new_station", QStringLiteral("New")), &QPushButton::clicked, this,
            &StationsPage::new_station);
    connect(tool("btn_delete_station", QStringLiteral("Delete")), &QPushButton::clicked, &logic_,
            &StationList::delete_selected);
    connect(tool("btn_edit_station", QStringLiteral("Edit")), &QPushButton::clicked, this,
            &StationsPage::edit_station);
    connect(tool("btn_add_filter", QStringLiteral("Add Filter")), &QPushButton::clicked, this,
            &StationsPage::add_filter);
    QPushButton* no_filter = tool("btn_no_filter", QStringLiteral("No Filter"));
    // No Filter starts from the logic's current state and then follows filter_state_changed.
    no_filter->setEnabled(logic.no_filter_enabled());
    connect(no_filter, &QPushButton::clicked, &logic_, &StationList::no_filter);
    connect(&logic_, &StationList::filter_state_changed, no_filter, &QPushButton::setEnabled);
    connect(tool("btn_to_log", QStringLiteral("To Log")), &QPushButton::clicked, this,
            &StationsPage::to_log_requested);
    connect(tool("btn_2_timer", QStringLiteral("To Timer")), &QPushButton::clicked, this,
            &StationsPage::to_timer_requested);
    add_record_items("btn_record_broadcast");
    connect(tool("btn_to_pref", QStringLiteral("To Pref")), &QPushButton::clicked, this,
            [this] { preferred_.copy_from_stations(logic_.current_row()); });
    // With a direct connection, emit returns only after the connected slot, such as the modal
    // maintenance dialog, has finished, so the translucency lasts as long as the dialog.
    connect(tool("btn_database", QStringLiteral("Database")), &QPushButton::clicked, this, [this] {
        set_translucent(true);
        emit database_requested();
        set_translucent(false);
    });

    ListGrid* g = grid();
    connect(g, &ListGrid::current_row_changed, &logic_, &StationList::set_current_row);
    // The activated row is made current first, so tune_selected tunes that row.
    connect(g, &ListGrid::activated_row, this, [this](int row) {
        logic_.set_current_row(row);
        logic_.tune_selected();
    });
    connect(g, &ListGrid::delete_requested, &logic_, &StationList::delete_selected);
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, &logic_,
            &StationList::title_clicked);
    add_channel_items();
    popup()
        ->addAction(QStringLiteral("Edit selected database item"), this,
                    &StationsPage::edit_station)
        ->setObjectName(QStringLiteral("pop_menu3"));
    // The view clears its selection on a reset; show the logic's row again.
    connect(g->model(), &QAbstractItemModel::modelReset, this,
            [this, g] { g->show_row(logic_.current_row()); });
    connect(&logic_, &StationList::current_row_changed, g, &ListGrid::show_row);
}

void StationsPage::add_schedule_update(ScheduleUpdater& updater) {
    QPushButton* update = tool("btn_update_schedules", QStringLiteral("Update schedules"));
    // The updater is the context, so the connection ends if the updater is destroyed before the
    // button.
    connect(update, &QPushButton::clicked, &updater, [&updater] { updater.start(); });
    // The button is enabled only in the Idle and Asking states; it is set once now and again on
    // every changed signal.
    const auto enable = [update, &updater] {
        using State = ScheduleUpdater::State;
        update->setEnabled(updater.state() == State::Idle || updater.state() == State::Asking);
    };
    connect(&updater, &ScheduleUpdater::changed, update, enable);
    enable();
    add_strip(new ScheduleUpdateBar(updater));
}

void StationsPage::add_filter() {
    set_translucent(true);
    // search_ returns the same dialog on every call; exec blocks until it closes, and only then do
    // the focus and filter_closed follow.
    search_()->exec();
    set_translucent(false);
    grid()->setFocus();
    logic_.filter_closed();
}

void StationsPage::new_station() {
    // New uses row -1; get_status runs before the dialog is built, so the constructor's
    // show_fields shows its result. tune_remembered runs whether or not the station was saved.
    std::unique_ptr<StationEditor> editor = make_editor_(StationEditor::Kind::New, -1);
    editor->get_status();
    set_translucent(true);
    StationDialog dialog(*editor, this);
    dialog.exec();
    set_translucent(false);
    logic_.tune_remembered();
}

void StationsPage::edit_station() {
    std::unique_ptr<StationEditor> editor = make_editor_(StationEditor::Kind::Edit, -1);
    // When nothing is loaded no dialog opens; otherwise, once the dialog closes, the filter is
    // cleared and the grid goes to the edited ID in the full list.
    if (!editor->load_selected()) {
        return;
    }
    set_translucent(true);
    StationDialog dialog(*editor, this);
    dialog.exec();
    set_translucent(false);
    grid()->setFocus();
    logic_.no_filter();
    logic_.go_to_id(editor->edited_id());
}
