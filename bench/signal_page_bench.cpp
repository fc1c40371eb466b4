// signal_page_bench [SECONDS] [DAYS]: what the Signal page's strip chart costs on
// the screen. The whole program in this process (its window offscreen)
// against the simulated NRD-535; the strip is first filled as ten minutes of
// listening fill it (3,000 reports, a retune every two minutes), then the
// program's CPU is taken over SECONDS (20 by default) with the " Stations"
// page in front and as long with the Signal page in front, redrawing its
// chart once a second. Then "By hour of day" of a station heard around the
// clock for DAYS (90) days: the time to its figures, and how late the
// window's thread was meanwhile.
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "common/clock.h"
#include "nrdsim/pty_host.h"
#include "signal/signal_history.h"
#include "signal/ui/signal_page.h"
#include "stations/station_list.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

const QString kLongStation = QStringLiteral("BBC World Service");

// The window's thread timed by a timer of 5 ms while it lives: how much
// later than that it came at most.
class Lateness {
public:
    Lateness() {
        tick_.start();
        beat_.setInterval(5);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, double(tick_.nsecsElapsed()) / 1e6 - 5);
            tick_.restart();
        });
        beat_.start();
    }
    double longest_ms() const { return longest_; }

private:
    QElapsedTimer tick_;
    QTimer beat_;
    double longest_ = 0;
};

// The station in the list, and its readings of the kept days in signal.db.
qint64 make_long_history(const QString& home, const Settings& settings, int days,
                         const QDateTime& now) {
    const DatabaseFiles files = DatabaseFiles::from_settings(ProgramFolder(home), settings);
    qint64 rows = 0;
    {
        QSqlDatabase list = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "list");
        list.setDatabaseName(files.station);
        list.open();
        QSqlQuery(list).exec(QStringLiteral(
            "INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, B_time, E_time) VALUES (6195, "
            "'BBC World Service', 'AM', '00:00', '23:59')"));
        list.close();

        const SystemClock clock;
        SignalHistory history(home + QStringLiteral("/signal.db"), clock, days);
        QString error;
        if (!history.open(&error)) {
            std::fprintf(stderr, "signal_page_bench: %s\n", qUtf8Printable(error));
            return -1;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "long");
        db.setDatabaseName(history.path());
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        db.transaction();
        q.exec(QStringLiteral("INSERT INTO tbl_station (station_id, station) VALUES (1000, "
                              "'BBC World Service')"));
        q.prepare(QStringLiteral("INSERT INTO tbl_reading (utc_second, frequency, mode, "
                                 "station_id, readings) VALUES (?, 6195, 'AM', 1000, ?)"));
        const qint64 last = now.toSecsSinceEpoch() - 60;
        for (qint64 second = last - qint64(days) * 86400 + 3600; second < last; ++second) {
            QByteArray packed;
            for (int k = 0; k < 3; ++k) {
                const int raw = 60 + int((second / 600 + k) % 120);
                packed.append(char(raw & 0xff)).append(char(raw >> 8));
            }
            q.addBindValue(second);
            q.addBindValue(packed);
            if (!q.exec()) {
                std::fprintf(stderr, "signal_page_bench: %s\n",
                             qUtf8Printable(q.lastError().text()));
                return -1;
            }
            ++rows;
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("list"));
    QSqlDatabase::removeDatabase(QStringLiteral("long"));
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int hours_days = argc > 2 ? std::max(1, std::atoi(argv[2])) : 90;

    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    PtyHost host(sim);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "signal_page_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    const Settings settings =
        prepare_bench_home(home.path(), "[Radio]\nmodel=535\nComPort=./nrd.pty\n");
    // A station heard around the clock for the kept days, one row a second
    // of three readings: by hour of day reads every one of them.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const qint64 rows = make_long_history(home.path(), settings, hours_days, start);
    if (rows < 0) {
        return 1;
    }
    std::printf("signal page: a history of %lld rows of one station over %d days made in %.0f s\n",
                rows, hours_days, double(start.msecsTo(QDateTime::currentDateTimeUtc())) / 1000);

    SondrelApp app(ProgramFolder(home.path()), false);
    app.start();
    // The rows were written as an earlier version writes them: opening sums
    // them up by hour on a worker, the window's thread timed meanwhile.
    QElapsedTimer summing;
    summing.start();
    double summing_late_ms = 0;
    {
        const Lateness lateness;
        run_events_for(1000);
        while (app.signal_history().summing_up() && summing.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        summing_late_ms = lateness.longest_ms();
    }
    std::printf("signal page: the %lld rows summed up by hour on a worker in %.1f s after the "
                "start, the window's thread at most %.1f ms late meanwhile (goal: 50 ms)\n",
                rows, double(summing.elapsed()) / 1000, summing_late_ms);
    run_events_for(2000); // the opening sequence and the polling
    SignalPage* page = app.signal_page();
    if (!page) {
        std::fprintf(stderr, "signal_page_bench: no Signal page\n");
        return 1;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 3000; ++i) {
        const int band = i / 600; // a retune every two minutes
        page->add_report({now - SignalStrip::span_ms + i * 200, 60 + (i * 7) % 150,
                          6000.0 + band * 5, QStringLiteral("AM"), QStringLiteral("Station")});
    }

    const auto cpu_over = [seconds](Page page, SondrelApp& a) {
        a.window().show_page(page);
        run_events_for(1000);
        const double before = cpu_seconds();
        run_events_for(seconds * 1000);
        return cpu_seconds() - before;
    };
    const double stations = cpu_over(Page::Stations, app);
    const double signal = cpu_over(Page::Signal, app);
    const double points = double(page->strip().points().size());
    std::printf("signal page: %.0f points in the strip; CPU over %d s with the Stations page %.2f "
                "%%, with the Signal page %.2f %% of one core: the chart %+.2f %%, about %.1f ms "
                "a redraw\n",
                points, seconds, 100 * stations / seconds, 100 * signal / seconds,
                100 * (signal - stations) / seconds, 1000 * (signal - stations) / seconds);

    // By hour of day for the station heard around the clock: read on the
    // window's thread; then as the page reads it, on a worker, the window's
    // thread timed by a timer of 5 ms meanwhile.
    QElapsedTimer blocking;
    blocking.start();
    const auto direct = app.signal_history().by_hour(kLongStation);
    const double direct_ms = double(blocking.nsecsElapsed()) / 1e6;
    app.station_list().set_current_row(0);
    QElapsedTimer read;
    read.start();
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabs_signal"));
    tabs->setCurrentIndex(1);
    auto lateness = std::make_unique<Lateness>();
    while (page->hours_reading() && read.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double read_ms = double(read.nsecsElapsed()) / 1e6;
    const double longest_ms = lateness->longest_ms();
    lateness.reset();
    qint64 counted = 0;
    for (const auto& h : direct) {
        counted += h.count;
    }
    std::printf("signal page: by hour of day of %lld readings over %d days: %.0f ms on the "
                "window's thread; %.0f ms to the figures as the page reads them, off it, the "
                "window's thread at most %.1f ms late (goals: under 1000 ms, 50 ms)\n",
                counted, hours_days, direct_ms, read_ms, longest_ms);
    return 0;
}
