#pragma once

#include <QStringList>

// The layout of the station workbook that Sondrel imports and exports and
// Sondmorph writes: one sheet "Stations", a header row, 13 columns.
namespace station_sheet {

inline const QString kSheetName = QStringLiteral("Stations");

// The header row, column A to M.
inline const QStringList& header() {
    static const QStringList h{"Frequency", "Station",   "Call",    "Type",  "Country",
                               "Language",  "StartTime", "EndTime", "Notes", "Mode",
                               "BWidth",    "Atten",     "AGC"};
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
    kColumnCount
};

} // namespace station_sheet
