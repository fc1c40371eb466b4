#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct ReceiverOptions;

// A memory channel as the receiver and the channel table exchange it: the
// NRD-535's dump line and store command, and the settings digits of both
// models' store commands.
namespace channel_codes {

// One channel of the table, in its stored texts.
struct Channel {
    int number = 0;
    bool empty = true;
    double khz = 0; // meaningful when not empty
    QString mode, bandwidth, attenuator, agc;
    QString station, call, type, country, remarks;
};

// The 15 characters after the "L" of an NRD-535 dump line: channel number
// (001..199), then "V" for an empty channel, or the attenuator, bandwidth and
// mode digits, eight digits of Hz and the AGC digit. A digit outside its
// column gives an empty text. Nothing for a line that does not hold that.
std::optional<Channel> parse_dump_fields(QStringView fields);

// The settings digits of a store command. A mode read as "ECSU"/"ECSL" is
// written as 7/8, so a channel read and written back keeps its mode; a text
// outside the vocabulary (an empty one included) gives the column's first
// digit. "EXT" is 4 only with the extended-bandwidth flag, else 3.
int mode_digit(const QString& text);
int bandwidth_digit(const QString& text, const ReceiverOptions& options);
int attenuator_digit(const QString& text);
int agc_digit(const QString& text);

// The eight frequency digits of a store command: 10 Hz units on the NRD-525,
// Hz on the NRD-535. Nothing for a frequency the receiver does not tune.
std::optional<QString> frequency_digits(double khz, const ReceiverOptions& options);

// The store command of one channel: "K" and the dump fields on the NRD-535;
// on the NRD-525 the recall, then (after the pause the caller puts between
// them) the settings, the frequency and "E1". An empty channel goes to the
// NRD-525 as 10 MHz, the receiver's own empty memory; the NRD-535 has no
// store for it (nothing then). Nothing either for a frequency the receiver
// does not tune.
struct StoreCommand {
    QString recall;    // NRD-525 only
    QStringList store; // after the recall's pause
};
std::optional<StoreCommand> store_command(const Channel& channel, const ReceiverOptions& options);

} // namespace channel_codes
