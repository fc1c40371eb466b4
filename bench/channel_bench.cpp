// channel_bench BIN_DIR: the memory-channel transfers of Sondrel (in this
// process, its real window offscreen) against nrdsim answering at 4800 baud
// on a pseudo-terminal. Each transfer is timed from the "Yes" of its
// question to its end, and set beside what it cannot do faster than:
// the NRD-535 dump beside the time its bytes need on the wire, the other
// transfers beside the sum of their specified waits and the link's pacing.
// CPU is this process's user and system time over the transfer.
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "channels/channel_transfer.h"
#include "receiver/receiver_link.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
constexpr int kBaud = 4800;
constexpr int kChannels = 199;

struct Result {
    double seconds = -1;
    double cpu = 0;
};

// Starts the transfer, answers its question with "Yes" and waits for its end.
Result timed(ChannelTransfer& transfer, void (ChannelTransfer::*action)()) {
    Result r;
    QElapsedTimer clock;
    double cpu_at_yes = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QLatin1String("Yes")) {
                poll.stop();
                clock.start();
                cpu_at_yes = cpu_seconds();
                b->click();
                return;
            }
        }
    });
    QEventLoop ended;
    QObject::connect(&transfer, &ChannelTransfer::running_changed, &ended, [&](bool running) {
        if (!running) {
            r.seconds = clock.nsecsElapsed() / 1e9;
            r.cpu = cpu_seconds() - cpu_at_yes;
            ended.quit();
        }
    });
    poll.start();
    (transfer.*action)();
    if (transfer.running()) {
        ended.exec();
    }
    return r;
}

struct Rig {
    explicit Rig(const QString& bin, const QString& model) {
        // Every channel holds a frequency: the longest dump and the most stores.
        QFile memory(home.filePath("memory.txt"));
        memory.open(QIODevice::WriteOnly);
        for (int n = 1; n <= kChannels; ++n) {
            // Number, attenuator, bandwidth, mode, frequency in Hz, AGC: 15 digits.
            memory.write(
                QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')).toLatin1() + "014" +
                QStringLiteral("%1").arg(5900000 + n * 5000, 8, 10, QLatin1Char('0')).toLatin1() +
                "1\n");
        }
        memory.close();
        const QString link = home.filePath("nrd.pty");
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(bin + "/nrdsim", {"--model", model, "--baud", QString::number(kBaud), "--link",
                                    link, "--channels", memory.fileName()});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(link) && waited.elapsed() < 5000) {
            run_events_for(10);
        }
        prepare_bench_home(home.path(), "[Radio]\nmodel=" + model.toLatin1() +
                                            "\nComPort=" + link.toUtf8() + "\n");
        app = std::make_unique<SondrelApp>(ProgramFolder(home.path()), false);
        app->start();
        run_events_for(3000); // the window, the databases and the opening sequence
    }
    ~Rig() {
        app.reset();
        sim.terminate();
        sim.waitForFinished(3000);
    }
    QTemporaryDir home;
    QProcess sim;
    std::unique_ptr<SondrelApp> app;
};

void report(const char* what, const Result& r, double reference, const char* reference_text,
            double target) {
    if (r.seconds < 0) {
        std::printf("channels %s: did not end\n", what);
        return;
    }
    // Faster than its waits or its bytes allow: the transfer did not do the
    // whole table (channels refused, or the receiver lost).
    if (r.seconds < reference / 2) {
        std::printf("channels %s: ended after %.2f s, before the %.2f s it needs: not all "
                    "channels went\n",
                    what, r.seconds, reference);
        return;
    }
    std::printf("channels %s: %.2f s from Yes to the end; %s %.2f s: %.3f times (target under "
                "%.1f); CPU %.2f s = %.2f %% of one core\n",
                what, r.seconds, reference_text, reference, r.seconds / reference, target, r.cpu,
                100 * r.cpu / r.seconds);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: channel_bench BIN_DIR\n");
        return 2;
    }
    const QString bin = QString::fromLocal8Bit(argv[1]);
    const double pacing = ReceiverLink::default_pacing_ms / 1000.0;
    const ChannelTransfer::Timings t;
    {
        Rig rig(bin, "535");
        ChannelTransfer& transfer = rig.app->channel_transfer();
        // "L001199" and CR out, 199 lines of "L" + 15 + CR LF back; ten bits a byte.
        const double wire = (8 + kChannels * 18) * 10.0 / kBaud;
        report("NRD-535 From RX", timed(transfer, &ChannelTransfer::start), wire,
               "the bytes need on the wire", 1.2);
        // "Z1" and its pause, then a paced "K" line and its pause per channel.
        const double waits =
            pacing + t.clear_ms / 1000.0 + kChannels * (pacing + t.store_535_ms / 1000.0);
        report("NRD-535 To RX", timed(transfer, &ChannelTransfer::write_all), waits,
               "waits and pacing", 1.1);
    }
    {
        Rig rig(bin, "525");
        ChannelTransfer& transfer = rig.app->channel_transfer();
        // Per channel a paced recall, the settling wait and the step; "C001" at the end.
        const double read =
            kChannels * (pacing + (t.read_settle_ms + t.read_step_ms) / 1000.0) + pacing;
        report("NRD-525 From RX", timed(transfer, &ChannelTransfer::start), read,
               "waits and pacing", 1.1);
        // The pause after taking control; per channel the recall, its pause,
        // six paced settings and the store's pause; "C001" at the end.
        const double write = t.clear_ms / 1000.0 +
                             kChannels * (7 * pacing + (t.recall_ms + t.store_525_ms) / 1000.0) +
                             pacing;
        report("NRD-525 To RX", timed(transfer, &ChannelTransfer::write_all), write,
               "waits and pacing", 1.1);
    }
    return 0;
}
