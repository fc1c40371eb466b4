#pragma once

#include "stations/station_editor.h"
#include "stations/ui/list_page.h"

#include <functional>
#include <memory>

class PreferredList;
class QDialog;
class ScheduleUpdater;
class StationList;

// The " Stations" page: the station grid and its toolbar.
class StationsPage : public ListPage {
    Q_OBJECT
public:
    using EditorFactory =
        std::function<std::unique_ptr<StationEditor>(StationEditor::Kind, int row)>;

    // search: the search dialog, made on first use and kept.
    StationsPage(StationList& logic, PreferredList& preferred, EditorFactory make_editor,
                 std::function<QDialog*()> search, QWidget* parent = nullptr);

    // "Add Filter": the search dialog, then an empty result is reported.
    void add_filter();

    // "New", "Edit" (and the grid's "Edit selected database item").
    void new_station();
    void edit_station();

    // "Update schedules" beside "Database", and the update's strip above
    // the toolbar.
    void add_schedule_update(ScheduleUpdater& updater);

signals:
    void to_log_requested();
    void to_timer_requested();
    void database_requested();

private:
    StationList& logic_;
    PreferredList& preferred_;
    EditorFactory make_editor_;
    std::function<QDialog*()> search_;
};
