// peer_flood_bench [FLOOD_SECONDS]: the whole program in this process (its
// window offscreen, the simulated NRD-535 on a pseudo-terminal) against
// peers that do their worst over loopback, each from a thread of its own
// with blocking sockets, as a hostile program would:
// - a DX-cluster node that asks for the terminal type without end and never
//   reads, for FLOOD_SECONDS (30 by default): resident memory above idle;
// - a rigctld client that sends "\dump_state" without end and never reads:
//   the same;
// - a tracking feeder writing updates as fast as it can for 20 s with Track
//   ON: memory, and the receiver commands still queued 5 s after it ends;
// - four rigctld clients that connect and say nothing: how long a fifth
//   waits for its first answer.
#include "app/sondrel_app.h"
#include "bench_home.h"
#include "bench_support.h"
#include "cluster/cluster_session.h"
#include "nrdsim/pty_host.h"
#include "receiver/receiver_link.h"
#include "rigctl/rigctl_server.h"
#include "tracking/tracking_session.h"

#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Steady = std::chrono::steady_clock;

int loopback_socket(quint16 port, bool listen_on_it) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{1, 0}; // a blocked write looks at the clock again each second
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (listen_on_it) {
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes the chunk again and again for that long; never reads. Returns
// the bytes that went out.
qint64 flood(int fd, const std::string& chunk, double seconds) {
    const Steady::time_point end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                       std::chrono::duration<double>(seconds));
    qint64 sent = 0;
    while (Steady::now() < end) {
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            break; // dropped
        }
        sent += std::max<ssize_t>(n, 0);
    }
    return sent;
}

// Runs the event loop until the peer's thread is done; returns the highest
// resident memory seen meanwhile (KiB), each looked at every 100 ms.
long serve_until(std::atomic<bool>& done, const std::function<void()>& each = {}) {
    long highest = 0;
    while (!done) {
        run_events_for(100);
        highest = std::max(highest, resident_kib());
        if (each) {
            each();
        }
    }
    return highest;
}

double mb(long kib) {
    return double(kib) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 30;
    constexpr double kTrackingSeconds = 20;

    QTemporaryDir home;
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    PtyHost host(sim);
    QString error;
    if (!host.open(home.filePath("nrd.pty"), &error)) {
        std::fprintf(stderr, "peer_flood_bench: %s\n", qUtf8Printable(error));
        return 1;
    }
    const quint16 node_port = free_port();
    const quint16 rigctld_port = free_port();
    const quint16 tracking_port = free_port();
    const int node = loopback_socket(node_port, true);
    if (node < 0) {
        std::fprintf(stderr, "peer_flood_bench: no port for the node\n");
        return 1;
    }
    prepare_bench_home(home.path(),
                       "[Radio]\nmodel=535\nComPort=./nrd.pty\n[spotter]\nlogin=BENCH\n"
                       "password=pw\nserver=127.0.0.1\nport=" +
                           QByteArray::number(node_port) +
                           "\n[tracking]\nport=" + QByteArray::number(tracking_port) + "\n");
    SondrelApp app(ProgramFolder(home.path()), false);
    app.enable_rigctld(rigctld_port);
    app.start();
    run_events_for(3000); // the window, the databases and the opening sequence
    const long idle = resident_kib();
    std::printf("peer flood: idle %.1f MB resident\n", mb(idle));

    // The node.
    {
        std::atomic<bool> done{false};
        qint64 sent = 0;
        std::thread peer([&] {
            const int fd = ::accept(node, nullptr, nullptr);
            const char ask[] = {char(255), char(250), 24, 1, char(255), char(240)};
            std::string chunk;
            for (int i = 0; i < 10000; ++i) {
                chunk.append(ask, sizeof ask);
            }
            sent = flood(fd, chunk, seconds);
            ::close(fd);
            done = true;
        });
        app.cluster().connect_to_node();
        const long highest = serve_until(done);
        peer.join();
        std::printf("peer flood: a node asking for the terminal type for %.0f s, never reading "
                    "(%.0f MB sent): %.1f MB above idle at the end, %.1f MB at the most "
                    "(target: under 100 MB)\n",
                    seconds, double(sent) / 1e6, mb(resident_kib() - idle), mb(highest - idle));
        app.cluster().disconnect_from_node();
        run_events_for(1000);
    }

    // The rigctld client that never reads.
    {
        std::atomic<bool> done{false};
        qint64 sent = 0;
        std::thread peer([&] {
            const int fd = loopback_socket(rigctld_port, false);
            const int tiny = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny);
            std::string chunk;
            for (int i = 0; i < 4000; ++i) {
                chunk += "\\dump_state\n";
            }
            sent = fd >= 0 ? flood(fd, chunk, seconds) : 0;
            ::close(fd);
            done = true;
        });
        const long highest = serve_until(done);
        peer.join();
        std::printf("peer flood: a rigctld client sending \\dump_state for %.0f s, never reading "
                    "(%.1f MB sent): %.1f MB above idle at the end, %.1f MB at the most (target: "
                    "under 100 MB)\n",
                    seconds, double(sent) / 1e6, mb(resident_kib() - idle), mb(highest - idle));
        run_events_for(1000);
    }

    // The tracking feeder.
    {
        app.tracking().track_on();
        std::atomic<bool> done{false};
        qint64 sent = 0;
        std::thread peer([&] {
            const int fd = loopback_socket(tracking_port, false);
            std::string chunk;
            for (int i = 0; i < 2000; ++i) {
                chunk +=
                    "SN\"FLOOD\" AZ10.0 EL5.0 DN" + std::to_string(7000000 + i * 10) + " DMUSB\n";
            }
            sent = fd >= 0 ? flood(fd, chunk, kTrackingSeconds) : 0;
            ::close(fd);
            done = true;
        });
        int longest_queue = 0;
        const long highest = serve_until(done, [&] {
            longest_queue = std::max(longest_queue, int(app.link().queued_commands().size()));
        });
        peer.join();
        const double lines = double(sent) / 45;
        run_events_for(5000);
        const QStringList left = app.link().queued_commands();
        std::printf("peer flood: a tracking feeder for %.0f s (about %.0f updates a second): "
                    "%.1f MB above idle at the most, at most %d receiver commands queued during "
                    "it, %lld queued 5 s after it ended (%s) (target: at most one tune)\n",
                    kTrackingSeconds, lines / kTrackingSeconds, mb(highest - idle), longest_queue,
                    qlonglong(left.size()), qPrintable(left.join(u' ')));
        app.tracking().track_off();
    }

    // Four idle rigctld clients and a fifth.
    {
        std::atomic<bool> done{false};
        double waited = -1;
        std::thread peers([&] {
            int idle_fds[RigctlServer::max_clients];
            for (int& fd : idle_fds) {
                fd = loopback_socket(rigctld_port, false);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const Steady::time_point t0 = Steady::now();
            const int fifth = loopback_socket(rigctld_port, false);
            timeval patience{90, 0};
            ::setsockopt(fifth, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            const std::string ask = "\\get_powerstat\n";
            ::send(fifth, ask.data(), ask.size(), MSG_NOSIGNAL);
            char answer[16];
            if (::recv(fifth, answer, sizeof answer, 0) > 0) {
                waited = std::chrono::duration<double>(Steady::now() - t0).count();
            }
            ::close(fifth);
            for (int fd : idle_fds) {
                ::close(fd);
            }
            done = true;
        });
        serve_until(done);
        peers.join();
        std::printf("peer flood: a fifth rigctld client beside four idle ones got its first "
                    "answer after %.1f s (the idle time is %d s; target: within a minute)\n",
                    waited, RigctlServer::idle_ms / 1000);
    }
    std::fflush(stdout);
    ::close(node);
    return 0;
}
