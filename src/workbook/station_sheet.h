#pragma once

#include "workbook/xls_writer.h"

#include <QList>
#include <QStringList>

// The layout of the station workbook that Sondrel imports and exports and
// Sondmorph writes: a sheet "Stations", a header row, 17 columns. An Excel
// 97-2003 sheet ends at row 65,536, so a longer list carries on in sheets
// "Stations (2)", "Stations (3)", ..., each with the header row again, and
// the import reads them in that order. Column N, "Days", holds the days of
// the week a schedule gives a station ("1245", "Sa", "1234567"); columns O
// to Q the transmitter: its site ("WOF" in HFCC's codes, "D/b" for EiBi's
// site b of Germany, "D/" for a country's usual site), its power in kW and
// its antenna's azimuth in degrees ("ND": non-directional). Workbooks made
// before these columns have 13 or 14 and are read as they are.
namespace station_sheet {

inline const QString kSheetName = QStringLiteral("Stations");
// Stations on one sheet: every row of the format but the header's.
constexpr int kStationsPerSheet = kMaxSheetRows - 1;

// The header row, column A to Q.
inline const QStringList& header() {
    static const QStringList h{"Frequency", "Station", "Call",  "Type",  "Country", "Language",
                               "StartTime", "EndTime", "Notes", "Mode",  "BWidth",  "Atten",
                               "AGC",       "Days",    "Site",  "Power", "Azimuth"};
    return h;
}

enum Column {
    kFrequency,
    kStation,
    kCall,
    kType,
    kCountry,
    kLanguage,
    kStartTime,
    kEndTime,
    kNotes,
    kMode,
    kBWidth,
    kAtten,
    kAgc,
    kDays,
    kSite,
    kPower,
    kAzimuth,
    kColumnCount
};
// A row holds a station when one of these, A to N, holds text.
constexpr int kStationColumns = kDays + 1;

// "Stations" for part 1, "Stations (n)" for part n.
QString sheet_name(int part);

// The sheets of a station table whose first row is the header.
QVector<TextSheet> sheets_of(const QVector<QStringList>& table);

// Of a workbook's sheet names, in workbook order: the indexes of "Stations"
// and its continuations in part order (names in any letter case); the first
// sheet when there is no "Stations".
QList<int> station_sheet_indexes(const QStringList& names);

} // namespace station_sheet
