// scan_bench [STATIONS]: the listening scan's throughput. The whole program
// in this process (its window offscreen) against the simulated NRD-535 on a
// pseudo-terminal with a signal map; STATIONS (10 by default) all-day
// stations in the list. The time per station is set beside what a station
// cannot take less than: the settling and the dwell of the settings, and
// the pacing of the list's tune sequence.
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "nrdsim/pty_host.h"
#include "receiver/receiver_link.h"
#include "settings/settings.h"
#include "signal/listening_scan.h"
#include "stations/database_files.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int stations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    QString signal_map;
    for (int i = 0; i < stations; ++i) {
        signal_map += QStringLiteral("%1 %2\n").arg(5900 + i * 10).arg(60 + (i * 17) % 160);
    }
    QString error;
    if (!sim.load_signals(signal_map, &error)) {
        std::fprintf(stderr, "scan_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    PtyHost host(sim);
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "scan_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    const Settings settings =
        prepare_bench_home(home.path(), "[Radio]\nmodel=535\nComPort=./nrd.pty\n");
    const DatabaseFiles files = DatabaseFiles::from_settings(ProgramFolder(home.path()), settings);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(files.station);
        db.open();
        QSqlQuery q(db);
        for (int i = 0; i < stations; ++i) {
            q.prepare(
                QStringLiteral("INSERT INTO tbl_frequency (Frequenza, Stazione, Modo, BWidth, "
                               "AGC, Atten, B_time, E_time) VALUES (?, ?, 'AM', 'WIDE', "
                               "'SLOW', 'OFF', '00:00', '23:59')"));
            q.addBindValue(5900 + i * 10);
            q.addBindValue(QStringLiteral("Station %1").arg(i + 1));
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));

    SondrelApp app(ProgramFolder(home.path()), false);
    app.start();
    run_events_for(3000); // the window, the databases, the opening sequence and the polling

    ListeningScan& scan = app.scan();
    QElapsedTimer clock;
    clock.start();
    if (!scan.start({}, &error)) {
        std::fprintf(stderr, "scan_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    while (scan.running() && clock.elapsed() < 600000) {
        run_events_for(50);
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    int read = 0;
    for (const auto& r : scan.results()) {
        read += r.raw >= 0 ? 1 : 0;
    }
    // The list's tune sequence: mode, AGC, bandwidth, attenuator, frequency,
    // the mode again and the status request, each after the link's pacing.
    const double sequence = 7 * ReceiverLink::default_pacing_ms / 1000.0;
    const double floor = (settings.signal_settle_ms + settings.signal_dwell_ms) / 1000.0 + sequence;
    const double per_station = seconds / scan.done();
    std::printf("scan: %d stations in %.2f s, %.3f s a station, %d with a reading; settle + dwell "
                "+ tune sequence %.3f s: %.3f times (target under 1.1)\n",
                scan.done(), seconds, per_station, read, floor, per_station / floor);
    return 0;
}
