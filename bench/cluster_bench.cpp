// cluster_bench [SPOTS]: the Spotter page, visible, fed SPOTS spot lines
// (default 10,000) by a node on loopback as fast as the socket takes them:
// spots stored and shown per second, and the resident memory once the 100
// kept are full and at the end.
#include "app/main_window.h"
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "cluster/cluster_session.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Pads the callsign "S" plus the number to eight columns, so spot 42 carries "S42" and five
// spaces; the last-spot check pads its call the same way.
QByteArray spot_line(int n) {
    const QByteArray dx = "S" + QByteArray::number(n);
    return "DX de EA5XX:     14025.0  " + dx.leftJustified(8, ' ') +
           "     CW strong signal              1234Z IN80\r\n";
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    // Counts below 200 are raised to 200; the resident memory "with the 100 kept full" is only
    // sampled when a block starts at 1000, so fewer than 1001 spots leave it at -1.
    const int spots = argc > 1 ? std::max(200, atoi(argv[1])) : 10000;
    QTcpServer node;
    // No port given, so the system picks a free one; the ini written below tells the program that
    // port.
    node.listen(QHostAddress::LocalHost);
    QTcpSocket* peer = nullptr;
    // Only the latest incoming connection is kept as the peer.
    QObject::connect(&node, &QTcpServer::newConnection,
                     [&] { peer = node.nextPendingConnection(); });

    QTemporaryDir home;
    prepare_bench_home(home.path(),
                       "[Radio]\nmodel=535\nComPort=/nonexistent/port\n[spotter]\nlogin=EA5XX\n"
                       "password=\nserver=127.0.0.1\nport=" +
                           QByteArray::number(node.serverPort()) + "\n");
    SondrelApp app(ProgramFolder(home.path()), false);
    app.start();
    run_events_for(1500);
    app.window().show_page(Page::Spotter);
    // Null when the page has no such table; the check after the wait for the connection turns that
    // into a failure.
    auto* grid = app.window().findChild<QTableView*>(QStringLiteral("DBGrid5"));
    app.cluster().connect_to_node();
    QElapsedTimer waited;
    waited.start();
    while (!peer && waited.elapsed() < 5000) {
        run_events_for(10);
    }
    if (!peer || !grid) {
        std::printf("cluster: the node was not reached\n");
        return 1;
    }
    // A short pause after the connection, before the clock starts.
    run_events_for(300);

    const QString last = QStringLiteral("S%1").arg(spots - 1).leftJustified(8, u' ');
    const auto shown = [&](const QString& dx) {
        const QAbstractItemModel* m = grid->model();
        // True once the bottom row's second column holds that call, which is what ends the wait
        // after sending.
        return m->rowCount() > 0 && m->index(m->rowCount() - 1, 1).data().toString() == dx;
    };
    QElapsedTimer clock;
    clock.start();
    long rss_full = -1;
    // Blocks of at most 100 lines: 250 spots go out as 100, 100 and 50.
    for (int n = 0; n < spots; n += 100) {
        QByteArray block;
        for (int i = n; i < std::min(spots, n + 100); ++i) {
            block += spot_line(i);
        }
        // As fast as the client takes them, so that the node's own buffer
        // (in this process too) stays small.
        while (peer->bytesToWrite() > 64 * 1024) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        peer->write(block);
        if (n == 1000) {
            rss_full = resident_kib();
        }
        // One pass of events between blocks, so the client can read and store what was written.
        QCoreApplication::processEvents();
    }
    // The clock runs until the last spot is on screen, or two minutes at most.
    while (!shown(last) && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const long rss_end = resident_kib();
    if (!shown(last)) {
        std::printf("cluster: the last spot was not shown after %.1f s\n", seconds);
        return 1;
    }
    std::printf("cluster spots: %d stored and shown in %.2f s = %.0f per second (target at least "
                "2000); grid rows %d\n",
                spots, seconds, spots / seconds, grid->model()->rowCount());
    std::printf("cluster memory: resident %ld KiB with the 100 kept full, %ld KiB at the end "
                "(target: flat)\n",
                rss_full, rss_end);
    return 0;
}
