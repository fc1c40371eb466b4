// timer_bench [EVENTS] [IDLE_SECONDS]: the timer scheduler with its real
// watcher periods, on a clock the bench moves, against nrdsim on a
// pseudo-terminal read through the program's own serial channel. For each
// event the clock is put on its start minute and the time until nrdsim gets
// the first command is taken (the start watcher looks every 2 s, so this is
// the lateness of a start); the median over a scripted day is reported,
// then the CPU of the scheduler waiting.
#include "bench_support.h"
#include "common/clock.h"
#include "common/stream_prompt.h"
#include "nrdsim/pty_host.h"
#include "panel/qt_serial_channel.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/band_table.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"
#include "stations/database_files.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "timer/timer_scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
class BenchClock final : public Clock {
public:
    QDateTime now_local() const override { return local; }
    QDateTime now_utc() const override { return local.toUTC(); }
    QDateTime local{QDate(2026, 12, 13), QTime(0, 30)};
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::clamp(atoi(argv[1]), 1, 40) : 15;
    const int idle_seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    QTemporaryDir dir;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    PtyHost host(sim);
    QString error;
    if (!host.open(dir.filePath("nrd.pty"), &error)) {
        std::printf("timer: no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer clock_real;
    qint64 first_command_ms = -1;
    QObject::connect(&host, &PtyHost::command_received, [&](const QString& line) {
        if (line != QLatin1String("M") && first_command_ms < 0) {
            first_command_ms = clock_real.elapsed();
        }
    });
    BenchClock clock;
    QTextStream err(stderr);
    StreamPrompt prompt(err, QStringLiteral("timer_bench"));
    ReceiverStateStore state;
    ReceiverOptions options;
    options.model = QStringLiteral("535");
    BandTable bands;
    QtSerialChannel channel;
    channel.open({dir.filePath("nrd.pty"), 4800}, &error);
    TrafficLog log(clock, false);
    ReceiverDisplay display;
    ReceiverLink link(channel, log);
    SmeterPoller smeter(link, options);
    AnswerDispatcher dispatcher(state, display, log, options, bands);
    QObject::connect(&link, &ReceiverLink::line_received, &dispatcher,
                     &AnswerDispatcher::dispatch_answer);
    RadioCommands commands(state, options, link, display, smeter, prompt);
    Receiver receiver(state, options, link, display, commands, smeter, prompt);
    const DatabaseFiles files{dir.filePath("sondrel.db"), dir.filePath("logbook.db")};
    init_missing_databases(files, &error);
    StationDatabase database(files, QStringLiteral("bench-"));
    database.open_databases_at_start();
    StationLists lists(database);
    lists.collega_dbgrid();
    TimerScheduler scheduler(receiver, log, lists, clock, {});
    // One event an hour from 01:00, ten minutes each: in local time every
    // day, then in UTC on the day's weekday only (as "Record this broadcast"
    // makes them).
    const QDate day(2026, 12, 13);
    for (const bool utc : {false, true}) {
        QSqlQuery clear(database.station());
        clear.exec(QStringLiteral("DELETE FROM tbl_timer"));
        for (int e = 0; e < events; ++e) {
            QSqlQuery q(database.station());
            q.prepare(QStringLiteral(
                "INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, decoder, modo, "
                "bwidth, atten, agc, relais, radio, utc, days) VALUES (?, ?, '9420.000', "
                "'Station', "
                "'', '', 'AM', 'WIDE', 'OFF', 'SLOW', 'OFF', 'NONE', ?, ?)"));
            q.addBindValue(QStringLiteral("%1:00").arg(e + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("%1:10").arg(e + 1, 2, 10, QLatin1Char('0')));
            q.addBindValue(utc ? 1 : 0);
            q.addBindValue(utc ? QString::number(day.dayOfWeek()) : QStringLiteral(""));
            q.exec();
        }
        // The clock at that hour and minute of the day, local or UTC.
        const auto set_clock = [&](int hour, int minute) {
            clock.local = utc ? QDateTime(day, QTime(hour, minute), Qt::UTC).toLocalTime()
                              : QDateTime(day, QTime(hour, minute));
        };
        set_clock(0, 30);
        scheduler.run();
        run_events_for(2500);

        std::vector<double> late;
        for (int e = 0; e < events; ++e) {
            // The minute begins anywhere between two looks of the watcher.
            run_events_for(int(QRandomGenerator::global()->bounded(2000)));
            first_command_ms = -1;
            set_clock(e + 1, 0);
            clock_real.start();
            QElapsedTimer waited;
            waited.start();
            while (first_command_ms < 0 && waited.elapsed() < 6000) {
                run_events_for(5);
            }
            if (first_command_ms >= 0) {
                late.push_back(double(first_command_ms));
            }
            run_events_for(1000);
            set_clock(e + 1, 10);
            waited.start();
            while (scheduler.state() != TimerScheduler::State::Waiting && waited.elapsed() < 8000) {
                run_events_for(20);
            }
            run_events_for(300);
        }
        scheduler.stop();
        std::sort(late.begin(), late.end());
        if (late.empty()) {
            std::printf("timer: no %s event started\n", utc ? "UTC" : "local");
            return 1;
        }
        std::printf("timer start lateness of %s: median %.0f ms, fastest %.0f ms, slowest "
                    "%.0f ms over %zu events (target: median under the 2200 ms watcher period)\n",
                    utc ? "UTC events on their day" : "local everyday events",
                    late[late.size() / 2], late.front(), late.back(), late.size());
    }
    scheduler.run();

    clock.local.setTime(QTime(0, 30));
    run_events_for(1000);
    const double cpu = cpu_seconds();
    run_events_for(idle_seconds * 1000);
    const double used = cpu_seconds() - cpu;
    std::printf("timer waiting: %.2f s CPU over %d s = %.2f %% of one core (target under 1 %%)\n",
                used, idle_seconds, 100 * used / idle_seconds);
    return 0;
}
