#include "cluster/cluster_client.h"
#include "support/fake_node.h"
#include "support/wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

constexpr char IAC = char(255), DO = char(253), WILL = char(251), SB = char(250), SE = char(240);
constexpr char TTYPE = char(24), ECHO_OPT = char(1), SEND = char(1), IS = char(0);

struct ClientRig {
    ClientRig() {
        QObject::connect(&client, &ClusterClient::spot_received,
                         [this](const cluster_text::Spot& s) { spots.append(s.dx.trimmed()); });
        QObject::connect(&client, &ClusterClient::line_received,
                         [this](const QString& t, cluster_text::Kind k) {
                             lines.append({t, k});
                         });
        client.connect_to({"EA5XX", "s3cret", "127.0.0.1", node.port()});
        EXPECT_TRUE(wait_until([&] { return node.peer && client.is_connected(); }, 3000));
    }
    FakeNode node;
    ClusterClient client;
    QStringList spots;
    QList<std::pair<QString, cluster_text::Kind>> lines;
};

// Options answered, prompts split across reads answered once each, and a
// later line with "password:" in it left alone.
TEST(ClusterClient, LogsInOnlyWhenTheNodeAsks) {
    ClientRig rig;
    rig.node.say(QByteArray() + IAC + DO + TTYPE + IAC + WILL + ECHO_OPT);
    ASSERT_TRUE(rig.node.got_contains(QByteArray() + IAC + WILL + TTYPE));
    rig.node.say(QByteArray() + IAC + SB + TTYPE + SEND + IAC + SE);
    ASSERT_TRUE(rig.node.got_contains(QByteArray() + IAC + SB + TTYPE + IS + "dumb" + IAC + SE));
    EXPECT_TRUE(rig.node.got.contains(QByteArray() + IAC + char(254) + ECHO_OPT)) << "DONT ECHO";

    rig.node.say("Welcome to the node\r\nlog");
    run_events_for(50);
    rig.node.say("in: ");
    ASSERT_TRUE(rig.node.got_contains("EA5XX\r\n"));
    rig.node.say("pass");
    run_events_for(50);
    rig.node.say("word: ");
    ASSERT_TRUE(rig.node.got_contains("s3cret\r\n"));
    rig.node.say("\r\nHello EA5XX, this is the node\r\n");
    rig.node.say("To ALL de G4ABC: my password: is not yours\a\a\r\n");
    rig.node.say("login: \r\n");
    run_events_for(200);
    EXPECT_EQ(rig.node.got.count("EA5XX\r\n"), 1);
    EXPECT_EQ(rig.node.got.count("s3cret"), 1);
    ASSERT_FALSE(rig.lines.isEmpty());
    EXPECT_TRUE(std::any_of(rig.lines.begin(), rig.lines.end(), [](const auto& l) {
        return l.first == "To ALL de G4ABC: my password: is not yours" &&
               l.second == cluster_text::Kind::Announcement;
    }));
}

// Spots and bulletins in any cut of the stream; a flood without line end and
// odd bytes are survived; the node's drop is told.
TEST(ClusterClient, LinesSpotsFloodsAndDrops) {
    ClientRig rig;
    rig.node.say("login: ");
    ASSERT_TRUE(rig.node.got_contains("EA5XX\r\n"));
    const QByteArray spot =
        "DX de EA5XX:     14025.0  JA1ABC       CW strong signal              1234Z IN80\r\n";
    rig.node.say(spot.left(30));
    run_events_for(30);
    rig.node.say(spot.mid(30) + spot + "WWV de VE7CC <18>:   SFI=70\a\a\r\n");
    ASSERT_TRUE(wait_until([&] { return rig.spots.size() == 2; }, 3000));
    EXPECT_EQ(rig.spots, (QStringList{"JA1ABC", "JA1ABC"}));
    rig.node.say(QByteArray(1 << 20, 'x'));
    rig.node.say(QByteArray("\0\xff\xff\x01 odd\r\n", 10));
    rig.node.say(QByteArray("after\0 \xff\xff\r\n", 11));
    ASSERT_TRUE(wait_until([&] { return rig.lines.last().first.startsWith("after"); }, 5000));
    for (const auto& line : rig.lines) {
        EXPECT_LE(line.first.size(), 300) << "an overlong line is cut, its rest dropped";
    }
    EXPECT_EQ(rig.lines.last().first, QString("after ") + QChar(0xff));

    bool dropped = false;
    QObject::connect(&rig.client, &ClusterClient::disconnected, [&] { dropped = true; });
    rig.node.peer->disconnectFromHost();
    EXPECT_TRUE(wait_until([&] { return dropped; }, 3000));
    rig.client.send_line("dx K1AB 7040.0 test"); // closed: nothing happens
}

// A node that negotiates without end, or closes in the middle of a line:
// answered as long as it goes on, nothing piles up, the drop is told.
TEST(ClusterClient, EndlessNegotiationAndAHalfLine) {
    ClientRig rig;
    QByteArray storm;
    for (int i = 0; i < 20000; ++i) {
        storm += QByteArray() + IAC + (i % 2 ? WILL : DO) + char(i % 40);
    }
    rig.node.say(storm);
    rig.node.say("Hello\r\nDX de EA5XX:     14025.0  JA1A");
    ASSERT_TRUE(wait_until([&] { return !rig.lines.isEmpty(); }, 5000));
    EXPECT_EQ(rig.lines.first().first, "Hello");
    bool dropped = false;
    QObject::connect(&rig.client, &ClusterClient::disconnected, [&] { dropped = true; });
    rig.node.peer->disconnectFromHost();
    EXPECT_TRUE(wait_until([&] { return dropped; }, 3000));
    EXPECT_TRUE(rig.spots.isEmpty()) << "half a spot line is not a spot";
}

// A node that asks for the terminal type over and over is answered once
// per time it turns the option on.
TEST(ClusterClient, TheTerminalTypeIsToldOncePerAsking) {
    ClientRig rig;
    const QByteArray ask = QByteArray() + IAC + SB + TTYPE + SEND + IAC + SE;
    const QByteArray told = QByteArray() + IAC + SB + TTYPE + IS + "dumb" + IAC + SE;
    rig.node.say(QByteArray() + IAC + DO + TTYPE + ask.repeated(20000) + "one\r\n");
    ASSERT_TRUE(wait_until([&] { return !rig.lines.isEmpty(); }, 5000));
    run_events_for(50);
    EXPECT_EQ(rig.node.got.count(told), 1);
    constexpr char DONT = char(254);
    rig.node.say(QByteArray() + IAC + DONT + TTYPE + IAC + DO + TTYPE + ask.repeated(100) +
                 "two\r\n");
    ASSERT_TRUE(wait_until([&] { return rig.lines.size() == 2; }, 5000));
    run_events_for(50);
    EXPECT_EQ(rig.node.got.count(told), 2) << "turned on anew, asked anew";
}

// A node that keeps the client answering and never reads: dropped once a
// megabyte of answers waits for it, and the pane says why.
TEST(ClusterClient, ANodeThatNeverReadsIsDropped) {
    ClientRig rig;
    QObject::disconnect(rig.node.peer, &QTcpSocket::readyRead, nullptr, nullptr);
    rig.node.peer->setReadBufferSize(1);
    constexpr char DONT = char(254);
    // Each turn of the option on and off is a change the client answers.
    const QByteArray toggles =
        (QByteArray() + IAC + DO + TTYPE + IAC + DONT + TTYPE).repeated(8192);
    bool dropped = false;
    for (int round = 0; round < 2000 && !dropped; ++round) {
        if (rig.node.peer->bytesToWrite() < 4 * toggles.size()) {
            rig.node.peer->write(toggles);
        }
        run_events_for(5);
        dropped = !rig.client.is_connected();
        ASSERT_FALSE(rig.client.is_connected() && rig.lines.size() > 1);
    }
    ASSERT_TRUE(dropped);
    ASSERT_FALSE(rig.lines.isEmpty());
    EXPECT_EQ(rig.lines.last().first, "The node stopped reading: disconnected");
}

// Disconnect sends "QUIT" and closes half a second later, without waiting.
TEST(ClusterClient, QuitThenClose) {
    ClientRig rig;
    rig.client.send_line("SH/ANN");
    rig.client.disconnect_from_node();
    EXPECT_TRUE(rig.client.is_connected());
    ASSERT_TRUE(rig.node.got_contains("SH/ANN\r\nQUIT\r\n"));
    EXPECT_TRUE(wait_until([&] { return !rig.client.is_connected(); }, 3000));
}

} // namespace
