#include "stations/station_exchange.h"

#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_workbook.h"
#include "workbook/xls_reader.h"

bool StationExchange::export_to(const QString& path, QString* error) {
    lists_.reopen(ListLayout::Id::Stations);
    return write_xls(path,
                     station_sheet::sheets_of(
                         station_workbook::sheet_of(lists_.list(ListLayout::Id::Stations)).rows),
                     error);
}

bool StationExchange::import_from(const QString& path, bool replace, QString* error,
                                  const std::function<void(const QString&)>& progress) {
    const auto sheets = read_xls_sheets(path, station_sheet::station_sheet_indexes,
                                        station_sheet::kColumnCount, error);
    if (!sheets) {
        return false;
    }
    if (progress) {
        qsizetype rows = 1; // one header row, however many sheets
        for (const TextSheet& sheet : *sheets) {
            rows += std::max<qsizetype>(0, sheet.rows.size() - 1);
        }
        progress(QStringLiteral("Reading records # ") + QString::number(rows));
    }
    const bool ok = station_workbook::store(
        lists_.database().station(), *sheets, replace, error,
        [&](int i, int n) {
            if (progress) {
                progress(QStringLiteral("Imported record: %1 of %2").arg(i).arg(n));
            }
        },
        converter_ ? station_workbook::kMaxConverterKhz : station_workbook::kMaxKhz);
    lists_.reopen(ListLayout::Id::Stations);
    return ok;
}
