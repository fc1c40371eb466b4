/*
 * Shows the preferred stations as a list page with Delete, Edit, record and channel items, and
 * keeps the grid and PreferredList on the same current row in both directions. Activating a grid
 * row tunes the station on it. Edit opens a StationDialog on an editor made by the factory for the
 * current row, and reopens the list only after a saved change.
 */
#include "stations/ui/preferred_page.h"

#include "stations/preferred_list.h"
#include "stations/ui/list_grid.h"
#include "stations/ui/station_dialog.h"

#include <QPushButton>

PreferredPage::PreferredPage(PreferredList& logic, StationsPage::EditorFactory make_editor,
                             QWidget* parent)
    : ListPage("Pager_preferred", QStringLiteral("Preferred list"), logic.model(),
               QColor(204, 255, 255), parent),
      logic_(logic), make_editor_(std::move(make_editor)) {
    connect(tool("btn_delete_pref", QStringLiteral("Delete")), &QPushButton::clicked, &logic_,
            &PreferredList::delete_selected);
    connect(tool("btn_edit_pref", QStringLiteral("Edit")), &QPushButton::clicked, this,
            &PreferredPage::edit_station);
    add_record_items("btn_record_pref");
    ListGrid* g = grid();
    connect(g, &ListGrid::current_row_changed, &logic_, &PreferredList::set_current_row);
    // The row is made current before tune_selected, so the station tuned is the one activated.
    connect(g, &ListGrid::activated_row, this, [this](int row) {
        logic_.set_current_row(row);
        logic_.tune_selected();
    });
    connect(g, &ListGrid::delete_requested, &logic_, &PreferredList::delete_selected);
    connect(g->model(), &QAbstractItemModel::modelReset, this,
            [this, g] { g->show_row(logic_.current_row()); });
    connect(&logic_, &PreferredList::current_row_changed, g, &ListGrid::show_row);
    add_channel_items();
}

void PreferredPage::edit_station() {
    std::unique_ptr<StationEditor> editor =
        make_editor_(StationEditor::Kind::EditPreferred, logic_.current_row());
    // When the editor cannot load the selection, no dialog opens and the grid does not get the
    // focus.
    if (!editor->load_selected()) {
        return;
    }
    StationDialog dialog(*editor, this);
    // The list is reopened only when the dialog was accepted and reports a save; in either case
    // the grid gets the focus back.
    if (dialog.exec() == QDialog::Accepted && dialog.saved()) {
        logic_.reopen();
    }
    grid()->setFocus();
}
