#pragma once

#include "workbook/xls_writer.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Transmitter sites with their coordinates, from the lists the schedules
// come with: HFCC's site.txt ("WOF Woofferton  G   52N19 002W43", fixed
// columns) and the "Transmitter site codes" section of EiBi's README
// ("D:   b-Biblis 49N41'18"-08E29'32"", one country's sites under its ITU
// code; a site without a code is the country's usual one).
struct TransmitterSite {
    QString code;    // HFCC: "WOF"; EiBi: "b", or "" for the country's usual site
    QString name;    // "Woofferton"
    QString country; // HFCC's administration, or EiBi's ITU code ("D")
    double latitude = 0;
    double longitude = 0;
    bool operator==(const TransmitterSite&) const = default;
};

namespace site_table {

// "52N19", "002W43", "49N41'18\"", "08E29'32\"": degrees, north and east
// positive; nothing for what is not such an angle or lies out of range.
std::optional<double> angle(QStringView text);

// The sites of the list; *refused gets each line that names a site but
// whose coordinates cannot be read, or that repeats a site already listed
// (the first one stays).
QVector<TransmitterSite> hfcc_sites(const QStringList& lines, QStringList* refused);
QVector<TransmitterSite> eibi_sites(const QStringList& lines, QStringList* refused);

// The code a station's Site column finds a site by: HFCC's "WOF", EiBi's
// "D/b" (its country and site code; "D/" for the country's usual site).
QString key_of(const TransmitterSite& site, bool eibi);

// The workbook's sheet of sites, "Sites": a header row (Code, Name,
// Country, Latitude, Longitude), then a site a row under its key, the
// coordinates in decimal degrees.
inline const QString kSheetName = QStringLiteral("Sites");
TextSheet sheet(const QVector<TransmitterSite>& sites, bool eibi);
// The sites of such a sheet, each under its key as code; *refused gets
// each row without a code or with coordinates that are not a place.
QVector<TransmitterSite> from_sheet(const TextSheet& sheet, QStringList* refused);

} // namespace site_table
