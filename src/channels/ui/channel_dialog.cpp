/*
 * Builds the channel dialog from a ChannelEditor's fields and sends edits back to it. show_fields
 * copies the editor's fields into the widgets, and take_fields copies them back. save runs
 * take_fields, the editor's save and show_fields in that order, then closes after a delay on
 * success. Only the Store kind has a channel slider, which writes the editor's channel and emits
 * channel_chosen. The title and object name also depend on the kind.
 */
#include "channels/ui/channel_dialog.h"

#include "channels/channel_editor.h"
#include "common/ui/combo_popup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

ChannelDialog::ChannelDialog(ChannelEditor& editor, const QString& caption, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    const bool store = editor.kind() == ChannelEditor::Kind::Store;
    setObjectName(store ? QStringLiteral("Tform_2chan") : QStringLiteral("Tform_edit_channel"));
    // The store dialog shows the caption it was given. The editor's title names the channel the
    // editor holds.
    setWindowTitle(store ? caption
                         : QStringLiteral("Channel List Editor ( CH = %1 )").arg(editor.channel));

    auto* radio = new QGroupBox(QStringLiteral(" Radio Setting  "), this);
    auto* radio_form = new QFormLayout(radio);
    frequency_ = line("e_freq");
    // Limits typing to the editor's frequency length.
    frequency_->setMaxLength(ChannelEditor::frequency_length);
    mode_ = pick_list("combo_modo", ChannelEditor::modes(), this);
    bandwidth_ = pick_list("combo_bw", ChannelEditor::bandwidths(), this);
    agc_ = pick_list("combo_agc", ChannelEditor::agcs(), this);
    attenuator_ = pick_list("combo_att", ChannelEditor::attenuators(), this);
    radio_form->addRow(QStringLiteral("Frequency ( KHz) :"), frequency_);
    radio_form->addRow(QStringLiteral("Mode :"), mode_);
    radio_form->addRow(QStringLiteral("BandWidth"), bandwidth_);
    radio_form->addRow(QStringLiteral("AGC :"), agc_);
    radio_form->addRow(QStringLiteral("Attenuator :"), attenuator_);

    auto* info = new QGroupBox(QStringLiteral(" Info Setting   "), this);
    auto* info_form = new QFormLayout(info);
    name_ = line("e_nome");
    call_ = line("e_Call");
    remarks_ = line("e_Notes");
    type_ = pick_list("combo_tipo", editor.types(), this);
    country_ = pick_list("Combo_country", editor.countries(), this);
    // Type and country accept free text, but typed values are not added to their lists.
    for (QComboBox* box : {type_, country_}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    info_form->addRow(QStringLiteral("Name :"), name_);
    info_form->addRow(QStringLiteral("Call Sign :"), call_);
    info_form->addRow(QStringLiteral("Remarks :"), remarks_);
    info_form->addRow(QStringLiteral("Type :"), type_);
    info_form->addRow(QStringLiteral("Country:"), country_);

    const SaveQuitRow buttons = save_quit_row(this, "btn_SaveLog", "btn_QuitLog");
    buttons.row->addStretch();
    connect(buttons.save, &QPushButton::clicked, this, &ChannelDialog::save);
    connect(buttons.quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The save and quit buttons go above the groups.
    layout->addLayout(buttons.row);
    if (store) {
        auto* selector = new QGroupBox(QStringLiteral("  Radio Channel Selector "), this);
        auto* row = new QHBoxLayout(selector);
        slider_ = new QSlider(Qt::Horizontal, selector);
        slider_->setObjectName(QStringLiteral("TB_channel"));
        slider_->setRange(1, 199);
        // The value is set before valueChanged is connected, so building the dialog does not emit
        // channel_chosen.
        slider_->setValue(editor.channel);
        channel_label_ = new QLabel(selector);
        channel_label_->setObjectName(QStringLiteral("lbl_channel"));
        channel_label_->setText(QStringLiteral("Channel = %1").arg(editor.channel));
        slider_->setAccessibleName(QStringLiteral("Channel"));
        row->addWidget(slider_, 1);
        row->addWidget(channel_label_);
        connect(slider_, &QSlider::valueChanged, this, [this](int value) {
            // Moving the slider changes the channel that the editor will save to, not only the
            // label.
            editor_.channel = value;
            channel_label_->setText(QStringLiteral("Channel = %1").arg(value));
            emit channel_chosen(value);
        });
        layout->addWidget(selector);
    }
    layout->addWidget(radio);
    layout->addWidget(info);
    // The widgets are filled only after all of them exist.
    show_fields();
    frequency_->setFocus();
}

QLineEdit* ChannelDialog::line(const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

void ChannelDialog::show_fields() {
    const ChannelEditor::Fields& f = editor_.fields;
    frequency_->setText(f.frequency);
    name_->setText(f.name);
    call_->setText(f.call);
    remarks_->setText(f.remarks);
    // On these non-editable lists setCurrentText selects the matching item. A text that is not in
    // the list leaves the selection as it was.
    mode_->setCurrentText(f.mode);
    bandwidth_->setCurrentText(f.bandwidth);
    agc_->setCurrentText(f.agc);
    attenuator_->setCurrentText(f.attenuator);
    // Type and country are editable, so their text is set directly even when it is not in the
    // list.
    type_->setEditText(f.type);
    country_->setEditText(f.country);
}

void ChannelDialog::take_fields() {
    ChannelEditor::Fields& f = editor_.fields;
    f.frequency = frequency_->text();
    f.name = name_->text();
    f.call = call_->text();
    f.remarks = remarks_->text();
    f.mode = mode_->currentText();
    f.bandwidth = bandwidth_->currentText();
    f.agc = agc_->currentText();
    f.attenuator = attenuator_->currentText();
    // On the editable boxes currentText is the typed text, so a value not in the list is saved as
    // typed.
    f.type = type_->currentText();
    f.country = country_->currentText();
}

void ChannelDialog::save() {
    take_fields();
    const bool saved = editor_.save();
    // The fields are shown again whatever the result, so the dialog shows them as the editor holds
    // them after its save.
    show_fields();
    if (!saved) {
        // On failure the dialog stays open with focus on the frequency.
        frequency_->setFocus();
        return;
    }
    setEnabled(false); // one store per dialog
    // The close is delayed by an interval that depends on the editor's kind. The disabled dialog
    // cannot start a second save while it waits.
    QTimer::singleShot(editor_.kind() == ChannelEditor::Kind::Store ? ChannelEditor::store_close_ms
                                                                    : ChannelEditor::edit_close_ms,
                       this, &QDialog::accept);
}
