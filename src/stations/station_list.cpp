/*
 * Keeps the selected row of the station list and acts on it. Reloading, deleting and sorting
 * record the current row's ID, change the model, then look the ID up again, so the selection
 * follows the station rather than the row number. go_to_row is where the row moves and
 * current_row_changed is emitted. The remembered frequency and name tie dialog saves to
 * tune_remembered.
 */
#include "stations/station_list.h"

#include "common/prompt.h"
#include "stations/list_model.h"
#include "stations/preferred_list.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_tuner.h"

#include <QSqlQuery>

StationList::StationList(StationLists& lists, StationTuner& tuner, Prompt& prompt, QObject* parent)
    : QObject(parent), lists_(lists), tuner_(tuner), prompt_(prompt) {
    // Old row numbers mean nothing after a reset: the first row, or none when empty, is selected
    // and the filter state reported.
    connect(&model(), &QAbstractItemModel::modelReset, this, [this] {
        go_to_row(model().rowCount() > 0 ? 0 : -1);
        emit filter_state_changed(model().filtered());
    });
}

ListModel& StationList::model() {
    return lists_.list(ListLayout::Id::Stations);
}

void StationList::set_current_row(int row) {
    // Anything out of range becomes -1, which every action treats as no selection.
    current_row_ = (row >= 0 && row < model().rowCount()) ? row : -1;
}

void StationList::go_to_row(int row) {
    set_current_row(row);
    emit current_row_changed(current_row_);
}

bool StationList::no_filter_enabled() const {
    // True while a filter is on, so "No Filter" has something to undo.
    return lists_.list(ListLayout::Id::Stations).filtered();
}

void StationList::remember(const QString& frequency_text, const QString& name) {
    remembered_frequency_ = frequency_text;
    remembered_name_ = name;
}

void StationList::tune_selected() {
    if (current_row_ < 0) {
        prompt_.beep();
        return;
    }
    // Recorded so find_frequency can go back to the station tuned last.
    bookmark_id_ = model().id_at(current_row_);
    remember(model().text(current_row_, QStringLiteral("Frequenza")),
             model().value(current_row_, QStringLiteral("Stazione")).toString());
    tuner_.tune(model(), current_row_);
}

void StationList::delete_selected() {
    if (current_row_ < 0) {
        prompt_.beep();
        return;
    }
    const int id = model().id_at(current_row_);
    const TaskDialog ask = delete_station_question(model(), current_row_);
    if (prompt_.task(ask) != 0) {
        return;
    }
    QSqlQuery q(lists_.database().station());
    q.prepare(QStringLiteral("DELETE\nFROM TBL_FREQUENCY\nWHERE ID = ?"));
    q.addBindValue(id);
    // A failed delete beeps, but the list is still read again.
    if (!q.exec()) {
        prompt_.beep();
    }
    // The deleted ID is no longer there, so no_filter falls back to the first row when the ID is
    // not found.
    no_filter();
}

void StationList::no_filter() {
    const int id = model().id_at(current_row_);
    lists_.reopen(ListLayout::Id::Stations);
    const int row = model().row_of_id(id);
    go_to_row(row >= 0 ? row : (model().rowCount() > 0 ? 0 : -1));
}

void StationList::no_filter_in_background() {
    const QString path = lists_.database().station().databaseName();
    const QString statement = model().layout().statement;
    // Each call takes a new number; a reading that finishes after a newer one started is dropped.
    const int reading = ++reading_;
    ListModel::read_in_background(
        this, path, statement, {}, [this, reading](std::optional<ListModel::Rows> rows) {
            if (reading != reading_) {
                return;
            }
            if (!rows) {
                // A failed background reading falls back to reading in the foreground.
                no_filter(); // said by the list's own reading, if it fails too
                return;
            }
            const int id = model().id_at(current_row_);
            model().show_rows(std::move(*rows));
            const int row = model().row_of_id(id);
            go_to_row(row >= 0 ? row : (model().rowCount() > 0 ? 0 : -1));
        });
}

void StationList::filter_closed() {
    // Only an empty result is reported; any match keeps the filtered view.
    if (model().rowCount() == 0) {
        TaskDialog message;
        message.instruction = QStringLiteral("No matching result with search parameters !");
        prompt_.task(message);
        no_filter();
    }
}

void StationList::title_clicked(int column) {
    const int id = model().id_at(current_row_);
    prompt_.beep();
    model().sort_by_title(column);
    // A station no longer found leaves no row selected.
    go_to_row(model().row_of_id(id));
}

bool StationList::find_frequency(const QString& display_text) {
    bool ok = false;
    const double khz = display_text.trimmed().toDouble(&ok);
    if (!ok) {
        if (bookmark_id_ >= 0) {
            go_to_row(model().row_of_id(bookmark_id_));
        }
        prompt_.beep();
        return false;
    }
    lists_.reopen(ListLayout::Id::Stations);
    const int rows = model().rowCount();
    // Defaults to the last row when every station is below the frequency, e.g. 31000 with the
    // highest at 30000. An empty list gives -1 and no selection.
    int row = rows - 1;
    for (int r = 0; r < rows; ++r) {
        if (model().value(r, QStringLiteral("Frequenza")).toDouble() >= khz) {
            row = r;
            break;
        }
    }
    go_to_row(row);
    prompt_.beep();
    return true;
}

void StationList::tune_remembered() {
    if (!remembered_frequency_.isEmpty() && locate_remembered()) {
        tune_selected();
    }
}

void StationList::go_to_id(int id) {
    const int row = model().row_of_id(id);
    if (row >= 0) {
        go_to_row(row);
    }
}

bool StationList::locate_remembered() {
    for (int r = 0; r < model().rowCount(); ++r) {
        if (model().text(r, QStringLiteral("Frequenza")) == remembered_frequency_ &&
            model().value(r, QStringLiteral("Stazione")).toString().startsWith(remembered_name_)) {
            go_to_row(r);
            return true;
        }
    }
    return false;
}
