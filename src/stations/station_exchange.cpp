/*
 * Moves the station list to and from the station workbook. export_to reads the whole list afresh,
 * splits it into station sheets, adds a site sheet when sites are stored, and writes the file.
 * import_from reads the station sheets plus any site sheet and counts rows and stations. It asks
 * before replacing a non-empty list, stores the stations under the frequency limit converter_
 * selects, then stores the sites, and reopens the station list.
 */
#include "stations/station_exchange.h"

#include "common/prompt.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_sites.h"
#include "stations/station_workbook.h"
#include "workbook/xls_reader.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

qsizetype StationExchange::export_to(const QString& path, QString* error) {
    // The list's standard reading, which no_filter also uses to show the whole list, means a
    // filter shown on screen does not shorten the export.
    lists_.reopen(ListLayout::Id::Stations);
    const TextSheet sheet = station_workbook::sheet_of(lists_.list(ListLayout::Id::Stations));
    QVector<TextSheet> sheets = station_sheet::sheets_of(sheet.rows);
    // The sites the stations' Site column names go with them.
    if (const QVector<TransmitterSite> sites = station_sites::all(lists_.database().station());
        !sites.isEmpty()) {
        sheets.append(site_table::sheet(sites, false));
    }
    if (!write_xls(path, sheets, error)) {
        return -1;
    }
    // For example, 101 sheet rows export as 100 stations; a sheet with no rows gives 0, not -1.
    return std::max<qsizetype>(0, sheet.rows.size() - 1); // the header row is no station
}

StationExchange::Outcome
StationExchange::import_from(const QString& path, bool replace, QString* error,
                             const std::function<void(const QString&)>& progress) {
    const auto is_sites = [](const QString& name) {
        return name.compare(site_table::kSheetName, Qt::CaseInsensitive) == 0;
    };
    // The station sheets, and after them the sites when the workbook has them.
    auto sheets = read_xls_sheets(
        path,
        [&is_sites](const QStringList& names) {
            // The site sheet is put after the station sheets, unless the station choice already
            // took it.
            QList<int> chosen = station_sheet::station_sheet_indexes(names);
            for (int i = 0; i < names.size(); ++i) {
                if (is_sites(names[i]) && !chosen.contains(i)) {
                    chosen.append(i);
                }
            }
            return chosen;
        },
        station_sheet::kColumnCount, error);
    if (!sheets) {
        return Outcome::Failed;
    }
    QVector<TransmitterSite> sites;
    // The site sheet is recognised only as the last of two or more sheets; a workbook holding just
    // that sheet keeps it among the station sheets.
    if (sheets->size() > 1 && is_sites(sheets->back().name)) {
        QStringList refused; // a site that cannot be placed is left out
        sites = site_table::from_sheet(sheets->back(), &refused);
        sheets->removeLast();
    }
    // For the progress label, sheets of 51 and 31 rows give 1 + 50 + 30 = 81. stations counts only
    // the rows holds_station accepts.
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
    // The question is asked only when the import brings stations and the list holds some; a failed
    // count reads as 0, so no question is asked.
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
    // Sites are stored only after the stations succeeded. If the sites fail, the stations are
    // already in, so the list is reopened before reporting Failed.
    if (ok && !sites.isEmpty() &&
        !station_sites::store(lists_.database().station(), sites, false, error)) {
        *error =
            QStringLiteral("The stations were imported, their transmitter sites not: ") + *error;
        lists_.reopen(ListLayout::Id::Stations);
        return Outcome::Failed;
    }
    lists_.reopen(ListLayout::Id::Stations);
    return ok ? Outcome::Done : Outcome::Failed;
}
