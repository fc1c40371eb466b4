#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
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

// Histograms of readings, as the history's figures are taken: a count for
// each dB over S9 from kLowestDb to kHighestDb.
constexpr int kLowestDb = -54;
constexpr int kHighestDb = 60;
constexpr int kDbBins = kHighestDb - kLowestDb + 1;
using DbBins = std::array<qint64, kDbBins>;
// The same for each UTC hour of day, 00 to 23.
using HourBins = std::array<DbBins, 24>;
// The bin of a raw reading (0 or more).
int bin_of(int raw);
// The dB figure of the reading at rank round(p (n - 1)), counted from the
// weakest, of n readings (n > 0).
int db_at_rank(const DbBins& bins, qint64 n, double p);

// A frequency as the list gives it, without trailing zeros: 9390, 9390.5.
QString khz_text(double khz);
} // namespace signal_units
