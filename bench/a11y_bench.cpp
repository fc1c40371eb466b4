// a11y_bench [TUNES]: how soon a screen reader hears a new frequency. The
// whole program in this process, the simulated NRD-535 on a pseudo-terminal;
// run where the accessibility bridge is on (scripts/a11y-session, with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and the X11 platform). For each tune
// the receiver's frequency changes and the program asks for its status: the
// time from the receiver's answer leaving it to the frequency display's
// name-change event carrying the new frequency (what the bridge passes to
// the screen reader) is taken, median and longest.
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "nrdsim/pty_host.h"
#include "receiver/radio_commands.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QAccessible::UpdateHandler g_bridge = nullptr;
QElapsedTimer g_clock;
QString g_expected;
qint64 g_heard_ns = -1;

void watch(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged && g_heard_ns < 0 && event->object() &&
        event->object()->objectName() == QLatin1String("lbl_vfo_A")) {
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface && iface->text(QAccessible::Name) == g_expected) {
            g_heard_ns = g_clock.nsecsElapsed();
        }
    }
    if (g_bridge) {
        g_bridge(event); // the screen reader is still told
    }
}
} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    const int tunes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    sim.set_frequency_hz(7205000);
    PtyHost host(sim);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "a11y_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    qint64 answered_ns = -1;
    QObject::connect(&host, &PtyHost::command_received, [&](const QString& line) {
        if (line == QLatin1String("I")) {
            answered_ns = g_clock.nsecsElapsed(); // the answer leaves right after
        }
    });
    prepare_bench_home(home.path(), "[Radio]\nmodel=535\nComPort=./nrd.pty\n");
    SondrelApp app(ProgramFolder(home.path()), false);
    app.start();
    run_events_for(3000);
    if (!QAccessible::isActive()) {
        std::printf("a11y: the accessibility bridge is off here; run under scripts/a11y-session "
                    "with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb\n");
        return 0;
    }
    g_clock.start();
    g_bridge = QAccessible::installUpdateHandler(watch);
    std::vector<double> heard_ms;
    int missed = 0;
    for (int i = 0; i < tunes; ++i) {
        const qint64 hz = 9400000 + i * 5000;
        sim.set_frequency_hz(hz);
        g_expected = QStringLiteral("%1.000 kHz").arg(hz / 1000);
        g_heard_ns = -1;
        answered_ns = -1;
        app.commands().request_status();
        QElapsedTimer waited;
        waited.start();
        while (g_heard_ns < 0 && waited.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (g_heard_ns < 0 || answered_ns < 0) {
            ++missed;
            continue;
        }
        heard_ms.push_back((g_heard_ns - answered_ns) / 1e6);
        run_events_for(50 + (i * 37) % 150); // out of step with the S-meter's polling
    }
    QAccessible::installUpdateHandler(g_bridge);
    std::sort(heard_ms.begin(), heard_ms.end());
    if (heard_ms.empty()) {
        std::printf("a11y: no frequency change was heard (%d missed)\n", missed);
        return 1;
    }
    std::printf("a11y: receiver's answer to the display's name-change event: median %.1f ms, "
                "longest %.1f ms over %zu tunes, %d missed (target under 100 ms)\n",
                heard_ms[heard_ms.size() / 2], heard_ms.back(), heard_ms.size(), missed);
    return 0;
}
