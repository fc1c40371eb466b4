#include "nrdsim/simulated_receiver.h"
#include "rigctl/rigctl_server.h"
#include "support/receiver_rig.h"
#include "support/wait.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The server on the receiver side as the program wires it, with the
// simulated receiver answering every command written.
struct ServerRig : ReceiverRig {
    explicit ServerRig(const QString& model = "535")
        : ReceiverRig(model),
          sim(model == "535" ? SimulatedReceiver::Model::Nrd535 : SimulatedReceiver::Model::Nrd525),
          server(receiver, log) {
        channel.on_write = [this](const QByteArray& bytes) {
            const QString command = QString::fromLatin1(bytes).trimmed();
            received.append(command);
            const QStringList answers = sim.handle(command);
            QTimer::singleShot(0, &link, [this, answers] {
                for (const QString& a : answers) {
                    receive(a);
                }
            });
        };
        QString error;
        listening = server.listen(0, &error);
        EXPECT_TRUE(listening) << error.toStdString();
        // The receiver's first state, as the opening sequence asks for it.
        sim.set_frequency_hz(14100000);
        sim.handle("D4");
        sim.handle("B0");
        if (options.is_535()) {
            link.manda_comandi_radio("I");
        } else {
            receive("F" + sim.frequency_digits());
        }
        wait_until([this] { return state.now().frequency_hz.has_value(); }, 3000);
        drain();
        received.clear();
    }

    // A raw client: connects, sends, and collects what comes back.
    struct Client {
        QTcpSocket socket;
        QByteArray got;
        explicit Client(quint16 port) {
            QObject::connect(&socket, &QTcpSocket::readyRead, [this] { got += socket.readAll(); });
            socket.connectToHost(QHostAddress::LocalHost, port);
            socket.waitForConnected(3000);
        }
        // Sends the bytes and waits for the answer to end as expected.
        QByteArray ask(const QByteArray& bytes, const QByteArray& until = "\n") {
            got.clear();
            socket.write(bytes);
            wait_until([&] { return got.endsWith(until); }, 3000);
            return got;
        }
        bool dropped() {
            return wait_until([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                              3000);
        }
    };

    SimulatedReceiver sim;
    RigctlServer server;
    bool listening = false;
    QStringList received; // what reached the receiver
};

QString rigctl_program() {
    return QStandardPaths::findExecutable(QStringLiteral("rigctl"));
}

// hamlib's own client (rigctl -m 2) through the server to the receiver.
TEST(RigctlServer, HamlibsOwnClientDrivesTheReceiver) {
    if (rigctl_program().isEmpty()) {
        GTEST_SKIP() << "rigctl not installed (Debian package libhamlib-utils)";
    }
    ServerRig rig;
    ASSERT_TRUE(rig.listening);
    rig.display.set_smeter(55); // S9 + 20 dB on the panel's scale
    QProcess client;
    client.start(rigctl_program(),
                 {"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(rig.server.port()), "f", "F",
                  "7055000", "f", "m", "M", "USB", "2400", "m", "l", "STRENGTH", "1"});
    ASSERT_TRUE(wait_until([&] { return client.state() == QProcess::NotRunning; }, 15000));
    const QString out = QString::fromLatin1(client.readAllStandardOutput());
    const QString err = QString::fromLatin1(client.readAllStandardError());
    EXPECT_EQ(client.exitCode(), 0) << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6) << out.toStdString() << err.toStdString();
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"14100000", "7055000", "AM", "6000", "USB", "2400"}))
        << out.toStdString();
    EXPECT_EQ(lines[6], "20") << out.toStdString();
    // Its caps as it read them from the server's \dump_state.
    EXPECT_TRUE(out.contains("Mode list: AM CW USB LSB RTTY FM FAX \n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Get level: STRENGTH")) << out.toStdString();
    EXPECT_TRUE(out.contains("\tUSB\tNormal: 2.4000 kHz,\tNarrow: 1.0000 kHz,\tWide: 6.0000 kHz"))
        << out.toStdString();
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.received.contains("F07055000")) << rig.received.join(' ').toStdString();
    const qsizetype d2 = rig.received.indexOf("D2");
    ASSERT_GE(d2, 0) << rig.received.join(' ').toStdString();
    EXPECT_EQ(rig.received.value(d2 + 1), "B1") << "2400 Hz is the INTER filter";
    EXPECT_EQ(rig.sim.frequency_digits(), "07055000");
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Mode), "USB") << "the panel follows";
}

// Gpredict's cycle, byte for byte: the VFO option, the VFO check answered
// with the bare "0", and its space-padded frequencies.
TEST(RigctlServer, GpredictsCycle) {
    ServerRig rig;
    ServerRig::Client gpredict(rig.server.port());
    EXPECT_EQ(gpredict.ask("\\set_vfo_opt 1\n"), "RPRT 0\n");
    EXPECT_EQ(gpredict.ask("\\chk_vfo\n"), "0\n");
    EXPECT_EQ(gpredict.ask("f\n"), "14100000\n");
    EXPECT_EQ(gpredict.ask("F     14250000\n"), "RPRT 0\n");
    EXPECT_EQ(gpredict.ask("f\n"), "14250000\n");
    EXPECT_EQ(gpredict.ask("f VFOA\n"), "14250000\n") << "the VFO named, as the option allows";
    EXPECT_EQ(gpredict.ask("q\n"), "RPRT 0\n");
    EXPECT_TRUE(gpredict.dropped());
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.received.front(), "F14250000");
}

// What the receiver cannot do is said, never left unanswered; a setter the
// panel would refuse is refused, and nothing reaches the receiver.
TEST(RigctlServer, RefusalsAndErrorsAreAnswered) {
    ServerRig rig;
    ServerRig::Client c(rig.server.port());
    struct Case {
        QByteArray ask, answer;
    } cases[] = {
        {"T 1\n", "RPRT -11\n"},
        {"\\dump_caps\n", "RPRT -11\n"},
        {"F\n", "RPRT -1\n"},
        {"F abc\n", "RPRT -1\n"},
        {"F 145800000\n", "RPRT -1\n"}, // beyond the receiver's 30 MHz
        {"F 100\n", "RPRT -1\n"},       // below its 100 kHz
        {"F 99999\n", "RPRT -1\n"},
        {"M XYZ 0\n", "RPRT -1\n"},
        {"M ECSSUSB 0\n", "RPRT -1\n"}, // no ECSS without its option
        {"l RFPOWER\n", "RPRT -11\n"},
        {"+t\n", "get_ptt:\nPTT: 0\nRPRT 0\n"},
        {"v\n", "VFOA\n"},
        {"\\get_powerstat\n", "1\n"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.ask(k.ask), k.answer) << k.ask.toStdString();
    }
    rig.state.set_awaiting_answer(true);
    EXPECT_EQ(c.ask("F 7000000\n"), "RPRT -14\n") << "busy, as the panel's keys wait";
    rig.state.set_awaiting_answer(false);
    rig.state.set_remote(false); // LOCK
    EXPECT_EQ(c.ask("F 7000000\n"), "RPRT -9\n");
    EXPECT_EQ(c.ask("M AM 0\n"), "RPRT -9\n");
    EXPECT_EQ(c.ask("f\n"), "14100000\n") << "reading goes on while locked";
    run_events_for(20);
    EXPECT_TRUE(rig.received.isEmpty()) << rig.received.join(' ').toStdString();
}

// While the receiver is away every question about it and every setting is
// answered RIG_EIO and nothing is sent; it answers again when it is back.
TEST(RigctlServer, ALostReceiverIsSaid) {
    ServerRig rig;
    ServerRig::Client c(rig.server.port());
    rig.link.set_online(false);
    for (const char* ask : {"F 6000000\n", "M USB 0\n", "f\n", "m\n", "l STRENGTH\n", "V VFOA\n"}) {
        EXPECT_EQ(c.ask(ask), "RPRT -6\n") << ask;
    }
    EXPECT_EQ(c.ask("\\get_powerstat\n"), "0\n");
    run_events_for(20);
    EXPECT_TRUE(rig.received.isEmpty()) << rig.received.join(' ').toStdString();
    rig.link.set_online(true);
    EXPECT_EQ(c.ask("f\n"), "14100000\n");
}

// Four clients at once; a fifth waits, connected, for a place. A client
// that sends bytes no command holds, or a megabyte without a newline, is
// dropped; the others are served on and the fifth takes the place.
TEST(RigctlServer, FourClientsAndTheBadOnesDropped) {
    ServerRig rig;
    std::vector<std::unique_ptr<ServerRig::Client>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<ServerRig::Client>(rig.server.port()));
        ASSERT_EQ(clients.back()->ask("f\n"), "14100000\n") << "client " << i;
    }
    ServerRig::Client fifth(rig.server.port());
    EXPECT_TRUE(wait_until([&] { return rig.server.waiting_count() == 1; }, 3000));
    fifth.socket.write("f\n");
    run_events_for(100);
    EXPECT_EQ(fifth.got, "") << "not served while it waits";
    EXPECT_EQ(rig.server.client_count(), 4);

    clients[0]->socket.write(QByteArray("f\n\x01\x02\xff", 5));
    EXPECT_TRUE(clients[0]->dropped());
    EXPECT_TRUE(wait_until([&] { return fifth.got == "14100000\n"; }, 3000))
        << "the freed place, and the question it asked while waiting";
    clients[1]->socket.write(QByteArray(1024 * 1024 + 10, 'x'));
    EXPECT_TRUE(clients[1]->dropped());
    EXPECT_EQ(clients[2]->ask("+f\n", "RPRT 0\n"), "get_freq:\nFrequency: 14100000\nRPRT 0\n");
    EXPECT_EQ(clients[3]->ask("m\n", "\n6000\n"), "AM\n6000\n");
    EXPECT_TRUE(wait_until([&] { return rig.server.client_count() == 3; }, 3000));
}

// Four programs that connected and went quiet: a fifth gets the place of the
// one silent the longest once the silence has lasted; busy ones keep theirs.
TEST(RigctlServer, AFifthProgramTakesTheQuietestPlace) {
    ServerRig rig;
    rig.server.set_idle_ms(400);
    std::vector<std::unique_ptr<ServerRig::Client>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<ServerRig::Client>(rig.server.port()));
        ASSERT_EQ(clients.back()->ask("f\n"), "14100000\n") << "client " << i;
    }
    // Clients 1 to 3 keep asking; client 0 stays silent.
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        for (int i = 1; i < 4; ++i) {
            clients[i]->socket.write("f\n");
        }
    });
    busy.start(100);
    ServerRig::Client fifth(rig.server.port());
    EXPECT_EQ(fifth.ask("f\n"), "14100000\n");
    EXPECT_TRUE(clients[0]->dropped()) << "the silent one gave its place";
    busy.stop();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(clients[i]->socket.state(), QAbstractSocket::ConnectedState) << i;
    }
    EXPECT_TRUE(rig.log.lines().join('\n').contains("was silent while another program waited"));
}

// A client that sends and never reads: its answers pile up to a bound, then
// it is not read from, and the server's memory stays where it was.
TEST(RigctlServer, AClientThatNeverReadsIsHeldBack) {
    ServerRig rig;
    QTcpSocket flooder;
    flooder.setReadBufferSize(1); // reads nothing: the kernel's buffers fill
    flooder.connectToHost(QHostAddress::LocalHost, rig.server.port());
    ASSERT_TRUE(flooder.waitForConnected(3000));
    QByteArray burst;
    for (int i = 0; i < 4096; ++i) {
        burst += "\\dump_state\n";
    }
    // Before long the sender is held back too: the server stopped reading.
    bool held_back = false;
    for (int round = 0; round < 1000 && !held_back; ++round) {
        if (flooder.bytesToWrite() < 2 * burst.size()) {
            flooder.write(burst);
        }
        run_events_for(10);
        held_back = flooder.bytesToWrite() >= 2 * burst.size();
        EXPECT_LE(rig.server.unsent_bytes(), RigctlServer::max_unsent + 4096);
    }
    EXPECT_TRUE(held_back);
    ServerRig::Client other(rig.server.port());
    EXPECT_EQ(other.ask("f\n"), "14100000\n") << "the others are served on";
    EXPECT_LE(rig.server.unsent_bytes(), RigctlServer::max_unsent + 4096);
}

// Frequencies in the NRD-525's tens of hertz; its dump has no S-meter.
TEST(RigctlServer, TheNrd525InItsUnits) {
    ServerRig rig("525");
    ServerRig::Client c(rig.server.port());
    EXPECT_EQ(c.ask("f\n"), "14100000\n");
    EXPECT_EQ(c.ask("F 9655004\n"), "RPRT 0\n");
    EXPECT_EQ(c.ask("l STRENGTH\n"), "RPRT -11\n");
    const QByteArray dump = c.ask("\\dump_state\n", "done\n");
    EXPECT_TRUE(dump.startsWith("1\n605\n0\n90000.000000 30000000.000000 0x803f ")) << dump.data();
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.received.front(), "F00965500") << "rounded to the 525's 10 Hz";
}

} // namespace

namespace {

// A burst of frequencies is held back while the link has a backlog, so the
// queue stays short, and every one is answered and sent in its order.
TEST(RigctlServer, ABurstWaitsForTheLink) {
    ServerRig rig;
    rig.link.set_pacing_ms(5);
    ServerRig::Client c(rig.server.port());
    QByteArray burst;
    QByteArray answers;
    for (int i = 0; i < 20; ++i) {
        burst += "F " + QByteArray::number(7000000 + i * 1000) + "\n";
        answers += "RPRT 0\n";
    }
    int longest_queue = 0;
    QObject::connect(&c.socket, &QTcpSocket::readyRead, [&] {
        longest_queue = std::max<int>(longest_queue, int(rig.link.queued_commands().size()));
    });
    c.socket.write(burst);
    ASSERT_TRUE(wait_until([&] { return c.got == answers; }, 5000)) << c.got.data();
    ASSERT_TRUE(rig.drain());
    EXPECT_LE(longest_queue, RigctlServer::max_backlog + 2);
    QStringList sent = rig.received.filter(QRegularExpression("^F"));
    ASSERT_EQ(sent.size(), 20);
    EXPECT_EQ(sent.front(), "F07000000");
    EXPECT_EQ(sent.back(), "F07019000");
}

} // namespace
