/*
 * Backs the store and edit channel dialogs: fields is filled from the receiver display, a list row
 * or the channel table, and save() normalises and checks it, writes one table row, reopens the
 * Channels list and sends the row to the receiver through ChannelTransfer. pick changes a
 * pick-only field only when the text matches one of its list's items, so the defaults in Fields
 * stay otherwise. The factory captures its arguments by reference, so the lists, transfer, display
 * and prompt must outlive every editor it makes.
 */
#include "channels/channel_editor.h"

#include "channels/channel_table.h"
#include "channels/channel_transfer.h"
#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/receiver_display.h"
#include "stations/list_model.h"
#include "stations/station_database.h"
#include "stations/station_editor.h"
#include "stations/station_lists.h"

#include <QLocale>

namespace {
// The item of a pick-only list that a text names; the current one otherwise.
void pick(const QString& text, const QStringList& items, QString& field) {
    // The trimmed text goes through command_set::stored_mode before it is matched.
    const QString shown = command_set::stored_mode(text.trimmed());
    if (items.contains(shown)) {
        field = shown;
    }
}

// Capitals for the letters a-z only, as the editor's lists hold them.
QString ascii_upper(const QString& text) {
    // Only a to z change: "italia" becomes "ITALIA" while accented letters stay as they are,
    // unlike the locale upper-casing used by the store dialog's save().
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return out;
}
} // namespace

ChannelEditor::Factory ChannelEditor::factory(StationLists& lists, ChannelTransfer& transfer,
                                              const ReceiverDisplay& display, bool converter,
                                              Prompt& prompt) {
    // converter is copied; the rest are held by reference in every editor made.
    return [&lists, &transfer, &display, converter, &prompt](Kind kind) {
        return std::make_unique<ChannelEditor>(kind, lists, transfer, display, converter, prompt);
    };
}

ChannelEditor::ChannelEditor(Kind kind, StationLists& lists, ChannelTransfer& transfer,
                             const ReceiverDisplay& display, bool converter, Prompt& prompt)
    : kind_(kind), lists_(lists), transfer_(transfer), display_(display), converter_(converter),
      prompt_(prompt) {}

QStringList ChannelEditor::modes() {
    return {QStringLiteral("AM"), QStringLiteral("USB"),   QStringLiteral("LSB"),
            QStringLiteral("CW"), QStringLiteral("RTTY"),  QStringLiteral("FAX"),
            QStringLiteral("FM"), QStringLiteral("E-USB"), QStringLiteral("E-LSB")};
}

QStringList ChannelEditor::bandwidths() {
    return {QStringLiteral("WIDE"), QStringLiteral("INTER"), QStringLiteral("NARR"),
            QStringLiteral("AUX"), QStringLiteral("EXT")};
}

QStringList ChannelEditor::agcs() {
    return command_set::agc_texts();
}

QStringList ChannelEditor::attenuators() {
    return command_set::attenuator_texts();
}

QStringList ChannelEditor::countries() const {
    return lists_.database().countries();
}

QStringList ChannelEditor::types() const {
    return lists_.database().station_types();
}

void ChannelEditor::fill_from_receiver() {
    using Field = ReceiverDisplay::Field;
    fields.frequency = display_.text(Field::Frequency).trimmed();
    fields.name = display_.text(Field::StationName);
    fields.call = display_.text(Field::StationCall);
    pick(display_.text(Field::Mode), modes(), fields.mode);
    pick(display_.text(Field::Bandwidth), bandwidths(), fields.bandwidth);
    pick(display_.text(Field::Agc), agcs(), fields.agc);
    pick(display_.text(Field::Attenuator), attenuators(), fields.attenuator);
}

void ChannelEditor::fill_from_list(const ListModel& list, int row) {
    if (row < 0 || row >= list.rowCount()) {
        return;
    }
    // Cells are read by column name; the row was bounds-checked above.
    const auto text = [&](const char* column) { return list.text(row, QLatin1String(column)); };
    fields.frequency = text("Frequenza");
    fields.name = text("Stazione");
    fields.call = text("Call");
    fields.remarks = text("Notes");
    fields.type = text("Tipo");
    fields.country = text("Nazione");
    pick(text("Modo"), modes(), fields.mode);
    pick(text("BWidth"), bandwidths(), fields.bandwidth);
    pick(text("AGC"), agcs(), fields.agc);
    pick(text("Atten"), attenuators(), fields.attenuator);
}

bool ChannelEditor::load(int id) {
    if (id < 1 || id > 199) {
        return false;
    }
    // Channel numbers start at 1, so channel 1 is element 0 of the loaded table.
    const channel_codes::Channel c = channel_table::load(lists_.database().station())[id - 1];
    channel = id;
    fields.frequency = channel_table::frequency_text(c);
    fields.name = c.station;
    fields.call = c.call;
    fields.remarks = c.remarks;
    fields.type = ascii_upper(c.type);
    fields.country = ascii_upper(c.country);
    pick(c.mode, modes(), fields.mode);
    pick(c.bandwidth, bandwidths(), fields.bandwidth);
    pick(c.agc, agcs(), fields.agc);
    pick(c.attenuator, attenuators(), fields.attenuator);
    return true;
}

bool ChannelEditor::save() {
    if (transfer_.refuse_while_running()) {
        return false;
    }
    // Only the editor beeps on an empty frequency; the store dialog hands it to checked_frequency.
    if (kind_ == Kind::Edit && fields.frequency.trimmed().isEmpty()) {
        prompt_.beep();
        return false;
    }
    // The store dialog upper-cases every letter by the locale, the editor only a to z.
    if (kind_ == Kind::Store) {
        const QLocale locale;
        fields.country = locale.toUpper(fields.country);
        fields.type = locale.toUpper(fields.type);
    } else {
        fields.country = ascii_upper(fields.country);
        fields.type = ascii_upper(fields.type);
    }
    bool not_a_number = false;
    // The field is replaced by the checked text, so a refused frequency leaves it empty;
    // not_a_number tells the warned case from the silent one.
    fields.frequency = checked_frequency(fields.frequency, converter_, &not_a_number);
    if (fields.frequency.isEmpty()) {
        if (not_a_number) {
            prompt_.task(message(PromptIcon::Warning, QStringLiteral("Frequency input error !"),
                                 QStringLiteral("Only number and . (dot) separator allowed")));
        }
        return false;
    }
    channel_codes::Channel c;
    c.number = channel;
    c.empty = false;
    // The text has passed checked_frequency, so it converts as a number, e.g. "9420.5" gives
    // 9420.5.
    c.khz = fields.frequency.toDouble();
    c.station = fields.name;
    c.call = fields.call;
    c.remarks = fields.remarks;
    c.type = fields.type;
    c.country = fields.country;
    c.mode = fields.mode;
    c.bandwidth = fields.bandwidth;
    c.attenuator = fields.attenuator;
    c.agc = fields.agc;
    QString error;
    if (!channel_table::write(lists_.database().station(), {c}, &error)) {
        prompt_.beep();
    }
    lists_.reopen(ListLayout::Id::Channels);
    // The receiver gets what the table now holds for the channel.
    transfer_.store_one(channel_table::load(lists_.database().station())[channel - 1]);
    return true;
}
