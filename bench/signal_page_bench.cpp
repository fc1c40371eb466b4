// signal_page_bench [SECONDS]: what the Signal page's strip chart costs on
// the screen. The whole program in this process (its window offscreen)
// against the simulated NRD-535; the strip is first filled as ten minutes of
// listening fill it (3,000 reports, a retune every two minutes), then the
// program's CPU is taken over SECONDS (20 by default) with the " Stations"
// page in front and as long with the Signal page in front, redrawing its
// chart once a second.
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "nrdsim/pty_host.h"
#include "signal/ui/signal_page.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    PtyHost host(sim);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "signal_page_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    prepare_bench_home(home.path(), "[Radio]\nmodel=535\nComPort=./nrd.pty\n");

    SondrelApp app(ProgramFolder(home.path()), false);
    app.start();
    run_events_for(3000); // the window, the databases, the opening sequence and the polling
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
    return 0;
}
