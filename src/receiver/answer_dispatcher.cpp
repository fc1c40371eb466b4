/*
 * Turns each answer line from the receiver into state changes, display text, traffic-log entries
 * and signals. dispatch_answer searches the line for each report letter and hands the characters
 * after it to a parser. The one-digit settings share parse_code through CodeReport entries that
 * bind a log label, a setter with its table size, a display field and a text list. Both frequency
 * forms, the 'F' report and the digits inside an 'I' status report, end in show_frequency, which
 * writes the frequency text, the frequency in Hz and the band label.
 */
#include "receiver/answer_dispatcher.h"

#include "receiver/band_table.h"
#include "receiver/command_set.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_options.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"

using Field = ReceiverDisplay::Field;

namespace {
std::optional<int> to_int(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // Empty or non-numeric text gives nullopt. A sign is accepted, so "-1" becomes -1, and the
    // range checks further on have to reject it.
    return ok ? std::optional<int>(v) : std::nullopt;
}

void show_code(ReceiverDisplay& display, Field field, const QStringList& texts, int code) {
    // A code the text list lacks leaves the field showing its previous text.
    if (code >= 0 && code < texts.size()) {
        display.set_text(field, texts[code]);
    }
}

// Below 1 MHz the kHz part loses its leading zeros, which become spaces when
// the whole part is zero ("000" -> three spaces, "009" -> two spaces and 9).
QString short_khz(const QString& khz) {
    if (khz == QLatin1String("000")) {
        return QStringLiteral("   ");
    }
    if (khz.startsWith(QLatin1String("00"))) {
        return QStringLiteral("  ") + khz.mid(2);
    }
    // A single leading zero is dropped with no space put in its place, so "050" becomes "50".
    if (khz.startsWith(u'0')) {
        return khz.mid(1);
    }
    return khz;
}

// A setting's code kept when its table has it.
template <class T, int count>
void keep(void (ReceiverStateStore::*set)(T), ReceiverStateStore& s, int code) {
    // count is the table size given at each use (9 modes, 5 bandwidths, 3 AGC, 2 attenuator), so a
    // code outside it is dropped rather than cast to an enum value that does not exist.
    if (code >= 0 && code < count) {
        (s.*set)(T(code));
    }
}

// The range kept in the state and the length of the display list are separate: a code the setter
// accepts is shown only if its text list is that long.
const AnswerDispatcher::CodeReport kMode{
    "Mode = ", "mode",
    [](ReceiverStateStore& s, int c) { keep<Mode, 9>(&ReceiverStateStore::set_mode, s, c); },
    Field::Mode, &command_set::mode_report_texts};
const AnswerDispatcher::CodeReport kBandwidth{"BandW = ", "bandwidth",
                                              [](ReceiverStateStore& s, int c) {
                                                  keep<Bandwidth, 5>(
                                                      &ReceiverStateStore::set_bandwidth, s, c);
                                              },
                                              Field::Bandwidth, &command_set::bandwidth_texts};
const AnswerDispatcher::CodeReport kAgc{
    "AGC = ", "AGC",
    [](ReceiverStateStore& s, int c) { keep<Agc, 3>(&ReceiverStateStore::set_agc, s, c); },
    Field::Agc, &command_set::agc_texts};
const AnswerDispatcher::CodeReport kAttenuator{"ATT = ", "attenuator",
                                               [](ReceiverStateStore& s, int c) {
                                                   keep<Attenuator, 2>(
                                                       &ReceiverStateStore::set_attenuator, s, c);
                                               },
                                               Field::Attenuator, &command_set::attenuator_texts};
} // namespace

QString printable_line(const QString& line) {
    QString out;
    for (const QChar c : line) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f) {
            // The field width of 2 is a minimum: 0x0d gives "\x0d", while a character above 0xff
            // gives four digits, such as "\x20ac".
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

AnswerDispatcher::AnswerDispatcher(ReceiverStateStore& state, ReceiverDisplay& display,
                                   TrafficLog& log, const ReceiverOptions& options,
                                   const BandTable& bands, QObject* parent)
    : QObject(parent), state_(state), display_(display), log_(log), options_(options),
      bands_(bands) {}

bool AnswerDispatcher::dispatch_answer(const QString& line) {
    // at finds the first occurrence of a letter anywhere in the line, or -1. after takes up to k
    // characters following position p, and mid clamps at the end, so a short line gives a shorter
    // field.
    const auto at = [&line](char letter) { return line.indexOf(QLatin1Char(letter)); };
    const auto after = [&line](qsizetype p, qsizetype k) { return line.mid(p + 1, k); };
    // A NUL in the second position makes any 'B' or 'G' report fail the whole line.
    const bool nul_second = line.size() >= 2 && line[1].unicode() == 0;

    // On a four-character line the channel field is 3 characters, otherwise 4: "C012" gives "012".
    if (const auto p = at('C'); p >= 0 && !parse_channel(after(p, line.size() == 4 ? 3 : 4))) {
        return false;
    }
    if (const auto p = at('F'); p >= 0 && !parse_frequency(after(p, 8))) {
        return false;
    }
    if (const auto p = at('D'); p >= 0 && !parse_code(kMode, after(p, 1))) {
        return false;
    }
    if (const auto p = at('B'); p >= 0 && (nul_second || !parse_code(kBandwidth, after(p, 1)))) {
        return false;
    }
    if (const auto p = at('G'); p >= 0 && (nul_second || !parse_code(kAgc, after(p, 1)))) {
        return false;
    }
    if (const auto p = at('A'); p >= 0 && !parse_code(kAttenuator, after(p, 1))) {
        return false;
    }
    if (const auto p = at('I'); p >= 0 && !parse_status(after(p, 13))) {
        return false;
    }
    if (at('M') >= 0) {
        // Both readings ignore where the 'M' is found: the bar position is taken from the whole
        // line, and the raw value from characters 1 to 3, so "M128" gives 128.
        display_.set_smeter(smeter::bar_position(line));
        bool ok = false;
        const int raw = line.mid(1, 3).toInt(&ok);
        emit smeter_reported(ok ? raw : -1);
    }
    if (const auto p = at('N'); p >= 0) {
        // The noise, version, passband and dump reports never fail the line.
        parse_noise(after(p, 1));
    }
    if (const auto p = at('?'); p >= 0) {
        log_.received(QStringLiteral("Receiver Version = ") + printable_line(after(p, 5)));
    }
    if (const auto p = at('P'); p >= 0) {
        log_.received(QStringLiteral("Passband ") + printable_line(after(p, 5)));
    }
    if (const auto p = at('L'); p >= 0) {
        emit channel_dump_line(after(p, 15));
    }
    // Reached only when no parser returned false.
    state_.set_awaiting_answer(false);
    log_.note(QStringLiteral("Received Answer OK"));
    return true;
}

bool AnswerDispatcher::fail(const QString& what, const QString& field) {
    log_.note(QStringLiteral("Answer not understood: %1 \"%2\"").arg(what, printable_line(field)));
    return false;
}

bool AnswerDispatcher::parse_channel(const QString& t) {
    log_.received(QStringLiteral("CH = ") + printable_line(t));
    // A field that is not 3 or 4 characters long is not stored; it only drives the station lookup,
    // and only when it is numeric. A 4-character field uses its first 3 digits as the channel.
    if (t.size() != 3 && t.size() != 4) {
        if (const auto n = to_int(t)) {
            show_station_of_channel(*n);
        }
        return true;
    }
    const QString digits = t.left(3);
    const auto n = to_int(digits);
    if (!n) {
        return fail(QStringLiteral("channel"), digits);
    }
    state_.set_channel_number(*n);
    // The channel text keeps its zeros ("012") while the Channel field shows the number ("12").
    display_.set_channel_text(digits);
    display_.set_text(Field::Channel, QString::number(*n));
    show_station_of_channel(*n);
    return true;
}

void AnswerDispatcher::show_station_of_channel(int channel) {
    // Skipped during a channel transfer or when no lookup is set. A lookup that returns nothing
    // leaves the station fields as they were.
    if (channel_transfer_ || !channel_lookup_) {
        return;
    }
    if (const auto labels = channel_lookup_(channel)) {
        display_.set_text(Field::StationName, labels->station);
        display_.set_text(Field::StationCall, labels->call);
    }
}

bool AnswerDispatcher::parse_frequency(const QString& d) {
    log_.received(printable_line(d));
    QString mhz = d.left(3);
    // "000" leaves mhz empty, which makes show_frequency space-pad the kHz. Otherwise leading
    // zeros go ("014" becomes "14"), and a negative number such as "-01" fails.
    if (mhz == QLatin1String("000")) {
        mhz.clear();
    } else if (const auto v = to_int(mhz); v && *v >= 0) {
        mhz = QString::number(*v);
    } else {
        return fail(QStringLiteral("frequency"), d);
    }
    // Only two fraction digits come from the field and a '0' is added: "01425000" shows
    // "14250.000".
    return show_frequency(mhz, d.mid(3, 3), d.mid(6, 2) + u'0', d);
}

bool AnswerDispatcher::show_frequency(const QString& mhz, QString khz, const QString& fraction,
                                      const QString& digits) {
    if (mhz.isEmpty()) {
        khz = short_khz(khz);
    }
    const QString text = mhz + khz + u'.' + fraction;
    display_.set_text(Field::Frequency, text);
    display_.set_reported_frequency(text);
    bool ok = false;
    // All the digits are read as receiver units and multiplied by hz_per_unit. A non-numeric field
    // clears the stored frequency but still leaves the text shown.
    const qint64 units = digits.toLongLong(&ok);
    state_.set_frequency_hz(ok && units >= 0
                                ? std::optional<qint64>(units * command_set::hz_per_unit(options_))
                                : std::nullopt);
    emit frequency_reported();

    if (!options_.show_band) {
        display_.set_text(Field::Band, QString());
        return true;
    }
    // For example "14" + "250" gives 14250, and an empty mhz with "  9" trims to 9. A failure here
    // returns false after the frequency was already shown and stored.
    const auto whole_khz = to_int((mhz + khz).trimmed());
    if (!whole_khz) {
        return fail(QStringLiteral("band of frequency"), digits);
    }
    display_.set_text(Field::Band, bands_.label_for(*whole_khz));
    return true;
}

// The one-digit reports: the index takes the value, the panel shows its text
// when the value is in the table.
bool AnswerDispatcher::parse_code(const CodeReport& report, const QString& digit) {
    log_.received(QLatin1String(report.log_label) + printable_line(digit));
    const auto code = to_int(digit);
    if (!code) {
        return fail(QLatin1String(report.name), digit);
    }
    // apply checks its own range and show_code checks the list length, so the state and the
    // display can disagree on a code.
    report.apply(state_, *code);
    show_code(display_, report.field, report.texts(), *code);
    return true;
}

void AnswerDispatcher::parse_noise(const QString& digit) {
    log_.received(QStringLiteral("NB = ") + printable_line(digit));
    // A non-numeric noise digit is ignored without failing the line.
    if (const auto code = to_int(digit)) {
        show_code(display_, Field::Noise, command_set::noise_report_texts(), *code);
    }
}

bool AnswerDispatcher::parse_status(const QString& s) {
    log_.received(QStringLiteral("Dati 535 = ") + printable_line(s));
    // The status layout: 0 attenuator, 1 bandwidth, 2 mode, 3-4 MHz, 5-7 kHz, 8-10 fraction, 11
    // AGC. The mode is shown from mode_status_texts, not from the report texts.
    const auto att = to_int(s.mid(0, 1));
    const auto bw = to_int(s.mid(1, 1));
    const auto mode = to_int(s.mid(2, 1));
    const auto agc = to_int(s.mid(11, 1));
    if (!att || !bw || !mode || !agc) {
        return fail(QStringLiteral("status"), s);
    }
    kAttenuator.apply(state_, *att);
    kBandwidth.apply(state_, *bw);
    kMode.apply(state_, *mode);
    kAgc.apply(state_, *agc);
    show_code(display_, Field::Attenuator, command_set::attenuator_texts(), *att);
    // Only bandwidth codes 0 to 3 are shown here, although kBandwidth keeps codes up to 4.
    if (*bw >= 0 && *bw <= 3) {
        show_code(display_, Field::Bandwidth, command_set::bandwidth_texts(), *bw);
    }
    show_code(display_, Field::Mode, command_set::mode_status_texts(), *mode);
    show_code(display_, Field::Agc, command_set::agc_texts(), *agc);

    QString mhz = s.mid(3, 2);
    // MHz "07" becomes "7" and "00" becomes empty; with kHz "150" and fraction "000" the panel
    // shows "7150.000", and "07150000" is read as the frequency digits.
    if (mhz == QLatin1String("00")) {
        mhz.clear();
    } else if (mhz.startsWith(u'0')) {
        mhz.remove(0, 1);
    }
    return show_frequency(mhz, s.mid(5, 3), s.mid(8, 3), s.mid(3, 8));
}
