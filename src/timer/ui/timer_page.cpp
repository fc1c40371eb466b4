/*
 * Builds the timer table page: a list grid with tool buttons for running and stopping the
 * scheduler, editing, deleting and copying a row, switching the relay and calling the radio hooks,
 * plus a status row of three labels along the bottom. The scheduler's changed signal drives
 * show_state, which enables the editing buttons only while the scheduler is stopped and sets the
 * relay buttons from the scheduler's relay state. Edit and Delete beep and do nothing while the
 * scheduler runs or no row is current. Edit loads the row into a fresh editor from the hooks and
 * shows it in a modal TimerDialog. The decoder lines are set from outside through
 * set_decoder_lines, show_answer and show_connection.
 */
#include "timer/ui/timer_page.h"

#include "common/prompt.h"
#include "stations/list_model.h"
#include "stations/station_lists.h"
#include "stations/ui/list_grid.h"
#include "timer/timer_editor.h"
#include "timer/timer_scheduler.h"
#include "timer/ui/timer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

TimerPage::TimerPage(TimerScheduler& scheduler, StationLists& lists, Prompt& prompt, Hooks hooks,
                     QWidget* parent)
    : ListPage("Pager_timer", QStringLiteral("Timer list"), lists.list(ListLayout::Id::Timer),
               QColor(255, 255, 153), parent),
      scheduler_(scheduler), lists_(lists), prompt_(prompt), hooks_(std::move(hooks)) {
    // These buttons are kept as members because show_state enables and disables them.
    run_ = tool("btn_timerON", QStringLiteral("Run"));
    stop_ = tool("btn_TimerOff", QStringLiteral("Stop"));
    edit_ = tool("btn_EditTimer", QStringLiteral("Edit"));
    delete_ = tool("btn_DeleteTimer", QStringLiteral("Delete"));
    copy_ = tool("btn_copyTimer", QStringLiteral("Copy"));
    relais_on_ = tool("btn_releON", QStringLiteral("Relais ON"));
    relais_sql_ = tool("btn_releSQL", QStringLiteral("Relais SQL"));
    relais_off_ = tool("btn_releOFF", QStringLiteral("Relais OFF"));
    // Radio ON and OFF stay local: show_state never touches them, and their clicks only forward to
    // the hooks.
    QPushButton* radio_on = tool("btn_radioON", QStringLiteral("Radio ON"));
    QPushButton* radio_off = tool("btn_radioOFF", QStringLiteral("Radio OFF"));

    // The status row is a plain child widget that resizeEvent places by hand.
    status_ = new QWidget(this);
    auto* row = new QHBoxLayout(status_);
    row->setContentsMargins(0, 0, 0, 0);
    // Adds a named label to the status row with the given stretch, so the event text gets three
    // parts of the width and each decoder line one.
    const auto label = [this, row](const char* name, const QString& text, int stretch) {
        auto* l = new QLabel(text, status_);
        l->setObjectName(QString::fromLatin1(name));
        row->addWidget(l, stretch);
        return l;
    };
    // info2_ holds the connection line and info_ the answer line, as set_decoder_lines fills them;
    // event_ is replaced by the scheduler's text when show_state runs at the end of the
    // constructor.
    event_ = label("lbl_event", QStringLiteral("- No data - "), 3);
    info2_ = label("lbl_info2", QStringLiteral("Hoka-1"), 1);
    info_ = label("lbl_info", QStringLiteral("Hoka-2"), 1);

    connect(run_, &QPushButton::clicked, this, &TimerPage::run);
    // Stop also puts both decoder lines back to their starting placeholder texts.
    connect(stop_, &QPushButton::clicked, this, [this] {
        scheduler_.stop();
        set_decoder_lines(QStringLiteral("Hoka command"), QStringLiteral("Hoka connection"));
    });
    connect(edit_, &QPushButton::clicked, this, &TimerPage::edit_event);
    connect(delete_, &QPushButton::clicked, this, &TimerPage::delete_event);
    connect(copy_, &QPushButton::clicked, this, &TimerPage::copy_event);
    // The relay buttons go straight to the scheduler; the page only mirrors the relay state the
    // scheduler reports.
    connect(relais_on_, &QPushButton::clicked, &scheduler_, &TimerScheduler::relay_on);
    connect(relais_sql_, &QPushButton::clicked, &scheduler_, &TimerScheduler::relay_sql);
    connect(relais_off_, &QPushButton::clicked, &scheduler_, &TimerScheduler::relay_off);
    // The radio hooks are optional: an empty std::function is skipped, so a page built without
    // them ignores these clicks.
    connect(radio_on, &QPushButton::clicked, this, [this] {
        if (hooks_.radio_on) {
            hooks_.radio_on();
        }
    });
    connect(radio_off, &QPushButton::clicked, this, [this] {
        if (hooks_.radio_off) {
            hooks_.radio_off();
        }
    });
    // A delete request from the grid takes the same path as the Delete button, with the same
    // checks and confirmation.
    connect(grid(), &ListGrid::delete_requested, this, &TimerPage::delete_event);
    connect(&scheduler_, &TimerScheduler::changed, this, &TimerPage::show_state);
    // Run once so the buttons and event text match the scheduler before its first change.
    show_state();
}

void TimerPage::resizeEvent(QResizeEvent* event) {
    ListPage::resizeEvent(event);
    // Keeps the status row on the bottom edge, outside any layout: 22 pixels high, 5 pixels in
    // from each side, its top 27 pixels above the bottom. A 400 by 300 page puts it at x 5, y 273,
    // width 390.
    status_->setGeometry(5, height() - 27, width() - 10, 22);
}

void TimerPage::show_state() {
    // While running, only Stop is usable among these five; when stopped, everything except Stop.
    const bool running = scheduler_.running();
    run_->setEnabled(!running);
    stop_->setEnabled(running);
    edit_->setEnabled(!running);
    delete_->setEnabled(!running);
    copy_->setEnabled(!running);
    const TimerScheduler::RelayButtons& relay = scheduler_.relay();
    relais_on_->setEnabled(relay.on);
    relais_sql_->setEnabled(relay.sql);
    relais_off_->setEnabled(relay.off);
    event_->setText(scheduler_.event_text());
    // The grid scrolls to the active event only while running and only when the scheduler names a
    // row; a negative row means none.
    if (scheduler_.event_row() >= 0 && running) {
        grid()->show_row(scheduler_.event_row());
    }
}

// The answer goes to info_ and the connection to info2_, though info2_ sits first in the status
// row.
void TimerPage::set_decoder_lines(const QString& answer, const QString& connection) {
    info_->setText(answer);
    info2_->setText(connection);
}

void TimerPage::show_answer(const QString& answer) {
    info_->setText(answer);
}

void TimerPage::show_connection(const QString& connection) {
    info2_->setText(connection);
}

void TimerPage::run() {
    // run returns the names of the events it left out, empty when none were; a non-empty result is
    // added after the warning's explanatory text.
    const QString skipped = scheduler_.run();
    if (!skipped.isEmpty()) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("Timed events left out"),
                             QStringLiteral("These events have a start or stop that is not a "
                                            "time (HH:MM) and will not run: ") +
                                 skipped));
    }
}

void TimerPage::edit_event() {
    const int row = grid()->currentIndex().row();
    // Both checks come before an editor is made; row is -1 when the grid has no current index.
    if (scheduler_.running() || row < 0) {
        prompt_.beep(); // nothing to edit, or the scheduler holds the table
        return;
    }
    // Each edit gets a fresh editor, released when this method returns, after the modal dialog has
    // closed; if the row does not load, no dialog is shown.
    std::unique_ptr<TimerEditor> editor = hooks_.make_editor();
    if (!editor->load(row)) {
        prompt_.beep();
        return;
    }
    // The page stays translucent only while the modal dialog runs. Afterwards the grid takes focus
    // back, so keyboard work goes on in the table.
    set_translucent(true);
    // The dialog holds the editor by reference; the editor is declared first here, so it outlives
    // the dialog.
    TimerDialog dialog(*editor, hooks_.decoder_start, hooks_.decoder_stop, this);
    dialog.exec();
    set_translucent(false);
    grid()->setFocus();
}

void TimerPage::delete_event() {
    const int row = grid()->currentIndex().row();
    if (scheduler_.running() || row < 0) {
        prompt_.beep();
        return;
    }
    TaskDialog ask = yes_no_warning(QStringLiteral("Really delete the selected Timer?"),
                                    QStringLiteral("If you press YES, the Timer will be deleted!"));
    ask.icon = PromptIcon::Question;
    // Any result other than 0 leaves the row in place.
    if (prompt_.task(ask) != 0) {
        return;
    }
    QString error;
    // On failure, the error text that remove fills in becomes the body of the error message.
    if (!TimerEditor::remove(lists_, row, &error)) {
        prompt_.task(
            message(PromptIcon::Error, QStringLiteral("The timer was not deleted"), error));
    }
}

void TimerPage::copy_event() {
    QString error;
    // Copy has no running check of its own and passes the row even when it is -1; a refusal shows
    // only as a beep, and the error text is not displayed.
    if (!TimerEditor::copy_event(lists_, grid()->currentIndex().row(), &error)) {
        prompt_.beep();
    }
}
