/*
 * Builds the "Timer Edit" dialog over a TimerEditor. The widgets start from the editor's fields. A
 * new start time sets the stop through the editor, the day boxes write editor.days as they change,
 * and the recorder choice shows or hides the decoder list. Save copies the widgets into the editor
 * and calls its save, accepting after close_wait_ms. Test and Close call the functions passed in,
 * and No Decoder acts on the table at once.
 */
#include "timer/ui/timer_dialog.h"

#include "timer/timer_editor.h"
#include "timer/timer_search.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton* push(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

TimerDialog::TimerDialog(TimerEditor& editor, DecoderStart test, std::function<void()> close,
                         QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("Tform_edit_timer"));
    setWindowTitle(editor.caption());

    auto* times = new QGroupBox(QStringLiteral("  Timer Setting Editor  "), this);
    auto* times_form = new QFormLayout(times);
    start_ = new QTimeEdit(editor.start, times);
    start_->setObjectName(QStringLiteral("e_start"));
    stop_ = new QTimeEdit(editor.stop, times);
    stop_->setObjectName(QStringLiteral("e_stop"));
    for (QTimeEdit* t : {start_, stop_}) {
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    }
    times_form->addRow(QStringLiteral("Start Time :"), start_);
    times_form->addRow(QStringLiteral("Stop Time :"), stop_);
    utc_ = new QCheckBox(QStringLiteral("UTC"), times);
    utc_->setObjectName(QStringLiteral("cb_utc"));
    utc_->setChecked(editor.utc);
    utc_->setToolTip(QStringLiteral("Start and stop in UTC, as schedules give them; "
                                    "unchecked: the local clock"));
    times_form->addRow(QString(), utc_);
    // The days of the start; none checked, or all: every day.
    auto* days_row = new QHBoxLayout;
    // An unreadable days text gives no mask and leaves every box unchecked. So does "" (every
    // day), so every day shows as no box checked.
    const auto mask = timer_search::day_mask(editor.days);
    for (int d = 1; d <= 7; ++d) {
        auto* day = new QCheckBox(QLocale::c().dayName(d, QLocale::ShortFormat), times);
        day->setObjectName(QStringLiteral("cb_day%1").arg(d));
        day->setAccessibleName(QLocale::c().dayName(d, QLocale::LongFormat));
        day->setChecked(mask && !editor.days.isEmpty() && (*mask & (1u << d)));
        connect(day, &QCheckBox::toggled, this, &TimerDialog::show_days_note);
        days_row->addWidget(day);
        days_.append(day);
    }
    times_form->addRow(QStringLiteral("Days :"), days_row);
    days_note_ = new QLabel(editor.days_note(), times);
    days_note_->setObjectName(QStringLiteral("lbl_days_note"));
    days_note_->setWordWrap(true);
    // The note's row is shown only when the editor has something to say about the days.
    days_note_->setVisible(!days_note_->text().isEmpty());
    times_form->addRow(QString(), days_note_);
    // A new start moves the stop one minute after it (Enter in the field
    // tells the same time again: that is no new start).
    connect(start_, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
        if (t == editor_.start) {
            return;
        }
        editor_.set_start(t);
        // The stop field follows the editor's new stop, e.g. a start of 10:15 shows 10:16.
        stop_->setTime(editor_.stop);
    });

    QWidget* recorder_box = nullptr;
    QWidget* relais_box = nullptr;
    QWidget* radio_box = nullptr;
    // Button ids are the items' indexes: REC OFF 0 and REC ON 1; the relay and radio ids follow
    // the order of kRelais and kRadio.
    recorder_ = choices("Rbt_audio", QStringLiteral("  Audio Recorder  "),
                        {QStringLiteral("REC OFF"), QStringLiteral("REC ON")},
                        editor.recorder ? 1 : 0, &recorder_box);
    relais_ = choices("rbt_relais", QStringLiteral(" Relais "),
                      {QStringLiteral("Relais ON"), QStringLiteral("Relais OFF"),
                       QStringLiteral("Relais Squelch")},
                      editor.relais, &relais_box);
    radio_ = choices(
        "rbt_radio", QStringLiteral(" Radio "),
        {QStringLiteral("Radio ON"), QStringLiteral("Radio OFF"), QStringLiteral("Radio NONE")},
        editor.radio, &radio_box);

    auto* files_group = new QGroupBox(QStringLiteral("  Available Hoka Code-300 Decoders  "), this);
    files_box_ = files_group;
    auto* files_row = new QVBoxLayout(files_group);
    files_ = new QListWidget(files_group);
    files_->setObjectName(QStringLiteral("lb_avail"));
    files_->setAccessibleName(QStringLiteral("Available Hoka Code-300 Decoders"));
    files_->addItems(editor.decoder_files());
    // No file is selected at first, so Save gives an empty selected_file unless one is picked.
    files_->setCurrentRow(-1);
    files_row->addWidget(files_);
    // The decoder list is shown only while REC OFF (id 0) is chosen.
    files_box_->setVisible(!editor.recorder);
    connect(recorder_, &QButtonGroup::idClicked, this,
            [this](int id) { files_box_->setVisible(id == 0); });

    auto* link = new QGroupBox(QStringLiteral(" Hoka Code-300 connection "), this);
    auto* link_row = new QHBoxLayout(link);
    QPushButton* test_button = push("btn_test", QStringLiteral("Test"), link);
    QPushButton* close_button = push("btn_close", QStringLiteral("Close"), link);
    link_row->addWidget(test_button);
    link_row->addWidget(close_button);
    // A button whose function is empty stays disabled.
    test_button->setEnabled(bool(test));
    close_button->setEnabled(bool(close));
    connect(test_button, &QPushButton::clicked, this, [this, test] {
        // Test sends the selected decoder file; without a selection it does nothing.
        if (files_->currentItem() && test) {
            test(files_->currentItem()->text());
        }
    });
    connect(close_button, &QPushButton::clicked, this, [close] {
        if (close) {
            close();
        }
    });

    auto* tools = new QHBoxLayout;
    QPushButton* save_button = push("btn_SaveTimer", QStringLiteral("Save"), this);
    save_button->setDefault(true); // Enter saves, from the times as well
    QPushButton* back = push("btn_quitTimer", QStringLiteral("Back"), this);
    QPushButton* no_decoder = push("btn_NoDecoder", QStringLiteral("No Decoder"), this);
    for (QPushButton* b : {save_button, back, no_decoder}) {
        tools->addWidget(b);
    }
    tools->addStretch();
    connect(save_button, &QPushButton::clicked, this, &TimerDialog::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(no_decoder, &QPushButton::clicked, this, [this] {
        QString error;
        editor_.clear_decoder(&error);
    });

    auto* choices_row = new QHBoxLayout;
    for (QWidget* box : {recorder_box, relais_box, radio_box}) {
        choices_row->addWidget(box);
    }
    // Hidden until a Save fails.
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("lbl_timer_error"));
    error_->setWordWrap(true);
    error_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(error_);
    layout->addWidget(times);
    layout->addLayout(choices_row);
    layout->addWidget(files_group);
    layout->addWidget(link);
    start_->setFocus();
}

QButtonGroup* TimerDialog::choices(const char* name, const QString& title, const QStringList& items,
                                   int checked, QWidget** box) {
    // Each choice sits in its own group box; the box is handed back through *box for the choices
    // row.
    auto* group_box = new QGroupBox(title, this);
    group_box->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(group_box);
    auto* group = new QButtonGroup(group_box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], group_box);
        group->addButton(b, i);
        column->addWidget(b);
    }
    // A checked index outside the items has no button, and then none is checked.
    if (QAbstractButton* b = group->button(checked)) {
        b->setChecked(true);
    }
    *box = group_box;
    return group;
}

// Checked boxes are the days from now on; the text that named none is said
// until a box is checked.
void TimerDialog::show_days_note() {
    QString digits;
    for (int d = 1; d <= 7; ++d) {
        if (days_[d - 1]->isChecked()) {
            digits += QChar(u'0' + d);
        }
    }
    // All seven boxes give "" (every day), and so does none. Example: Monday and Wednesday checked
    // give "13".
    editor_.days = digits.size() == 7 ? QString() : digits;
    days_note_->setText(editor_.days_note());
    days_note_->setVisible(!days_note_->text().isEmpty());
}

void TimerDialog::save() {
    // Every field is written from the widgets before save(), so a failed save still leaves the
    // widgets' values in the editor.
    editor_.start = start_->time();
    editor_.stop = stop_->time();
    editor_.utc = utc_->isChecked();
    editor_.recorder = recorder_->checkedId() == 1;
    // checkedId() is -1 when no button is checked; std::max turns that into the first choice.
    editor_.relais = std::max(0, relais_->checkedId());
    editor_.radio = std::max(0, radio_->checkedId());
    editor_.selected_file = files_->currentItem() ? files_->currentItem()->text() : QString();
    QString error;
    if (!editor_.save(&error)) {
        error_->setText(QStringLiteral("Not saved: ") + error);
        error_->show();
        return;
    }
    // The disabled dialog takes no further input during the close_wait_ms (500 ms) before it is
    // accepted.
    setEnabled(false);
    QTimer::singleShot(TimerEditor::close_wait_ms, this, &QDialog::accept);
}
