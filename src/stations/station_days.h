#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The days of the week a schedule gives a broadcast, as the station list's
// Days column holds them: ISO digits ("1245": Monday, Tuesday, Thursday,
// Friday) or English day names as EiBi writes them, alone, in lists and in
// ranges that may wrap the week ("Sa", "SaSu", "Tu,Fr", "Mo-Fr", "We-Mo").
namespace station_days {

// Bit 1 Monday .. bit 7 Sunday; the text empty: every day. A text that names
// no days of a week ("irr", "alt", "Ram", "15Sep", "1.Sa", "8"): nothing.
std::optional<quint8> mask_of(const QString& text);

} // namespace station_days
