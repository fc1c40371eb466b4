/*
 * Shows one station's fields in a dialog and moves them between its widgets and the
 * StationEditor's fields record. show_fields copies the record into the widgets and take_fields
 * copies it back; save runs take_fields, lets the editor store, then runs show_fields again so
 * whatever the editor changed is what the user sees. Each time editing of the frequency finishes,
 * the editor checks the value, except while done() has set ending_ or the dialog is hidden. The
 * editor's kind chooses the object name, the title, the frequency length and whether a Get Status
 * button exists.
 */
#include "stations/ui/station_dialog.h"

#include "common/ui/combo_popup.h"
#include "receiver/command_set.h"
#include "stations/station_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Upper-cases what the user typed when the field is left.
void upper_case_on_leave(QComboBox* box) {
    // The box is the connection's context, so the lambda goes away with the box; setEditText only
    // replaces the edit text, and with NoInsert set by the caller the upper-cased text is not
    // added as an item.
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box,
                     [box] { box->setEditText(box->currentText().toUpper()); });
}
} // namespace

StationDialog::StationDialog(StationEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    const bool is_new = editor.kind() == StationEditor::Kind::New;
    const bool preferred = editor.kind() == StationEditor::Kind::EditPreferred;
    // New gives Tform_insert, EditPreferred gives Tform_edit_pref, and any other kind gives
    // Tform_edit; the title below follows the same three cases.
    setObjectName(is_new      ? QStringLiteral("Tform_insert")
                  : preferred ? QStringLiteral("Tform_edit_pref")
                              : QStringLiteral("Tform_edit"));
    setWindowTitle(is_new      ? QStringLiteral("Add new Station")
                   : preferred ? QStringLiteral("Preferred List Editor")
                               : QStringLiteral("Stations List Editor"));
    auto* radio = new QGroupBox(QStringLiteral("Radio Setting  "), this);
    auto* radio_form = new QFormLayout(radio);
    frequency_ = new QLineEdit(radio);
    frequency_->setObjectName(QStringLiteral("edit_frequency"));
    // A new station's frequency may be one character longer than an edited one's, 9 against 8.
    frequency_->setMaxLength(is_new ? 9 : 8);
    connect(frequency_, &QLineEdit::editingFinished, this, [this] {
        // Escape or the close box takes the focus away too: no check then.
        if (ending_ || !isVisible()) {
            return;
        }
        // The typed text goes into the record before the check and is read back after it, so a
        // frequency that check_frequency rewrites in fields.frequency shows rewritten in the
        // field.
        editor_.fields.frequency = frequency_->text();
        const bool good = editor_.check_frequency();
        frequency_->setText(editor_.fields.frequency);
        // A frequency that will not do stays, marked, until it is corrected.
        frequency_->setStyleSheet(good ? QString() : QStringLiteral("background: #ffd6d6"));
        frequency_->setAccessibleDescription(
            good ? QString() : QStringLiteral("Not a frequency the receiver tunes"));
    });
    // The four receiver lists take their items from command_set's vocabularies; show_fields adds a
    // stored text that is not among them.
    mode_ = pick_list("combo_mode", command_set::mode_stored_texts(), this);
    bandwidth_ = pick_list("combo_bandwidth", command_set::bandwidth_texts(), this);
    agc_ = pick_list("combo_agc", command_set::agc_texts(), this);
    attenuator_ = pick_list("combo_attenuator", command_set::attenuator_texts(), this);
    radio_form->addRow(QStringLiteral("Frequency ( KHz) :"), frequency_);
    radio_form->addRow(QStringLiteral("Mode :"), mode_);
    radio_form->addRow(QStringLiteral("BandWidth"), bandwidth_);
    radio_form->addRow(QStringLiteral("AGC :"), agc_);
    radio_form->addRow(QStringLiteral("Attenuator :"), attenuator_);

    auto* info = new QGroupBox(QStringLiteral("Info Setting  "), this);
    auto* info_form = new QFormLayout(info);
    name_ = new QLineEdit(info);
    name_->setObjectName(QStringLiteral("edit_name"));
    call_ = new QLineEdit(info);
    call_->setObjectName(QStringLiteral("edit_call"));
    begin_ = new QTimeEdit(info);
    begin_->setObjectName(QStringLiteral("time_begin"));
    end_ = new QTimeEdit(info);
    end_->setObjectName(QStringLiteral("time_end"));
    begin_->setAccessibleName(QStringLiteral("Start time"));
    end_->setAccessibleName(QStringLiteral("End time"));
    for (QTimeEdit* t : {begin_, end_}) {
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    }
    language_ = new QLineEdit(info);
    language_->setObjectName(QStringLiteral("edit_language"));
    language_->setMaxLength(StationEditor::language_length);
    remarks_ = new QLineEdit(info);
    remarks_->setObjectName(QStringLiteral("edit_remarks"));
    // Type and country list the editor's known values but accept typed text, which NoInsert keeps
    // out of the lists and upper_case_on_leave upper-cases.
    type_ = pick_list("combo_type", editor.types(), this);
    country_ = pick_list("combo_country", editor.countries(), this);
    for (QComboBox* box : {type_, country_}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        upper_case_on_leave(box);
    }
    info_form->addRow(QStringLiteral("Name :"), name_);
    info_form->addRow(QStringLiteral("Call Sign :"), call_);
    auto* times = new QHBoxLayout;
    times->addWidget(begin_);
    times->addWidget(new QLabel(QStringLiteral("To:"), info));
    times->addWidget(end_);
    info_form->addRow(QStringLiteral("Time :"), times);
    info_form->addRow(QStringLiteral("Language:"), language_);
    info_form->addRow(QStringLiteral("Remarks :"), remarks_);
    info_form->addRow(QStringLiteral("Type :"), type_);
    info_form->addRow(is_new ? QStringLiteral("Country :") : QStringLiteral("Country:"), country_);

    const SaveQuitRow row = save_quit_row(this, "btn_save", "btn_quit");
    QHBoxLayout* buttons = row.row;
    QPushButton* save = row.save;
    QPushButton* quit = row.quit;
    // Get Status refreshes every widget from the editor's record without calling take_fields
    // first, so typed changes that were not saved are replaced.
    if (is_new) {
        auto* status = new QPushButton(QStringLiteral("Get Status"), this);
        status->setObjectName(QStringLiteral("btn_get_status"));
        buttons->addWidget(status);
        connect(status, &QPushButton::clicked, this, [this] {
            editor_.get_status();
            show_fields();
        });
    }
    buttons->addStretch();
    connect(save, &QPushButton::clicked, this, &StationDialog::save);
    connect(quit, &QPushButton::clicked, this, &StationDialog::quit);

    // The button row sits above the radio and info groups.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(radio);
    layout->addWidget(info);
    // The widgets are filled only once all of them exist; any get_status for a new station has
    // already run in the caller.
    show_fields();
}

// The focused field loses its focus while the window is taken down: its
// check must not run on a dialog that is no longer whole.
StationDialog::~StationDialog() {
    // Drops every connection from the frequency field whose receiver or context is this dialog,
    // which includes the editingFinished check.
    frequency_->disconnect(this);
}

void StationDialog::done(int result) {
    // QDialog::done hides the dialog, which can take the focus off the frequency field; with
    // ending_ set the check returns at once, and it is cleared again so a dialog shown later
    // checks as before.
    ending_ = true;
    QDialog::done(result);
    ending_ = false;
}

void StationDialog::show_fields() {
    const StationEditor::Fields& f = editor_.fields;
    frequency_->setText(f.frequency);
    name_->setText(f.name);
    call_->setText(f.call);
    language_->setText(f.language);
    remarks_->setText(f.remarks);
    // A stored text outside the vocabulary stays as it is, shown last.
    for (auto [box, text] : {std::pair{mode_, f.mode}, std::pair{bandwidth_, f.bandwidth},
                             std::pair{agc_, f.agc}, std::pair{attenuator_, f.attenuator}}) {
        // Example: a stored mode that is not in the list is added as the last item and then found
        // and selected; an empty text is never added, and when no item matches it, findText gives
        // -1 and max makes it 0, the first item.
        if (box->findText(text) < 0 && !text.isEmpty()) {
            box->addItem(text);
        }
        // The second findText sees an item that was just added.
        box->setCurrentIndex(std::max(box->findText(text), 0));
    }
    type_->setEditText(f.type);
    country_->setEditText(f.country);
    begin_->setTime(QTime::fromString(f.begin, QStringLiteral("HH:mm")));
    end_->setTime(QTime::fromString(f.end, QStringLiteral("HH:mm")));
}

void StationDialog::take_fields() {
    StationEditor::Fields& f = editor_.fields;
    f.frequency = frequency_->text();
    f.name = name_->text();
    f.call = call_->text();
    f.language = language_->text();
    f.remarks = remarks_->text();
    f.mode = mode_->currentText();
    f.bandwidth = bandwidth_->currentText();
    f.agc = agc_->currentText();
    f.attenuator = attenuator_->currentText();
    f.type = type_->currentText();
    f.country = country_->currentText();
    // Times always go back as HH:mm, so 7:05 is stored as 07:05.
    f.begin = begin_->time().toString(QStringLiteral("HH:mm"));
    f.end = end_->time().toString(QStringLiteral("HH:mm"));
}

void StationDialog::save() {
    take_fields();
    const bool ok = editor_.save();
    // The widgets are refreshed whether or not the save worked, so they show the record as the
    // editor left it.
    show_fields();
    if (!ok) {
        return; // nothing was stored: the entered values stay for a correction
    }
    // saved() is true only after a successful save; callers read it after exec returns.
    saved_ = ok;
    // The dialog closes half a second later; the dialog is the timer's context, so the accept is
    // dropped if the dialog is gone by then.
    QTimer::singleShot(500, this, &QDialog::accept);
}

void StationDialog::quit() {
    // The editor is told first, then the dialog closes as rejected; saved_ keeps its value.
    editor_.quit();
    reject();
}
