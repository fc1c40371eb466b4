/*
 * Shows the logbook as a list page with Edit, Delete, To CSV and To ADIF buttons, and keeps its
 * grid and the Logbook logic on the same row in both directions. A row change in the grid sets the
 * logic's current row, and a change of the logic's current row, or a model reset, moves the grid
 * back to that row. New and existing entries both go through LogbookDialog, whose save callback
 * calls the logic's add or update. Exports ask Prompt for a file and show the logic's error text
 * when writing fails.
 */
#include "stations/ui/logbook_page.h"

#include "common/prompt.h"
#include "stations/list_model.h"
#include "stations/ui/list_grid.h"
#include "stations/ui/logbook_dialog.h"

#include <QPushButton>

LogbookPage::LogbookPage(Logbook& logic, Prompt& prompt, std::function<Logbook::Entry()> new_entry,
                         QWidget* parent)
    : ListPage("Pager_logbook", QStringLiteral("Logbook"), logic.model(), QColor(255, 204, 255),
               parent),
      logic_(logic), prompt_(prompt), new_entry_(std::move(new_entry)) {
    connect(tool("btn_edit_log", QStringLiteral("Edit")), &QPushButton::clicked, this,
            &LogbookPage::edit_entry);
    connect(tool("btn_delete_log", QStringLiteral("Delete")), &QPushButton::clicked, &logic_,
            &Logbook::delete_selected);
    connect(tool("btn_to_csv", QStringLiteral("To CSV")), &QPushButton::clicked, this,
            &LogbookPage::write_csv);
    connect(tool("btn_to_adif", QStringLiteral("To ADIF")), &QPushButton::clicked, this,
            &LogbookPage::write_adif);
    ListGrid* g = grid();
    connect(g, &ListGrid::current_row_changed, &logic_, &Logbook::set_current_row);
    connect(g, &ListGrid::delete_requested, &logic_, &Logbook::delete_selected);
    // A right-button release beeps, makes the row under it current, then opens the editor on that
    // row, so edit_entry sees it as current.
    connect(g, &ListGrid::right_released, this, [this](int row) {
        prompt_.beep();
        logic_.set_current_row(row);
        edit_entry();
    });
    // A reset takes the grid back to the row the logic still holds as current.
    connect(g->model(), &QAbstractItemModel::modelReset, this,
            [this, g] { g->show_row(logic_.current_row()); });
    connect(&logic_, &Logbook::current_row_changed, g, &ListGrid::show_row);
}

void LogbookPage::add_entry() {
    LogbookDialog dialog(
        false, new_entry_(), logic_.countries(),
        [this](const Logbook::Entry& e) { return logic_.add(e); }, this);
    dialog.exec();
}

void LogbookPage::edit_entry() {
    // A negative row means nothing is selected, and no editor opens.
    const int row = logic_.current_row();
    if (row < 0) {
        return;
    }
    LogbookDialog dialog(
        true, logic_.entry_at(row), logic_.countries(),
        [this, row](const Logbook::Entry& e) { return logic_.update(row, e); }, this);
    dialog.exec();
}

void LogbookPage::write_adif() {
    const QString file =
        prompt_.save_file(QStringLiteral("Sondrel"), QStringLiteral("ADIF log (*.adi)"), QString(),
                          QStringLiteral("adi"));
    // An empty name means no file was chosen, and nothing is written.
    if (file.isEmpty()) {
        return;
    }
    QString error;
    if (!logic_.export_adif(file, &error)) {
        TaskDialog message;
        message.icon = PromptIcon::Error;
        message.instruction = error;
        prompt_.task(message);
    }
}

void LogbookPage::write_csv() {
    const QString file = prompt_.save_file(QStringLiteral("Sondrel"),
                                           QStringLiteral("Comma Separated Value (CSV) (*.csv)"),
                                           QString(), QStringLiteral("CSV"));
    if (file.isEmpty()) {
        return;
    }
    // The grid is hidden while the CSV is written and shown again afterwards, after any error
    // message, on success and on failure alike.
    grid()->hide();
    QString error;
    if (!logic_.export_csv(file, &error)) {
        TaskDialog message;
        message.icon = PromptIcon::Error;
        message.instruction = error;
        prompt_.task(message);
    }
    grid()->show();
}
