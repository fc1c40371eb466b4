#pragma once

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
// The highest frequency the tuning builders and the keypad may send.
qint64 frequency_limit(const ReceiverOptions& options);
bool above_limit(qint64 units, const ReceiverOptions& options);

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

// Passband shift -2000..+2000 Hz: "P" + sign + four digits.
QString passband_command(int hz);
// Bandwidth control 500..5000: "W" + four digits.
QString bandwidth_control_command(int value);

// Sequences sent when the port opens and when the program closes.
QStringList opening_sequence(const ReceiverOptions& options); // without the status request
QStringList closing_sequence();

} // namespace command_set
