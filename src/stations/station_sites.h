#pragma once

#include "converter/site_table.h"

#include <QSqlDatabase>
#include <optional>

// The transmitter sites of the station database (tbl_site), by the code a
// station's Site column gives: HFCC's "WOF", EiBi's "D/b" (its country and
// site code; "D/" for the country's usual site).
namespace station_sites {

// The sites stored in one transaction, each replacing one of the same code;
// eibi: EiBi's sites, stored under their country and code
// (site_table::key_of).
bool store(QSqlDatabase db, const QVector<TransmitterSite>& sites, bool eibi, QString* error);

// Every site, each under its code, in code order.
QVector<TransmitterSite> all(QSqlDatabase db);

// The site of a code; nothing when the table has none.
std::optional<TransmitterSite> find(QSqlDatabase db, const QString& code);

} // namespace station_sites
