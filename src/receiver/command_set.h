#pragma once

#include "receiver/receiver_settings.h"

#include <QString>
#include <QStringList>
#include <optional>

struct ReceiverOptions;

// The receiver's command texts and code tables, as pure functions.
namespace command_set {

// "F" + exactly eight digits: padded on the left, or cut to the first eight.
QString frequency_command(qint64 units);
// The eight digits of a value as the frequency command carries them.
QString frequency_digits(const QString& decimal_text);
// Whole kHz as text -> receiver units as text ("00" appended on the 525,
// "000" otherwise).
QString khz_to_receiver_units(const QString& khz, const ReceiverOptions& options);
// A frequency text of a list ("7205.000" kHz) in receiver units: 720500 on
// the 525 (its two decimals kept), 7205000 on the 535. Nothing when the text
// is not such a number, or needs more than the command's eight digits.
std::optional<qint64> khz_text_to_units(const QString& khz_text, const ReceiverOptions& options);

// Hertz in one receiver unit: 10 on the NRD-525, 1 on the NRD-535.
qint64 hz_per_unit(const ReceiverOptions& options);

// What the receiver tunes, in hertz: the NRD-535 100 kHz to 30 MHz, the
// NRD-525 90 kHz to 30 MHz, with the VHF/UHF converter up to what eight
// digits of 10 Hz hold.
struct TuningRange {
    qint64 lowest_hz = 0;
    qint64 highest_hz = 0;
    bool contains(qint64 hz) const { return hz >= lowest_hz && hz <= highest_hz; }
};
TuningRange tuning_range(const ReceiverOptions& options);
bool tunable_units(qint64 units, const ReceiverOptions& options);

// The one way a frequency becomes a command: "F" and eight digits for a
// frequency in receiver units inside the model's range; nothing outside it.
// Every part that tunes asks here first, and sends nothing when refused.
std::optional<QString> tune_command(qint64 units, const ReceiverOptions& options);

// Channel numbers travel as three digits.
QString channel_digits(int channel);
QString pad_channel(const QString& text);

// Code tables, indexed by the command digit.
const QStringList& mode_stored_texts();  // "RTTY" .. "E-LSB"
const QStringList& mode_menu_captions(); // "RTTY" .. "ECSS-LSB"
const QStringList& mode_report_texts();  // after a "D" report: .. "ECSU", "ECSL"
// A mode as the display shows it, in the words the lists store: the ECSS
// modes "ECSU"/"ECSL" as "E-USB"/"E-LSB", any other text as it is.
QString stored_mode(const QString& shown);
const QStringList& mode_status_texts();   // after an "I" status: .. "E-USB", "E-LSB"
const QStringList& agc_texts();           // "SLOW", "FAST", "OFF"
const QStringList& attenuator_texts();    // "OFF", "ON"
const QStringList& bandwidth_texts();     // "WIDE", "INTER", "NARR", "AUX", "EXT"
const QStringList& noise_menu_captions(); // "OFF", "Noise 1", "Noise 2"
const QStringList& noise_report_texts();  // "OFF", "NB1", "NB2"

// Stored text -> code, matching the whole text exactly.
std::optional<int> mode_code(const QString& stored);
std::optional<int> agc_code(const QString& stored);
std::optional<int> attenuator_code(const QString& stored);
// "EXT" gives 4 only with the extended-bandwidth flag, else 3.
std::optional<int> bandwidth_code(const QString& stored, const ReceiverOptions& options);
int sendable_bandwidth(int code, const ReceiverOptions& options);
// A setting's command: its letter and the setting's digit ("D2", "G1", "A0",
// "B3" (EXT as AUX without the option), "N2").
QString setting_command(Mode mode);
QString setting_command(Agc agc);
QString setting_command(Attenuator attenuator);
QString setting_command(Bandwidth bandwidth, const ReceiverOptions& options);
QString setting_command(NoiseBlanker noise);

// Passband shift -2000..+2000 Hz: "P" + sign + four digits.
QString passband_command(int hz);
// Bandwidth control 500..5000: "W" + four digits.
QString bandwidth_control_command(int value);

// Sequences sent when the port opens and when the program closes.
QStringList opening_sequence(const ReceiverOptions& options); // without the status request
QStringList closing_sequence();

} // namespace command_set
