/*
 * Builds the receiver's command texts and converts between list texts, receiver units and hertz;
 * the only state is the static code tables. Frequencies travel as receiver units: 10 Hz on the
 * NRD-525, 1 Hz on the NRD-535. khz_text_to_units reads a list text into units, tunable_units
 * checks the units against tuning_range in hertz, and tune_command only then wraps them as "F" and
 * eight digits. Each code table is a QStringList whose index is the command digit, so the *_code
 * lookups return the index of an exact match. Bandwidth code 4 (EXT) is lowered to 3 wherever it
 * is sent unless the extended-bandwidth flag is set.
 */
#include "receiver/command_set.h"

#include "receiver/receiver_options.h"

namespace command_set {

namespace {
// Also true for an empty text, so callers must reject empty input themselves, as khz_text_to_units
// does with whole plus fraction.
bool all_digits(const QString& t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// Qt's -1 for "not found" becomes an empty optional; a found index is the command digit.
std::optional<int> index_of(const QStringList& table, const QString& text) {
    const qsizetype i = table.indexOf(text);
    return i < 0 ? std::nullopt : std::optional<int>(static_cast<int>(i));
}
} // namespace

// A longer text keeps its leading digits: "123456789" becomes "12345678", a tenfold smaller value.
// A shorter one is zero-padded: "720500" becomes "00720500".
QString frequency_digits(const QString& decimal_text) {
    if (decimal_text.size() > 8) {
        return decimal_text.left(8);
    }
    return decimal_text.rightJustified(8, u'0');
}

QString frequency_command(qint64 units) {
    // The sign is dropped, so -720500 and 720500 both give "F00720500".
    return QStringLiteral("F") + frequency_digits(QString::number(units < 0 ? -units : units));
}

QString khz_to_receiver_units(const QString& khz, const ReceiverOptions& options) {
    // Plain concatenation with no check: "7205" gives "720500" on the 525 and "7205000" on the
    // 535.
    return khz + (options.is_525() ? QStringLiteral("00") : QStringLiteral("000"));
}

std::optional<qint64> khz_text_to_units(const QString& khz_text, const ReceiverOptions& options) {
    const qsizetype point = khz_text.indexOf(u'.');
    const QString whole = point < 0 ? khz_text : khz_text.left(point);
    QString fraction = point < 0 ? QString() : khz_text.mid(point + 1);
    // A sign, a second point or a blank fails the digit test, and "." alone is empty on both
    // sides. ".5" passes, with an empty whole part.
    if ((whole + fraction).isEmpty() || !all_digits(whole) || !all_digits(fraction)) {
        return std::nullopt;
    }
    const int decimals = options.is_525() ? 2 : 3;
    // Extra decimals are cut, not rounded. On the 525, "7205.5" becomes "720550" and "7205.129"
    // becomes "720512"; on the 535, "7205.5" becomes "7205500".
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    // More than eight digits is beyond what the receiver can be told: cut to
    // eight it would tune somewhere else altogether.
    bool ok = false;
    const qint64 units = (whole + fraction).toLongLong(&ok);
    if (!ok || units > 99'999'999) {
        return std::nullopt;
    }
    return units;
}

qint64 hz_per_unit(const ReceiverOptions& options) {
    return options.is_535() ? 1 : 10;
}

TuningRange tuning_range(const ReceiverOptions& options) {
    if (options.is_535()) {
        return {100'000, 30'000'000};
    }
    // With the converter the ceiling is 999,999,990 Hz. Without it the ceiling is 30 MHz.
    return {90'000, options.converter ? 99'999'999LL * 10 : 30'000'000};
}

// On the 525 without the converter, 720500 units is 7,205,000 Hz and is accepted; 8999 units is
// 89,990 Hz, below 90 kHz, and is refused.
bool tunable_units(qint64 units, const ReceiverOptions& options) {
    // Checked in units first: a huge count would overflow once in hertz.
    return units > 0 && units <= 99'999'999 &&
           tuning_range(options).contains(units * hz_per_unit(options));
}

std::optional<QString> tune_command(qint64 units, const ReceiverOptions& options) {
    if (!tunable_units(units, options)) {
        return std::nullopt;
    }
    return frequency_command(units);
}

QString channel_digits(int channel) {
    return pad_channel(QString::number(channel));
}

// rightJustified does not truncate: "7" gives "007", while a text of four or more characters
// passes unchanged.
QString pad_channel(const QString& text) {
    return text.rightJustified(3, u'0');
}

// The three mode tables share their order and differ only at indexes 7 and 8, the ECSS modes, so a
// digit reads the same across all three.
const QStringList& mode_stored_texts() {
    static const QStringList t{"RTTY", "CW", "USB", "LSB", "AM", "FM", "FAX", "E-USB", "E-LSB"};
    return t;
}
const QStringList& mode_menu_captions() {
    static const QStringList t{"RTTY", "CW",  "USB",      "LSB",     "AM",
                               "FM",   "FAX", "ECSS-USB", "ECSS-LSB"};
    return t;
}
const QStringList& mode_report_texts() {
    static const QStringList t{"RTTY", "CW", "USB", "LSB", "AM", "FM", "FAX", "ECSU", "ECSL"};
    return t;
}
QString stored_mode(const QString& shown) {
    if (shown == QLatin1String("ECSU")) {
        return QStringLiteral("E-USB");
    }
    if (shown == QLatin1String("ECSL")) {
        return QStringLiteral("E-LSB");
    }
    return shown;
}
// Shares the stored list, so a mode from an "I" status is already in the words the lists store.
const QStringList& mode_status_texts() {
    return mode_stored_texts();
}
const QStringList& agc_texts() {
    static const QStringList t{"SLOW", "FAST", "OFF"};
    return t;
}
const QStringList& attenuator_texts() {
    static const QStringList t{"OFF", "ON"};
    return t;
}
const QStringList& bandwidth_texts() {
    static const QStringList t{"WIDE", "INTER", "NARR", "AUX", "EXT"};
    return t;
}
const QStringList& noise_menu_captions() {
    static const QStringList t{"OFF", "Noise 1", "Noise 2"};
    return t;
}
const QStringList& noise_report_texts() {
    static const QStringList t{"OFF", "NB1", "NB2"};
    return t;
}

// QStringList::indexOf is case-sensitive here, so "usb" gives nothing.
std::optional<int> mode_code(const QString& stored) {
    return index_of(mode_stored_texts(), stored);
}
std::optional<int> agc_code(const QString& stored) {
    return index_of(agc_texts(), stored);
}
std::optional<int> attenuator_code(const QString& stored) {
    return index_of(attenuator_texts(), stored);
}
std::optional<int> bandwidth_code(const QString& stored, const ReceiverOptions& options) {
    const auto code = index_of(bandwidth_texts(), stored);
    // "EXT" is found at 4 and becomes 3 without ext_bw. A text not in the table stays empty.
    return code ? std::optional<int>(sendable_bandwidth(*code, options)) : std::nullopt;
}
int sendable_bandwidth(int code, const ReceiverOptions& options) {
    // Only 4 is changed; every other code passes through, whether it is in the table or not.
    return (code == 4 && !options.ext_bw) ? 3 : code;
}

QString passband_command(int hz) {
    // Zero takes the plus sign ("P+0000"), and -150 gives "P-0150".
    const QChar sign = hz < 0 ? u'-' : u'+';
    return QStringLiteral("P") + sign + QString::number(std::abs(hz)).rightJustified(4, u'0');
}

QString bandwidth_control_command(int value) {
    return QStringLiteral("W") + QString::number(value).rightJustified(4, u'0');
}

QStringList opening_sequence(const ReceiverOptions& options) {
    if (options.is_535()) {
        return {"H1", "N0", "P+0000", "U00", "O0", "X0", "?"};
    }
    return {"H1"};
}

QStringList closing_sequence() {
    return {"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"};
}

QString setting_command(Mode mode) {
    // The enum's integer value is sent as the digit, so Mode 2 gives "D2".
    return QStringLiteral("D%1").arg(int(mode));
}
QString setting_command(Agc agc) {
    return QStringLiteral("G%1").arg(int(agc));
}
QString setting_command(Attenuator attenuator) {
    return QStringLiteral("A%1").arg(int(attenuator));
}
QString setting_command(Bandwidth bandwidth, const ReceiverOptions& options) {
    return QStringLiteral("B%1").arg(sendable_bandwidth(int(bandwidth), options));
}
QString setting_command(NoiseBlanker noise) {
    return QStringLiteral("N%1").arg(int(noise));
}

} // namespace command_set
