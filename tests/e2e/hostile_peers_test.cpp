// Peers that flood, stall or lie, against the whole program in this process:
// a cluster node, a rigctld client and a tracking feeder on loopback, the
// receiver on the simulator's pseudo-terminal, and the program's memory read
// from /proc while they do their worst.
#include "cluster/cluster_session.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_state.h"
#include "rigctl/rigctl_server.h"
#include "support/fake_node.h"
#include "tracking/tracking_session.h"
#include "window_bench.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>

namespace {

// Resident memory of this process, in megabytes.
double resident_mb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        }
    }
    return 0;
}

// Writes more of the same whenever the peer's socket has room, for that long.
void flood(QTcpSocket& socket, const QByteArray& chunk, int ms,
           const std::function<void()>& meanwhile = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.bytesToWrite() < 4 * chunk.size()) {
            socket.write(chunk);
        }
        run_events_for(5);
        if (meanwhile) {
            meanwhile();
        }
    }
}

// The program started with its rigctld server, the receiver's frequency known.
bool start_with_rigctld(Bench& b, quint16 port) {
    b.app = std::make_unique<SondrelApp>(ProgramFolder(b.dir.path()), false);
    b.app->enable_rigctld(port);
    b.app->start();
    return wait_until([&] { return b.app->started(); }) &&
           wait_until([&] { return b.app->state().now().frequency_hz.has_value(); }, 8000);
}

constexpr double kMaxGrowthMb = 40;

// AddressSanitizer keeps freed memory in quarantine: resident memory says
// nothing of what the program holds then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#else
constexpr bool kMemoryMeasured = true;
#endif

// A node that asks for the terminal type without end and never reads: the
// program answers once, its memory stays put, and the pane goes on.
TEST(HostilePeers, ANodeThatAsksWithoutEndAndNeverReads) {
    FakeNode node;
    Bench b(SimulatedReceiver::Model::Nrd535,
            "model=535\n[spotter]\nlogin=EA5XX\npassword=pw\nserver=127.0.0.1\nport=" +
                QByteArray::number(node.port()));
    ASSERT_NE(b.start_on_the_station_list(), nullptr);
    MainWindow& w = b.app->window();
    w.show_page(Page::Spotter);
    QTest::mouseClick(w.findChild<QPushButton*>("btnConnect"), Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return node.peer != nullptr; }, 3000));
    QObject::disconnect(node.peer, &QTcpSocket::readyRead, nullptr, nullptr);
    node.peer->setReadBufferSize(1);
    const char ask[] = {char(255), char(250), 24, 1, char(255), char(240)};
    const QByteArray chunk = QByteArray(ask, 6).repeated(10000);
    run_events_for(200);
    const double before = resident_mb();
    flood(*node.peer, chunk, 4000);
    const double growth = resident_mb() - before;
    EXPECT_TRUE(!kMemoryMeasured || growth < kMaxGrowthMb) << "grew " << growth << " MB";
    EXPECT_TRUE(b.app->cluster().client().is_connected()) << "one answer owed: nothing piles up";
    node.say("Hello after the storm\r\n");
    auto* pane = w.findChild<QTextEdit*>("RichEdit1");
    EXPECT_TRUE(wait_until([&] { return pane->toPlainText().contains("after the storm"); }));
    b.close_and_wait();
}

// A rigctld client that sends and never reads: held back, the memory stays
// put, another client is answered meanwhile.
TEST(HostilePeers, ARigctldClientThatNeverReads) {
    const quint16 port = free_port();
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    ASSERT_TRUE(start_with_rigctld(b, port));
    QTcpSocket flooder;
    flooder.setReadBufferSize(1);
    flooder.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(flooder.waitForConnected(3000));
    run_events_for(200);
    const double before = resident_mb();
    flood(flooder, QByteArray("\\dump_state\n").repeated(4000), 5000);
    const double growth = resident_mb() - before;
    EXPECT_TRUE(!kMemoryMeasured || growth < kMaxGrowthMb) << "grew " << growth << " MB";
    EXPECT_LE(b.app->rigctl().unsent_bytes(), RigctlServer::max_unsent + 4096);

    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(other.waitForConnected(3000));
    other.write("f\n");
    QByteArray answer;
    EXPECT_TRUE(wait_until([&] {
        answer += other.readAll();
        return answer.endsWith("\n");
    })) << answer.data();
    EXPECT_EQ(answer, QByteArray::number(b.app->state().now().frequency_hz.value_or(-1)) + "\n");
    b.close_and_wait();
}

// A feeder that floods: at most one tune of tracking waits for the
// receiver, rigctld is answered meanwhile, the panel and rigctld follow the
// last downlink, and after Track OFF nothing of tracking is left to send.
TEST(HostilePeers, ATrackingFloodKeepsOneTuneWaiting) {
    const quint16 tracking_port = free_port();
    const quint16 rigctld_port = free_port();
    Bench b(SimulatedReceiver::Model::Nrd535,
            "model=535\n[tracking]\nport=" + QByteArray::number(tracking_port));
    ASSERT_TRUE(start_with_rigctld(b, rigctld_port));
    MainWindow& w = b.app->window();
    w.findChild<QTabWidget*>()->setCurrentIndex(6);
    QTest::mouseClick(w.findChild<QPushButton*>("btn_Track_connect"), Qt::LeftButton);
    QTcpSocket feeder;
    feeder.connectToHost(QHostAddress::LocalHost, tracking_port);
    ASSERT_TRUE(feeder.waitForConnected(3000));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, rigctld_port);
    ASSERT_TRUE(client.waitForConnected(3000));

    QByteArray chunk;
    for (int i = 0; i < 2000; ++i) {
        chunk += "SN\"F\" DN" + QByteArray::number(7000000 + i * 10) + " DMUSB\n";
    }
    int longest = 0;
    QByteArray answers;
    run_events_for(200);
    const double before = resident_mb();
    flood(feeder, chunk, 3000, [&] {
        longest = std::max(longest, int(b.app->link().queued_commands().size()));
        answers += client.readAll();
        if (client.bytesToWrite() == 0 && answers.count('\n') < 20) {
            client.write("f\n");
        }
    });
    const double growth = resident_mb() - before;
    EXPECT_TRUE(!kMemoryMeasured || growth < kMaxGrowthMb) << "grew " << growth << " MB";
    EXPECT_LE(longest, 5) << "one tune of three commands, and the panel's own";
    EXPECT_GE(answers.count('\n'), 5) << "rigctld answered during the flood";

    // The last update of the flood is where the panel and rigctld are.
    feeder.write("SN\"F\" DN9655000 DMAM\n");
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "9655.000"; }, 5000))
        << b.label("lbl_vfo_A").toStdString();
    answers.clear();
    client.readAll();
    client.write("f\n");
    ASSERT_TRUE(wait_until([&] {
        answers += client.readAll();
        return answers.endsWith("\n");
    }));
    EXPECT_EQ(answers, "9655000\n");

    feeder.write(chunk);
    run_events_for(300);
    QTest::mouseClick(w.findChild<QPushButton*>("btn_track_disconect"), Qt::LeftButton);
    EXPECT_FALSE(b.app->tracking().tune_queued());
    const QStringList left = b.app->link().queued_commands();
    EXPECT_TRUE(left.filter(QRegularExpression("^[FD]")).isEmpty()) << left.join(' ').toStdString();
    b.take_received();
    run_events_for(1000);
    EXPECT_TRUE(b.take_received().filter(QRegularExpression("^F")).isEmpty())
        << "nothing of tracking after Track OFF";
    b.close_and_wait();
}

// Four programs connect and say nothing: a fifth gets the place of the one
// silent longest once it has been silent for the server's idle time.
TEST(HostilePeers, FourIdleRigctldClientsDoNotLockTheFifthOut) {
    const quint16 port = free_port();
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    ASSERT_TRUE(start_with_rigctld(b, port));
    b.app->rigctl().set_idle_ms(1000);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < RigctlServer::max_clients; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(idle.back()->waitForConnected(3000));
    }
    ASSERT_TRUE(wait_until([&] { return b.app->rigctl().client_count() == 4; }));
    QTcpSocket fifth;
    fifth.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(fifth.waitForConnected(3000));
    fifth.write("\\get_powerstat\n");
    QByteArray answer;
    EXPECT_TRUE(wait_until(
        [&] {
            answer += fifth.readAll();
            return answer.endsWith("\n");
        },
        5000));
    EXPECT_EQ(answer, "1\n");
    EXPECT_EQ(b.app->rigctl().client_count(), 4);
    b.close_and_wait();
}

} // namespace
