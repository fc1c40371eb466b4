/*
 * Backs the three station dialogs. get_status (New) or load_selected (Edit kinds) fills fields,
 * the dialog edits them, and check_frequency normalises the typed frequency. save then writes one
 * row and reopens the list it belongs to. checked_frequency is shared by both checks. The
 * preferred list serves EditPreferred and the station list serves the others; selected_row_ is
 * fixed when the editor is made.
 */
#include "stations/station_editor.h"

#include "common/prompt.h"
#include "receiver/command_set.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_state.h"
#include "stations/station_database.h"
#include "stations/station_list.h"
#include "stations/station_lists.h"

#include <QSqlError>
#include <QSqlQuery>

// For example, "7225,5" becomes "7225.500" and "9500.12345" becomes "9500.123", while "-5" or
// "1e3" fails and sets not_a_number.
QString checked_frequency(const QString& typed, bool converter, bool* not_a_number) {
    // A decimal comma is a point, as the tracking text takes it too.
    const QString text = QString(typed).replace(u',', u'.');
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction =
        point < 0 ? QStringLiteral("000") : text.mid(point + 1, 3).leftJustified(3, u'0');
    // Digits only: no sign, no exponent, no "nan" or "inf".
    const auto digits = [](const QString& t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    bool ok = false;
    const qlonglong khz = whole.toLongLong(&ok);
    // toLongLong alone takes a sign, so both parts also pass the digit test; an empty whole part,
    // as in ".5", fails to convert.
    ok = ok && digits(whole) && (point < 0 || digits(text.mid(point + 1)));
    *not_a_number = !ok;
    // Only the whole kHz is compared: 30000 and 30000.999 pass without the converter, 30001 does
    // not.
    if (!ok || (!converter && khz >= 30001)) {
        return QString();
    }
    return whole + u'.' + fraction;
}

StationEditor::StationEditor(Kind kind, StationLists& lists, StationList& station_list,
                             const ReceiverDisplay& display, bool converter, Prompt& prompt,
                             int selected_row)
    : kind_(kind), lists_(lists), station_list_(station_list), display_(display),
      converter_(converter), prompt_(prompt),
      selected_row_(kind == Kind::Edit ? station_list.current_row() : selected_row) {}

ListModel& StationEditor::list() const {
    return lists_.list(kind_ == Kind::EditPreferred ? ListLayout::Id::Preferred
                                                    : ListLayout::Id::Stations);
}

QStringList StationEditor::countries() const {
    QStringList out = lists_.database().countries();
    // Matches load_selected, which upper-cases Nazione, so the loaded country is found in the
    // list.
    if (editing()) {
        for (QString& c : out) {
            c = c.toUpper();
        }
    }
    return out;
}

QStringList StationEditor::types() const {
    return lists_.database().station_types();
}

void StationEditor::get_status() {
    using Field = ReceiverDisplay::Field;
    fields.frequency = display_.reported_frequency();
    // The display writes the ECSS modes as the receiver reports them.
    const QString mode = command_set::stored_mode(display_.text(Field::Mode));
    // A setting is taken only when the shown text is in the stored vocabulary; otherwise the
    // Fields default (AM, WIDE, SLOW, OFF) or an earlier value stays.
    const auto pick = [](const QString& shown, const QStringList& vocabulary, QString& field) {
        if (vocabulary.contains(shown)) {
            field = shown;
        }
    };
    pick(mode, command_set::mode_stored_texts(), fields.mode);
    pick(display_.text(Field::Bandwidth), command_set::bandwidth_texts(), fields.bandwidth);
    pick(display_.text(Field::Agc), command_set::agc_texts(), fields.agc);
    pick(display_.text(Field::Attenuator), command_set::attenuator_texts(), fields.attenuator);
}

bool StationEditor::load_selected() {
    ListModel& m = list();
    const int row = selected_row_;
    // No selection (-1) or a row past the end of a reloaded list gives false and leaves the fields
    // as they were.
    if (row < 0 || row >= m.rowCount()) {
        return false;
    }
    // The ID, not the row index, is what save's UPDATE uses to find the row.
    edited_id_ = m.id_at(row);
    const auto text = [&](const char* column) { return m.text(row, QLatin1String(column)); };
    fields.frequency = text("Frequenza");
    fields.name = text("Stazione");
    fields.call = text("Call");
    fields.remarks = text("Notes");
    fields.language = text("Lingua");
    fields.type = text("Tipo").toUpper();
    fields.country = text("Nazione").toUpper();
    fields.begin = text("B_time");
    fields.end = text("E_time");
    fields.mode = text("Modo");
    fields.bandwidth = text("BWidth");
    fields.agc = text("AGC");
    fields.attenuator = text("Atten");
    // Kept so check_frequency can restore it in the edit dialogs.
    opening_frequency_ = fields.frequency;
    return true;
}

bool StationEditor::check_frequency() {
    bool not_a_number = false;
    const QString checked = checked_frequency(fields.frequency, converter_, &not_a_number);
    if (!checked.isEmpty()) {
        fields.frequency = checked;
        return true;
    }
    // The edit dialogs revert silently. In New only a non-number is warned of; an over-limit value
    // stays without a message.
    if (editing()) {
        fields.frequency = opening_frequency_; // silently back to what it was
        return false;
    }
    if (not_a_number) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("Frequency input error !"),
                             QStringLiteral("Only number and . (dot) separator allowed")));
    }
    return false; // what was typed stays, for a correction
}

bool StationEditor::save() {
    // A station is stored only with a frequency it can be tuned to: a refused
    // entry is said, nothing is written, and the dialog keeps the text for a
    // correction.
    const QString typed = fields.frequency.trimmed();
    bool not_a_number = false;
    const QString checked = checked_frequency(typed, converter_, &not_a_number);
    // Unlike check_frequency, each dialog here names its reason: empty, non-numeric, or over
    // 30,000 kHz without the converter.
    if (checked.isEmpty()) {
        const QString why =
            typed.isEmpty() ? QStringLiteral("A station needs its frequency in kHz")
            : not_a_number  ? QStringLiteral("Only number and . (dot) separator allowed")
                           : QStringLiteral("%1 kHz is above the receiver's 30,000 kHz").arg(typed);
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("Frequency input error !"), why));
        return false;
    }
    fields.frequency = checked;
    fields.type = fields.type.toUpper();
    fields.country = fields.country.toUpper();
    // Cut to language_length characters, then upper-cased: "Portuguese-Brazil" is stored as
    // "PORTUGUESE".
    fields.language = fields.language.left(language_length).toUpper();
    // Stored as a number: "7225.500" goes in as 7225.5.
    const QVariant khz = checked.toDouble();
    QSqlQuery q(lists_.database().station());
    const QString columns = QStringLiteral(
        "Frequenza = :f, Stazione = :name, Call = :call, Notes = :notes, Modo = :mode, "
        "BWidth = :bw, Atten = :att, AGC = :agc, Nazione = :country, Tipo = :type, "
        "Lingua = :language, B_time = :begin, E_time = :end");
    // New inserts into tbl_frequency; Edit updates tbl_frequency and EditPreferred updates
    // TBL_PREF1, both by ID.
    q.prepare(kind_ == Kind::New
                  ? QStringLiteral("INSERT INTO tbl_frequency (Frequenza, Stazione, Call, Notes, "
                                   "Modo, BWidth, Atten, AGC, Nazione, Tipo, Lingua, B_time, "
                                   "E_time) VALUES (:f, :name, :call, :notes, :mode, :bw, :att, "
                                   ":agc, :country, :type, :language, :begin, :end)")
                  : QStringLiteral("UPDATE %1 SET ")
                            .arg(kind_ == Kind::Edit ? QStringLiteral("tbl_frequency")
                                                     : QStringLiteral("TBL_PREF1")) +
                        columns + QStringLiteral(" WHERE ID = :id"));
    q.bindValue(QStringLiteral(":f"), khz);
    q.bindValue(QStringLiteral(":name"), fields.name);
    q.bindValue(QStringLiteral(":call"), fields.call);
    q.bindValue(QStringLiteral(":notes"), fields.remarks);
    q.bindValue(QStringLiteral(":mode"), fields.mode);
    q.bindValue(QStringLiteral(":bw"), fields.bandwidth);
    q.bindValue(QStringLiteral(":att"), fields.attenuator);
    q.bindValue(QStringLiteral(":agc"), fields.agc);
    q.bindValue(QStringLiteral(":country"), fields.country);
    q.bindValue(QStringLiteral(":type"), fields.type);
    q.bindValue(QStringLiteral(":language"), fields.language);
    q.bindValue(QStringLiteral(":begin"), fields.begin);
    q.bindValue(QStringLiteral(":end"), fields.end);
    // Only the UPDATE text has an :id placeholder.
    if (editing()) {
        q.bindValue(QStringLiteral(":id"), edited_id_);
    }
    // An update that matched no row, because the ID is gone, fails like a statement error, with a
    // beep and nothing reopened.
    if (!q.exec() || (editing() && q.numRowsAffected() != 1)) {
        prompt_.beep();
        return false;
    }
    // A preferred save leaves the remembered station alone. A station save remembers the
    // normalised frequency and the name, which tune_remembered later looks for.
    if (kind_ == Kind::EditPreferred) {
        lists_.reopen(ListLayout::Id::Preferred);
        return true;
    }
    lists_.reopen(ListLayout::Id::Stations);
    station_list_.remember(fields.frequency, fields.name);
    return true;
}

void StationEditor::quit() {
    // Back to the defaults too: 00:00 times, AM, WIDE, SLOW, OFF.
    fields = Fields{};
}
