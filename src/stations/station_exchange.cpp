#include "stations/station_exchange.h"

#include "common/prompt.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_workbook.h"
#include "workbook/xls_reader.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

qsizetype StationExchange::export_to(const QString& path, QString* error) {
    lists_.reopen(ListLayout::Id::Stations);
    const TextSheet sheet = station_workbook::sheet_of(lists_.list(ListLayout::Id::Stations));
    if (!write_xls(path, station_sheet::sheets_of(sheet.rows), error)) {
        return -1;
    }
    return std::max<qsizetype>(0, sheet.rows.size() - 1); // the header row is no station
}

StationExchange::Outcome
StationExchange::import_from(const QString& path, bool replace, QString* error,
                             const std::function<void(const QString&)>& progress) {
    const auto sheets = read_xls_sheets(path, station_sheet::station_sheet_indexes,
                                        station_sheet::kColumnCount, error);
    if (!sheets) {
        return Outcome::Failed;
    }
    qsizetype rows = 1; // one header row, however many sheets
    qsizetype stations = 0;
    for (const TextSheet& sheet : *sheets) {
        rows += std::max<qsizetype>(0, sheet.rows.size() - 1);
        stations += std::count_if(sheet.rows.cbegin() + std::min<qsizetype>(1, sheet.rows.size()),
                                  sheet.rows.cend(), station_workbook::holds_station);
    }
    if (progress) {
        progress(QStringLiteral("Reading records # ") + QString::number(rows));
    }
    if (replace && stations > 0) {
        QSqlQuery count(lists_.database().station());
        const int in_list =
            count.exec(QStringLiteral("SELECT count(*) FROM tbl_frequency")) && count.next()
                ? count.value(0).toInt()
                : 0;
        const QLocale english(QLocale::English);
        if (in_list > 0 &&
            prompt_.task(yes_no_warning(
                QStringLiteral("Replace the %1 stations of the list with the %2 of this workbook?")
                    .arg(english.toString(in_list), english.toString(stations)),
                QStringLiteral("The stations now in the list are deleted."))) != 0) {
            return Outcome::Cancelled;
        }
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
    return ok ? Outcome::Done : Outcome::Failed;
}
