#pragma once

#include <QString>
#include <optional>

// The receiver's raw S-meter readings on the scale the panel's meter reads
// (45 of its 75 positions up to S9, six dB an S unit, then 2 dB a step).
namespace signal_units {
// The reading in dB relative to S9 (S7 is -12); nothing when there is no
// reading (a negative raw value).
std::optional<int> db_over_s9(int raw);
// "S7", "S9+20", or "no reading".
QString s_units(int raw);
// A dB figure relative to S9 as S units: "S7", "S9+20".
QString s_units_of_db(int db_over_s9);
} // namespace signal_units
