/*
 * Wires the channel page: toolbar buttons call ChannelTransfer slots or this page's dialog and
 * workbook actions, and the transfer's running_changed and progress signals drive a hidden
 * progress bar and the grid's visibility. The store and edit actions build a ChannelEditor from
 * the injected factory and run a modal ChannelDialog on it while the page is translucent, then
 * move the grid to the channel concerned. Workbook import reads channels from a file, asks before
 * replacing a non-empty table, writes them and reopens the channel list so the grid shows the new
 * rows. Activating a grid row recalls that row's channel through ChannelRecall.
 */
#include "channels/ui/channels_page.h"

#include "channels/channel_recall.h"
#include "channels/channel_table.h"
#include "channels/channel_transfer.h"
#include "channels/channel_workbook.h"
#include "channels/ui/channel_dialog.h"
#include "common/prompt.h"
#include "stations/list_model.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/ui/list_grid.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Shared by the export and the import file prompts, so both offer only .xls files.
const QString kWorkbookFilter = QStringLiteral("Excel2003 (*.xls)");
} // namespace

ChannelsPage::ChannelsPage(StationLists& lists, ChannelTransfer& transfer, ChannelRecall& recall,
                           EditorFactory make_editor, Prompt& prompt, QWidget* parent)
    : ListPage("Pager_channel", QStringLiteral("Channel list"),
               lists.list(ListLayout::Id::Channels), QColor(188, 250, 196), parent),
      lists_(lists), transfer_(transfer), recall_(recall), make_editor_(std::move(make_editor)),
      prompt_(prompt) {
    // The transfer buttons go straight to ChannelTransfer slots; the page learns of a running
    // transfer only through on_running.
    connect(tool("btn_readChannel", QStringLiteral("From RX")), &QPushButton::clicked, &transfer_,
            &ChannelTransfer::start);
    connect(tool("AdvToolBarButton2", QStringLiteral("To RX")), &QPushButton::clicked, &transfer_,
            &ChannelTransfer::write_all);
    connect(tool("btn_deleteChannel", QStringLiteral("Delete All")), &QPushButton::clicked,
            &transfer_, &ChannelTransfer::delete_all);
    connect(tool("AdvToolBarButton1", QStringLiteral("To Chan")), &QPushButton::clicked, this,
            [this] { store_to_channel(QStringLiteral("Store status to channel")); });
    connect(tool("btn_edit_channel", QStringLiteral("Edit")), &QPushButton::clicked, this,
            &ChannelsPage::edit_channel);
    connect(tool("btn_excel_export", QStringLiteral("Export")), &QPushButton::clicked, this,
            &ChannelsPage::export_workbook);
    connect(tool("btn_excel_import", QStringLiteral("Import")), &QPushButton::clicked, this,
            &ChannelsPage::import_workbook);

    // The progress bar sits in its own container so on_running can show and hide it as one toolbar
    // item; it starts hidden because no transfer runs yet.
    container_ = new QWidget;
    container_->setObjectName(QStringLiteral("Container1"));
    auto* row = new QHBoxLayout(container_);
    row->setContentsMargins(0, 0, 0, 0);
    progress_ = new QProgressBar(container_);
    progress_->setObjectName(QStringLiteral("progress_channel"));
    progress_->setAccessibleName(QStringLiteral("Channel transfer"));
    // on_running sets the value back to 1, the low end of this range, each time a transfer starts.
    progress_->setRange(1, 199);
    progress_->setMinimumWidth(200);
    row->addWidget(progress_);
    add_to_toolbar(container_);
    container_->hide();

    connect(&transfer_, &ChannelTransfer::running_changed, this, &ChannelsPage::on_running);
    connect(&transfer_, &ChannelTransfer::progress, progress_, &QProgressBar::setValue);
    ListGrid* g = grid();
    connect(g, &ListGrid::activated_row, this, [this](int) { recall_selected(); });
}

// hide_grid only matters while running; on a stop the grid is always shown again and scrolled to
// row 0. The wait cursor pushed at a start is popped at a stop, so starts and stops must
// alternate.
void ChannelsPage::on_running(bool running, bool hide_grid) {
    if (running) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        progress_->setValue(1);
    } else {
        QApplication::restoreOverrideCursor();
    }
    container_->setVisible(running);
    grid()->setVisible(!(running && hide_grid));
    if (!running) {
        grid()->show_row(0);
    }
}

// Maps the grid's current row to its channel id through the channel list; -1 when no row is
// current or the row lies past the model's end.
int ChannelsPage::selected_id() const {
    const ListModel& model = lists_.list(ListLayout::Id::Channels);
    const int row = grid()->currentIndex().row();
    return row >= 0 && row < model.rowCount() ? model.id_at(row) : -1;
}

void ChannelsPage::show_channel(int id) {
    grid()->show_row(lists_.list(ListLayout::Id::Channels).row_of_id(id));
}

// Same row bounds as selected_id: out of range nothing is recalled. Frequency, station and call
// are passed as the grid's text.
void ChannelsPage::recall_selected() {
    const ListModel& model = lists_.list(ListLayout::Id::Channels);
    const int row = grid()->currentIndex().row();
    if (row < 0 || row >= model.rowCount()) {
        return;
    }
    recall_.recall(model.id_at(row), model.text(row, QStringLiteral("Frequency")),
                   model.text(row, QStringLiteral("Station")),
                   model.text(row, QStringLiteral("Call")));
}

void ChannelsPage::store_to_channel(const QString& caption,
                                    const std::function<void(ChannelEditor&)>& fill) {
    // A Store editor; fill may preset its fields before the dialog reads them. The grid jumps to
    // editor->channel first, follows the slider through channel_chosen while the dialog is open,
    // and lands on the final channel afterwards.
    std::unique_ptr<ChannelEditor> editor = make_editor_(ChannelEditor::Kind::Store);
    if (fill) {
        fill(*editor);
    }
    show_channel(editor->channel);
    set_translucent(true);
    ChannelDialog dialog(*editor, caption, this);
    connect(&dialog, &ChannelDialog::channel_chosen, this, &ChannelsPage::show_channel);
    // exec blocks until the dialog closes; the editor lives on this stack frame, so it outlasts
    // the dialog.
    dialog.exec();
    set_translucent(false);
    show_channel(editor->channel);
    grid()->setFocus();
}

void ChannelsPage::edit_channel() {
    std::unique_ptr<ChannelEditor> editor = make_editor_(ChannelEditor::Kind::Edit);
    const int id = selected_id();
    // With no current row the id is -1; a false load is answered with a beep and no dialog.
    if (!editor->load(id)) {
        prompt_.beep();
        return;
    }
    set_translucent(true);
    ChannelDialog dialog(*editor, QString(), this);
    dialog.exec();
    set_translucent(false);
    show_channel(id);
    grid()->setFocus();
}

void ChannelsPage::export_workbook() {
    const QString path =
        prompt_.save_file(QStringLiteral("Export channels to XLS"), kWorkbookFilter,
                          QDir::currentPath(), QStringLiteral("xls"));
    // An empty path means the file prompt was cancelled.
    if (path.isEmpty()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written =
        channel_workbook::export_channels(lists_.database().station(), path, &error);
    // The wait cursor is restored before any error prompt, so the prompt is not shown under it.
    QApplication::restoreOverrideCursor();
    if (!written) {
        prompt_.task(message(PromptIcon::Error, QStringLiteral("Channels not exported"), error));
    }
    // Reached whether or not the export succeeded; the grid goes to the row of id 1.
    show_channel(1);
}

void ChannelsPage::import_workbook() {
    // When refuse_while_running refuses, the import stops before any file prompt.
    if (transfer_.refuse_while_running()) {
        return;
    }
    const QString path = prompt_.open_file(QStringLiteral("Import channels from XLS"),
                                           kWorkbookFilter, QDir::currentPath());
    if (path.isEmpty()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    QString note;
    QSqlDatabase db = lists_.database().station();
    const auto channels =
        channel_workbook::read_channels(db, path, transfer_.options(), &error, &note);
    QApplication::restoreOverrideCursor();
    // No value means the workbook could not be read; error then holds the reason.
    if (!channels) {
        prompt_.task(message(PromptIcon::Error, QStringLiteral("Channels not imported"), error));
        return;
    }
    // Counts only entries whose empty flag is false; e.g. a list of 3 filled and 7 blank slots
    // counts 3.
    const auto count = [](const QVector<channel_codes::Channel>& list) {
        return std::count_if(list.cbegin(), list.cend(), [](const auto& c) { return !c.empty; });
    };
    const qsizetype in_table = count(channel_table::load(db));
    const qsizetype in_workbook = count(*channels);
    // Only a non-empty table needs confirmation; any answer other than 0 cancels and leaves the
    // table untouched.
    if (in_table > 0 &&
        prompt_.task(yes_no_warning(
            QStringLiteral("Replace the %1 channels of the table with the %2 of this workbook?")
                .arg(in_table)
                .arg(in_workbook),
            QStringLiteral("The channels now in the table, their names and remarks, are "
                           "deleted."))) != 0) {
        return;
    }
    const bool written = channel_table::write(db, *channels, &error);
    // Reopened even after a failed write, so the grid shows what the table holds now.
    lists_.reopen(ListLayout::Id::Channels);
    if (!written) {
        prompt_.task(message(PromptIcon::Error, QStringLiteral("Channels not imported"), error));
    } else {
        const QString done = QStringLiteral("%1 channels imported from %2 into the table.")
                                 .arg(in_workbook)
                                 .arg(QDir::toNativeSeparators(path));
        // The reader's note, when there is one, follows the count message after a space.
        prompt_.task(message(PromptIcon::Information, QStringLiteral("Channels imported"),
                             note.isEmpty() ? done : done + u' ' + note));
    }
    show_channel(1);
}
