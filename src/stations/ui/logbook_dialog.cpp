/*
 * Builds the dialog that writes one logbook entry, for a new entry or an existing one, by
 * spreading an Entry value over date, time, text, country and QSL widgets. On Save, entry() reads
 * the widgets back into a fresh Entry and hands it to the save callback, and only a true result
 * closes the dialog as accepted. Quit rejects without calling the callback, so nothing is written.
 */
#include "stations/ui/logbook_dialog.h"

#include "common/ui/combo_popup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

LogbookDialog::LogbookDialog(bool editing, const Logbook::Entry& e, const QStringList& countries,
                             std::function<bool(const Logbook::Entry&)> save, QWidget* parent)
    : QDialog(parent), save_(std::move(save)) {
    // The object name and the title depend on the mode, and so do the colon spacing of the Info
    // and Report captions below.
    setObjectName(editing ? QStringLiteral("Tform_edit_log") : QStringLiteral("Tform_log"));
    setWindowTitle(editing ? QStringLiteral("Logbook editor") : QStringLiteral("Send to LogBook"));
    const auto line = [this](const char* name, const QString& text) {
        auto* l = new QLineEdit(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    date_ = new QDateEdit(e.date, this);
    date_->setObjectName(QStringLiteral("date_log"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    time_ = new QTimeEdit(e.time, this);
    time_->setObjectName(QStringLiteral("time_log"));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    frequency_ = line("edit_frequency", e.frequency);
    // Frequency is shown but cannot be typed into, and entry() copies its text back, so the
    // frequency given passes through unchanged.
    frequency_->setReadOnly(true);
    station_ = line("edit_station", e.station);
    call_ = line("edit_call", e.call);
    info_ = line("edit_info", e.info);
    notes_ = line("edit_notes", e.notes);
    report_ = line("edit_report", e.report);
    country_ = new QComboBox(this);
    country_->setObjectName(QStringLiteral("combo_country"));
    // An editable box with NoInsert lets a country that is not in the list be typed and returned
    // by currentText(), without adding it to the list.
    country_->setEditable(true);
    country_->setInsertPolicy(QComboBox::NoInsert);
    country_->addItems(countries);
    widen_popup_to_entries(country_);
    // The edit text is set after addItems because adding items to an empty box selects the first
    // one and puts its text in the edit field; this order keeps the entry's own country, even one
    // absent from the list.
    country_->setEditText(e.country);
    qsl_out_ = new QCheckBox(QStringLiteral("QSL OUT"), this);
    qsl_out_->setObjectName(QStringLiteral("check_qsl_out"));
    qsl_out_->setChecked(e.qsl_send);
    qsl_in_ = new QCheckBox(QStringLiteral("QSL IN"), this);
    qsl_in_->setObjectName(QStringLiteral("check_qsl_in"));
    qsl_in_->setChecked(e.qsl_rec);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Date :"), date_);
    form->addRow(QStringLiteral("Time :"), time_);
    form->addRow(QStringLiteral("Frequency :"), frequency_);
    form->addRow(QStringLiteral("Station :"), station_);
    form->addRow(QStringLiteral("Call :"), call_);
    form->addRow(editing ? QStringLiteral("Info:") : QStringLiteral("Info"), info_);
    form->addRow(QStringLiteral("Notes :"), notes_);
    form->addRow(editing ? QStringLiteral("Report:") : QStringLiteral("Report :"), report_);
    form->addRow(QStringLiteral("Country:"), country_);
    auto* qsl = new QHBoxLayout;
    qsl->addWidget(qsl_out_);
    qsl->addWidget(qsl_in_);
    form->addRow(qsl);

    const SaveQuitRow row = save_quit_row(this, "btn_save", "btn_quit");
    QHBoxLayout* buttons = row.row;
    QPushButton* save_button = row.save;
    QPushButton* quit = row.quit;
    // The stretch goes after the buttons the row already holds, so they stay at its start.
    buttons->addStretch();
    connect(save_button, &QPushButton::clicked, this, [this] {
        if (save_(entry())) {
            accept(); // a failed write keeps the dialog and its values
        }
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The Save and Quit row sits above the form.
    layout->addLayout(buttons);
    layout->addLayout(form);
}

// The Entry starts fresh: any of its fields not set below keeps its default value, not the value
// of the entry the dialog was given.
Logbook::Entry LogbookDialog::entry() const {
    Logbook::Entry e;
    e.date = date_->date();
    e.time = time_->time();
    e.frequency = frequency_->text();
    e.station = station_->text();
    e.call = call_->text();
    e.info = info_->text();
    e.notes = notes_->text();
    e.report = report_->text();
    // On an editable box this is the edit text, so a typed country absent from the list is
    // returned as typed.
    e.country = country_->currentText();
    e.qsl_send = qsl_out_->isChecked();
    e.qsl_rec = qsl_in_->isChecked();
    return e;
}
