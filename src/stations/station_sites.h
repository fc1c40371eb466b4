#pragma once

#include "converter/site_table.h"

#include <QSqlDatabase>
#include <optional>

// The transmitter sites of the station database (tbl_site), by the code a
// station's Site column gives: HFCC's "WOF", EiBi's "D/b" (its country and
// site code; "D/" for the country's usual site).
namespace station_sites {

// The code a site is found by.
QString key_of(const TransmitterSite& site, bool eibi);

// The sites stored in one transaction, each replacing one of the same code.
bool store(QSqlDatabase db, const QVector<TransmitterSite>& sites, bool eibi, QString* error);

// The site of a code; nothing when the table has none.
std::optional<TransmitterSite> find(QSqlDatabase db, const QString& code);

} // namespace station_sites
