// signal_bench: the signal history's cost. An hour of S-meter polling (five
// reports a second, 18,000 in all) is written through SignalHistory as the
// program writes it, one transaction a second, its time stamps from a clock
// that steps a fifth of a second a report. Reported: the CPU those writes
// take, as a share of one core over the hour they stand for, and the size of
// signal.db, extrapolated to the 90 days the history keeps by default.
#include "bench_support.h"
#include "common/clock.h"
#include "signal/signal_history.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
class SteppingClock final : public Clock {
public:
    QDateTime now_local() const override { return t.toLocalTime(); }
    QDateTime now_utc() const override { return t; }
    QDateTime t{QDate(2026, 12, 13), QTime(0, 0), Qt::UTC};
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    QTemporaryDir dir;
    SteppingClock clock;
    const QString path = dir.filePath("signal.db");
    SignalHistory history(path, clock, 90);
    QString error;
    if (!history.open(&error)) {
        std::fprintf(stderr, "signal_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    constexpr int per_second = 5;
    constexpr int seconds = 3600;
    const double cpu_before = cpu_seconds();
    for (int s = 0; s < seconds; ++s) {
        for (int i = 0; i < per_second; ++i) {
            history.add(60 + (s * 7 + i) % 160, 9410.0 + (s / 600) * 5, QStringLiteral("AM"),
                        QStringLiteral("BBC World Service"));
            clock.t = clock.t.addMSecs(1000 / per_second);
        }
        history.flush();
    }
    const double cpu = cpu_seconds() - cpu_before;
    const qint64 bytes = QFileInfo(path).size();
    std::printf("signal history: %d reports of an hour written in %d transactions: %.3f s CPU = "
                "%.4f %% of one core over the hour (target: under 0.5 %%)\n",
                history.count(), seconds, cpu, 100.0 * cpu / seconds);
    std::printf("signal history: signal.db %.2f MB after an hour; 90 days of continuous polling "
                "about %.0f MB\n",
                bytes / 1e6, bytes * 24.0 * 90 / 1e6);

    // The Signal page's history by hour of day reads every kept reading of
    // the station: the time for this hour's, the median of five.
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto hours = history.by_hour(QStringLiteral("BBC World Service"));
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (hours[0].count != per_second * seconds) {
            std::fprintf(stderr, "signal_bench: by hour counted %d readings\n", hours[0].count);
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("signal history: by hour of day over an hour of readings %.1f ms; a station heard "
                "two hours a day for 90 days about %.2f s\n",
                ms[2], ms[2] * 2 * 90 / 1000);
    return 0;
}
