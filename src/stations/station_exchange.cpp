#include "stations/station_exchange.h"

#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_workbook.h"
#include "workbook/xls_reader.h"

bool StationExchange::export_to(const QString& path, QString* error) {
    lists_.reopen(ListLayout::Id::Stations);
    return write_xls(path, {station_workbook::sheet_of(lists_.list(ListLayout::Id::Stations))},
                     error);
}

bool StationExchange::import_from(const QString& path, bool replace, QString* error,
                                  const std::function<void(const QString&)>& progress) {
    const auto sheet = read_xls_sheet(path, QStringLiteral("Stations"), error);
    if (!sheet) {
        return false;
    }
    if (progress) {
        progress(QStringLiteral("Reading records # ") + QString::number(sheet->rows.size()));
    }
    const bool ok = station_workbook::store(
        lists_.database().station(), *sheet, replace, error, [&](int i, int n) {
            if (progress) {
                progress(QStringLiteral("Imported record: %1 of %2").arg(i).arg(n));
            }
        });
    lists_.reopen(ListLayout::Id::Stations);
    return ok;
}
