#pragma once

#include "workbook/station_sheet.h"
#include "workbook/xls_writer.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

class ListModel;

// The station workbook: one sheet "Stations", a header row and one row per
// station, 17 text columns from Frequency to Azimuth.
namespace station_workbook {

// The receivers' range; with the NRD-525's converter, what its eight-digit
// frequency command can carry.
constexpr double kMaxKhz = 30000;
constexpr double kMaxConverterKhz = 999999.99;

// A sheet row holds a station when one of the columns A to N holds text.
bool holds_station(const QStringList& row);

// The sheet of a station list, in its order.
TextSheet sheet_of(const ListModel& stations);

// Writes the sheet's data rows (row 1 is the header, whatever it holds) into
// tbl_frequency, all or nothing: one transaction, so a row that cannot be
// converted leaves the table exactly as it was and *error names the sheet row
// and the reason. Refused: a row with nothing in columns A to M, a frequency
// that is not a number from 0 to max_khz, a time that is not HH:mm. replace
// empties the table first and restarts ID at 1. progress(i, n) is told before
// each row is written.
bool store(QSqlDatabase db, const TextSheet& sheet, bool replace, QString* error,
           const std::function<void(int, int)>& progress = {}, double max_khz = kMaxKhz);
// The same for a station list on several sheets ("Stations", "Stations (2)",
// ...), in order, each with its header row; a row is named with its sheet.
bool store(QSqlDatabase db, const QVector<TextSheet>& sheets, bool replace, QString* error,
           const std::function<void(int, int)>& progress = {}, double max_khz = kMaxKhz);

// The stations of one schedule ("EiBi A26": tbl_frequency.source) replaced
// by the sheets' rows, with the same checks, in one transaction; with
// schedule ("EiBi") those of its other seasons ("EiBi B25") go too. Every
// other station stays as it is. What it does to that schedule's stations, counted
// station by station: added, removed, unchanged. Without apply the table is
// left as it was (the summary for the user to confirm). Nothing, with
// *error, when a row cannot be converted.
struct SourceSummary {
    int added = 0;
    int removed = 0;
    int unchanged = 0;
    bool operator==(const SourceSummary&) const = default;
};
std::optional<SourceSummary> replace_source(QSqlDatabase db, const QVector<TextSheet>& sheets,
                                            const QString& source, const QString& schedule,
                                            bool apply, QString* error,
                                            const std::function<void(int, int)>& progress = {},
                                            double max_khz = kMaxKhz);

} // namespace station_workbook
