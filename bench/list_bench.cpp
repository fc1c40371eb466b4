// list_bench DIR: makes a station database of 50,000 generated stations in
// DIR (if not there yet) and times, median of 5, opening the station list,
// the on-air filter and a title-click re-sort, as Sondrel runs them.
#include "common/program_folder.h"
#include "stations/database_files.h"
#include "stations/search_filter.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kStations = 50000;

void fill(const StationDatabase& db) {
    // Counts the rows already there; with 50,000 or more the fill is skipped, so a second run on
    // the same DIR reuses the database.
    QSqlQuery count(db.station());
    if (count.exec("SELECT count(*) FROM tbl_frequency") && count.next() &&
        count.value(0).toInt() >= kStations) {
        return;
    }
    // A fixed seed, so every fill makes the same stations.
    QRandomGenerator random(20261213);
    const char* const modes[] = {"AM", "USB", "LSB", "CW", "E-USB"};
    const char* const types[] = {"BROADCAST", "UTILITY", "AMATEUR", "TIME SIGNAL"};
    QSqlDatabase station = db.station();
    // All 50,000 inserts go into one transaction, committed at the end.
    station.transaction();
    QSqlQuery q(station);
    q.prepare(
        "INSERT INTO tbl_frequency (Frequenza, Stazione, Call, Tipo, Nazione, Lingua, B_time, "
        "E_time, Notes, Modo, BWidth, Atten, AGC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i = 0; i < kStations; ++i) {
        const int begin = int(random.bounded(24 * 60));
        // Each schedule lasts 30 to 269 minutes and is cut at 23:59: a start at minute 1400
        // (23:20) always ends at 23:59.
        const int end = std::min(begin + 30 + int(random.bounded(240)), 24 * 60 - 1);
        // Minutes since midnight as "HH:MM": 870 gives "14:30".
        const auto hhmm = [](int m) {
            return QStringLiteral("%1:%2")
                .arg(m / 60, 2, 10, QLatin1Char('0'))
                .arg(m % 60, 2, 10, QLatin1Char('0'));
        };
        // bounded(29850000) gives 0 to 29,849,999, so the frequency runs from 150 up to 29999.999.
        q.addBindValue(150 + random.bounded(29850000) / 1000.0);
        q.addBindValue(QStringLiteral("Station %1").arg(i));
        q.addBindValue(QStringLiteral("C%1").arg(i % 9973));
        // Types repeat every 4 stations, modes every 5 and calls every 9973.
        q.addBindValue(QLatin1String(types[i % 4]));
        q.addBindValue(QStringLiteral("COUNTRY %1").arg(i % 200));
        q.addBindValue(QStringLiteral("EN"));
        q.addBindValue(hhmm(begin));
        q.addBindValue(hhmm(end));
        q.addBindValue(QStringLiteral("generated schedule line %1").arg(i));
        q.addBindValue(QLatin1String(modes[i % 5]));
        q.addBindValue(QStringLiteral("WIDE"));
        q.addBindValue(QStringLiteral("OFF"));
        q.addBindValue(QStringLiteral("SLOW"));
        // The result of each insert is not checked.
        q.exec();
    }
    station.commit();
}

// Runs the job five times in a row and returns the middle of the sorted times, each run starting
// from the state the one before left.
template <typename Job> double median_ms(Job job) {
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        job();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: list_bench DIR\n");
        return 2;
    }
    // Both database files live in DIR.
    const DatabaseFiles files{QString::fromLocal8Bit(argv[1]) + "/sondrel.db",
                              QString::fromLocal8Bit(argv[1]) + "/logbook.db"};
    QString error;
    init_missing_databases(files, &error);
    StationDatabase db(files);
    if (db.open_databases_at_start(&error) != StationDatabase::Failure::None) {
        std::fprintf(stderr, "list_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    fill(db);
    StationLists lists(db);
    ListModel& stations = lists.list(ListLayout::Id::Stations);
    SearchFilter on_air(lists);
    on_air.set_on_air(true);
    // The filter keeps the stations on air at 14:30.
    on_air.on_air_time = QTime(14, 30);

    const double open_ms = median_ms([&] { lists.reopen(ListLayout::Id::Stations); });
    // Rows of the full list, counted after the last of the five reopens.
    const int rows = stations.rowCount();
    const double filter_ms = median_ms([&] { on_air.apply(&error); });
    // Rows left after the filter.
    const int on_air_rows = stations.rowCount();
    // Back to the whole list, so the re-sort is timed on all the stations and not on the filtered
    // ones.
    lists.reopen(ListLayout::Id::Stations);
    const double sort_ms = median_ms([&] { stations.sort_by_title(1); });
    // Three lines: each step's median in ms, with the row counts for opening and filtering.
    std::printf("open %.1f %d\nonair %.1f %d\nsort %.1f\n", open_ms, rows, filter_ms, on_air_rows,
                sort_ms);
    return 0;
}
