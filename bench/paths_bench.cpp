// paths_bench [STATIONS] [DAYS]: the Paths view of the Signal page for
// 2,000 stations heard over 90 days. A signal history of a listener at the
// receiver six hours a day (one row a second, three readings a row, on the
// station tuned) and a station list whose stations have 500 sites are made
// first. Timed: reading them off the window's thread, showing what was read
// on the window's thread (the figures, the chart's points, the table) and
// painting the chart, and the figures again after each change of the hours
// or the band (goal: under 100 ms on the window's thread). Then the path
// figures of every station against the haversine formula written out here
// (goal: within 0.1 km and 0.01 degree).
#include "common/clock.h"
#include "settings/settings_store.h"
#include "signal/great_circle.h"
#include "signal/heard_paths.h"
#include "signal/signal_history.h"
#include "signal/ui/paths_view.h"
#include "stations/database_files.h"
#include "stations/station_database.h"
#include "stations/station_sites.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSites = 500;
constexpr int kHoursADay = 6;
constexpr int kReadingsARow = 3;

double haversine_km(great_circle::Point a, great_circle::Point b) {
    const double r = M_PI / 180;
    const double h = std::pow(std::sin((b.latitude - a.latitude) * r / 2), 2) +
                     std::cos(a.latitude * r) * std::cos(b.latitude * r) *
                         std::pow(std::sin((b.longitude - a.longitude) * r / 2), 2);
    return 2 * great_circle::earth_radius_km * std::asin(std::min(1.0, std::sqrt(h)));
}

// The initial bearing by the spherical law of the tangent, on its own.
double reference_bearing(great_circle::Point a, great_circle::Point b) {
    const double r = M_PI / 180;
    const double dl = (b.longitude - a.longitude) * r;
    const double y = std::sin(dl) * std::cos(b.latitude * r);
    const double x = std::cos(a.latitude * r) * std::sin(b.latitude * r) -
                     std::sin(a.latitude * r) * std::cos(b.latitude * r) * std::cos(dl);
    return std::fmod(std::atan2(y, x) / r + 360, 360);
}

double ms_since(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

bool exec(QSqlQuery& q) {
    if (!q.exec()) {
        std::fprintf(stderr, "paths_bench: %s\n", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    const int stations = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int days = argc > 2 ? std::max(1, atoi(argv[2])) : 90;
    QTemporaryDir dir;
    QRandomGenerator random(29);
    const QDateTime now(QDate(2026, 12, 14), QTime(0, 0), Qt::UTC);
    const great_circle::Point listener{52.52, 13.375};

    // The station list: each station on its own frequency from one of the sites.
    const DatabaseFiles files{dir.filePath("station.db"), dir.filePath("logbook.db")};
    QString error;
    init_missing_databases(files, &error);
    StationDatabase database(files);
    if (database.open_databases_at_start(&error) != StationDatabase::Failure::None) {
        std::fprintf(stderr, "paths_bench: %s\n", qPrintable(error));
        return 1;
    }
    QVector<TransmitterSite> sites;
    for (int s = 0; s < kSites; ++s) {
        sites.append({QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0')),
                      QStringLiteral("Site %1").arg(s), QStringLiteral("XX"),
                      std::asin(2 * random.generateDouble() - 1) * 180 / M_PI,
                      360 * random.generateDouble() - 180});
    }
    QSqlDatabase db = database.station();
    station_sites::store(db, sites, false, &error);
    QVector<double> khz(stations);
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare("INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, B_time, E_time, site, "
                   "power, azimuth) VALUES (?, ?, 'AM', '00:00', '00:00', ?, ?, ?)");
    for (int i = 0; i < stations; ++i) {
        khz[i] = 2300 + i * 13.5;
        insert.addBindValue(khz[i]);
        insert.addBindValue(QStringLiteral("Station %1").arg(i));
        insert.addBindValue(sites[i % kSites].code);
        insert.addBindValue(QString::number(10 << (i % 6)));
        insert.addBindValue(i % 7 == 0 ? QStringLiteral("ND") : QString::number(i * 37 % 360));
        if (!exec(insert)) {
            return 1;
        }
    }
    db.commit();

    // The history: kHoursADay hours of each day, a station tuned for
    // minutes at a time, every station in its turn.
    QElapsedTimer made;
    made.start();
    const QString signal_path = dir.filePath("signal.db");
    qint64 rows = 0;
    {
        class FixedClock : public Clock {
        public:
            explicit FixedClock(QDateTime t) : t_(std::move(t)) {}
            QDateTime now_local() const override { return t_.toLocalTime(); }
            QDateTime now_utc() const override { return t_; }

        private:
            QDateTime t_;
        } clock(now);
        SignalHistory history(signal_path, clock, days);
        if (!history.open(&error)) {
            std::fprintf(stderr, "paths_bench: %s\n", qPrintable(error));
            return 1;
        }
        QSqlDatabase h = QSqlDatabase::addDatabase("QSQLITE", "make");
        h.setDatabaseName(signal_path);
        h.open();
        QSqlQuery q(h);
        q.exec("PRAGMA synchronous = OFF");
        h.transaction();
        q.prepare("INSERT INTO tbl_station (station_id, station) VALUES (?, ?)");
        for (int i = 0; i < stations; ++i) {
            q.addBindValue(i + 1);
            q.addBindValue(QStringLiteral("Station %1").arg(i));
            exec(q);
        }
        q.prepare("INSERT INTO tbl_reading (utc_second, frequency, mode, station_id, readings) "
                  "VALUES (?, ?, 'AM', ?, ?)");
        const qint64 first = now.toSecsSinceEpoch() - qint64(days) * 86400;
        int station = 0;
        for (int day = 0; day < days; ++day) {
            // A listening session of kHoursADay hours at a time of day that moves.
            const qint64 start = first + qint64(day) * 86400 + (day * 5 % 24) * 3600;
            for (qint64 second = 0; second < kHoursADay * 3600; ++second) {
                if (second % 240 == 0) {
                    station = (station + 1) % stations; // four minutes a station
                }
                QByteArray packed;
                for (int k = 0; k < kReadingsARow; ++k) {
                    const int raw = 40 + int((station * 7 + second / 60) % 120);
                    packed.append(char(raw & 0xff)).append(char(raw >> 8));
                }
                q.addBindValue(start + second);
                q.addBindValue(khz[station]);
                q.addBindValue(station + 1);
                q.addBindValue(packed);
                if (!exec(q)) {
                    return 1;
                }
                ++rows;
            }
        }
        h.commit();
        h.close();
    }
    QSqlDatabase::removeDatabase("make");
    std::printf("paths: made %lld rows (%lld readings) of %d stations over %d days in %.1f s\n",
                rows, rows * kReadingsARow, stations, days, ms_since(made) / 1000);

    QFile ini(dir.filePath("sondrel.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[station]\nlatitude=52.52\nlongitude=13.375\n");
    ini.close();
    SettingsStore settings(dir.filePath("sondrel.ini"));

    // Read off the window's thread, as the view does.
    QElapsedTimer read;
    read.start();
    heard_paths::Gathered gathered = heard_paths::gather(
        signal_path, db.databaseName(), listener, now.toSecsSinceEpoch() - qint64(days) * 86400);
    const double read_ms = ms_since(read);
    std::printf("paths: read %d stations heard, %lld readings, off the window's thread: %.0f ms\n",
                int(gathered.heard.size()), gathered.readings, read_ms);

    PathsView::Hooks hooks;
    hooks.settings = &settings;
    hooks.keep_days = days;
    hooks.now_utc_ms = [&] { return now.toMSecsSinceEpoch(); };
    hooks.band_filter = [] { return [](double f) { return f >= 9000 && f <= 18000; }; };
    PathsView view(hooks);
    view.resize(1200, 600);
    view.show();
    QApplication::processEvents();

    QElapsedTimer shown;
    shown.start();
    view.show_gathered(gathered);
    const double show_ms = ms_since(shown);
    auto* chart = view.findChild<QChartView*>("chart_paths");
    QElapsedTimer painted;
    painted.start();
    chart->grab();
    const double paint_ms = ms_since(painted);
    std::printf("paths: %d stations shown on the window's thread: %.1f ms; the chart painted: "
                "%.1f ms (goal: under 100 ms)\n",
                int(view.shown().size()), show_ms, paint_ms);

    // The filter changes a listener makes: the hours, the band.
    auto* from = view.findChild<QSpinBox*>("spn_paths_from");
    auto* to = view.findChild<QSpinBox*>("spn_paths_to");
    auto* band = view.findChild<QCheckBox*>("chk_paths_band");
    QVector<double> changes;
    const auto timed = [&](const std::function<void()>& change) {
        QElapsedTimer t;
        t.start();
        change();
        chart->grab();
        changes.append(ms_since(t));
    };
    for (int hour = 0; hour < 24; hour += 3) {
        timed([&] { from->setValue(hour); });
        timed([&] { to->setValue((hour + 6) % 24); });
    }
    timed([&] { band->setChecked(true); });
    timed([&] { band->setChecked(false); });
    timed([&] {
        from->setValue(0);
        to->setValue(23);
    });
    std::sort(changes.begin(), changes.end());
    std::printf("paths: %d filter changes, figures and chart again: median %.1f ms, longest "
                "%.1f ms (goal: under 100 ms)\n",
                int(changes.size()), changes[changes.size() / 2], changes.back());

    // Every station's path against the reference.
    double worst_km = 0;
    double worst_deg = 0;
    for (const heard_paths::Heard& h : gathered.heard) {
        if (!h.path || !h.site) {
            continue;
        }
        worst_km = std::max(worst_km, std::abs(h.path->km - haversine_km(listener, *h.site)));
        for (const auto& [got, want] :
             {std::pair{h.path->bearing_from_listener, reference_bearing(listener, *h.site)},
              std::pair{h.path->bearing_from_site, reference_bearing(*h.site, listener)}}) {
            const double d = std::fmod(std::abs(got - want), 360);
            worst_deg = std::max(worst_deg, std::min(d, 360 - d));
        }
    }
    std::printf("paths: against the haversine formula: at most %.1e km and %.1e degrees apart "
                "(goal: 0.1 km, 0.01 degree)\n",
                worst_km, worst_deg);
    return 0;
}
