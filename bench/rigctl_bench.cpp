// rigctl_bench [ROUND_TRIPS]: the rigctld server of Sondrel (the whole
// program in this process, its window offscreen, the simulated NRD-535 on a
// pseudo-terminal) against a client in a thread of its own, over one
// connection:
// - the round trip of "f" (median and 99th percentile of ROUND_TRIPS,
//   1,000 by default), which the server answers from the status it holds;
// - the time from an "F" written to the socket to the frequency command
//   arriving at the simulated receiver, beside the link's 50 ms pacing.
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "nrdsim/pty_host.h"
#include "receiver/receiver_link.h"

#include <QApplication>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

double ms_between(Steady::time_point a, Steady::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A blocking client, as the programs that speak the protocol are.
struct Client {
    int fd = -1;
    std::string pending;

    bool connect_to(quint16 port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    bool send_line(const std::string& line) {
        return ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    }
    // One answer line, without its newline; empty when the connection ends.
    std::string read_line() {
        for (;;) {
            if (const size_t end = pending.find('\n'); end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                return {};
            }
            pending.append(buf, size_t(n));
        }
    }
    ~Client() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int trips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    constexpr int kTunes = 50;

    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    PtyHost host(sim);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "rigctl_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::atomic<qint64> arrived_ns{0};
    std::atomic<int> arrived_count{0};
    QObject::connect(&host, &PtyHost::command_received, [&](const QString& line) {
        if (line.startsWith(u'F')) {
            arrived_ns = Steady::now().time_since_epoch().count();
            ++arrived_count;
        }
    });
    const quint16 port = free_port();
    prepare_bench_home(home.path(), "[Radio]\nmodel=535\nComPort=./nrd.pty\n");
    SondrelApp app(ProgramFolder(home.path()), false);
    app.enable_rigctld(port);
    app.start();
    run_events_for(3000); // the window, the databases and the opening sequence

    std::vector<double> round_trips;
    std::vector<double> to_receiver;
    std::atomic<bool> done{false};
    bool failed = false;
    std::thread client_thread([&] {
        Client c;
        if (!c.connect_to(port)) {
            failed = true;
            done = true;
            return;
        }
        for (int i = 0; i < trips; ++i) {
            const Steady::time_point t0 = Steady::now();
            c.send_line("f\n");
            if (c.read_line().empty()) {
                failed = true;
                break;
            }
            round_trips.push_back(ms_between(t0, Steady::now()));
        }
        for (int i = 0; i < kTunes && !failed; ++i) {
            const int before = arrived_count;
            const Steady::time_point t0 = Steady::now();
            c.send_line("F " + std::to_string(7000000 + i * 5000) + "\n");
            if (c.read_line() != "RPRT 0") {
                failed = true;
                break;
            }
            while (arrived_count == before) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            to_receiver.push_back(
                ms_between(t0, Steady::time_point(Steady::duration(arrived_ns.load()))));
            // Apart by a time out of step with the S-meter's 200 ms, so that
            // the tunes meet its queries at every phase.
            std::this_thread::sleep_for(std::chrono::milliseconds(100 + (i * 37) % 200));
        }
        done = true;
    });
    // The event loop sleeps between events, as the program's own does.
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (done) {
            loop.quit();
        }
    });
    watch.start(50);
    loop.exec();
    client_thread.join();
    if (failed) {
        std::printf("rigctl: the client was not served\n");
        return 1;
    }
    std::printf("rigctl f round trip over one connection: median %.3f ms, 99th percentile %.3f ms, "
                "%zu trips (target: median under 2 ms)\n",
                percentile(round_trips, 0.5), percentile(round_trips, 0.99), round_trips.size());
    std::printf("rigctl F to the receiver: median %.1f ms, longest %.1f ms over %zu tunes; the "
                "link paces each command %d ms, and the S-meter query every %d ms may go first\n",
                percentile(to_receiver, 0.5), percentile(to_receiver, 1.0), to_receiver.size(),
                ReceiverLink::default_pacing_ms, 200);
    std::fflush(stdout);
    return 0;
}
