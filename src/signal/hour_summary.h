#pragma once

#include "signal/signal_units.h"

#include <QString>
#include <atomic>
#include <optional>
#include <sqlite3.h>

// The readings of signal.db summed up by station, UTC hour and frequency:
// tbl_hour (station_id, hour_second, frequency, bins), bins the dB
// histogram of the hour's readings as 32-bit counts, low byte first. By hour
// of day over months then reads a row an hour, not a row a second.
//
// tbl_hour_done (last_rowid) says how far the summary goes: every reading
// row up to that rowid of tbl_reading is in it, none after it. A file
// written by an earlier version, which knows nothing of the summary, is
// caught up on a worker; until then, and for what comes after last_rowid,
// the readings themselves are read. The functions but catch_up run on the
// caller's connection; those that write, inside the caller's transaction.
namespace hour_summary {

using Histogram = signal_units::HourBins;

// The tables, when missing (the summary of an existing history then starts
// at nothing: last_rowid 0).
bool create(sqlite3* db, QString* error);

// last_rowid, and the highest rowid of tbl_reading (0 for none).
std::optional<qint64> done(sqlite3* db, QString* error);
std::optional<qint64> last_reading(sqlite3* db, QString* error);

// Adds the reading rows after after_rowid up to up_to_rowid to the summary
// and moves last_rowid to up_to_rowid; the summary must go to after_rowid.
bool add(sqlite3* db, qint64 after_rowid, qint64 up_to_rowid, QString* error);

// After the readings before cutoff were deleted at open: the hours wholly
// before it go, and last_rowid comes down to the last row left, so that a
// rowid given again is never taken as summed up.
bool prune(sqlite3* db, qint64 cutoff_second, QString* error);

// A station's readings from from_second on (and on a frequency within half
// a hertz when khz is given), added to histogram by UTC hour of day: the
// summary's whole hours, the readings of the hour begun at from_second and
// those after last_rowid. In one read transaction: the summary and the
// readings are seen as of one moment.
bool add_hours(sqlite3* db, const QString& station, std::optional<double> khz, qint64 from_second,
               Histogram& histogram, QString* error);

// Brings the summary of the file up to the readings, a few thousand rows a
// transaction so that the window's writes never wait long; stops early when
// stop is set. False with *error when the file cannot be written.
bool catch_up(const QString& path, const std::atomic<bool>& stop, QString* error);

} // namespace hour_summary
