/*
 * Tests the outgoing side of the rig: ReceiverLink queues command lines and writes each one to the
 * fake channel with a CR, keeping at least the pacing interval between writes. Its queue also
 * holds wait and then entries, which run in order. drain() runs the queue out, while writes and
 * write_times_ms record every byte sequence and when it left. Further tests cover TrafficLog's
 * size limit, the SmeterPoller on both models and the serial permission message.
 */
#include "receiver/serial_channel.h"
#include "support/receiver_rig.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(ReceiverLink, PacesLinesAtLeastFortyMillisecondsApartEachWithCr) {
    ReceiverRig rig("535");
    // With the default pacing, every gap is at least 40 ms, including the one from queuing to the
    // first write.
    rig.link.set_pacing_ms(ReceiverLink::default_pacing_ms);
    const qint64 queued_at = rig.channel.clock.elapsed();
    for (const char* c : {"H1", "N0", "P+0000", "U00", "O0"}) {
        rig.link.manda_comandi_radio(QString::fromLatin1(c));
    }
    // The link always appends its own CR, so a line that already ends in CR is written with two.
    rig.link.manda_comandi_radio("F00995510\r"); // a caller's own CR: the line leaves with two
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.writes,
              (QList<QByteArray>{"H1\r", "N0\r", "P+0000\r", "U00\r", "O0\r", "F00995510\r\r"}));
    EXPECT_GE(rig.channel.write_times_ms[0] - queued_at, 40);
    for (int i = 1; i < rig.channel.write_times_ms.size(); ++i) {
        EXPECT_GE(rig.channel.write_times_ms[i] - rig.channel.write_times_ms[i - 1], 40) << i;
    }
}

TEST(ReceiverLink, WaitAndThenEntriesHappenAtTheirPointOfTheSequence) {
    ReceiverRig rig("535");
    QList<int> seen;
    rig.link.manda_comandi_radio("N1");
    // A then entry runs when the queue reaches it: after one write here and after two below.
    rig.link.then([&] { seen.append(int(rig.channel.writes.size())); });
    // The wait adds its 120 ms between the two writes; the check allows 115 ms for timer slack.
    rig.link.wait(120);
    rig.link.manda_comandi_radio("N");
    rig.link.then([&] { seen.append(int(rig.channel.writes.size())); });
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(seen, (QList<int>{1, 2}));
    ASSERT_EQ(rig.channel.write_times_ms.size(), 2);
    EXPECT_GE(rig.channel.write_times_ms[1] - rig.channel.write_times_ms[0], 115);
}

TEST(ReceiverLink, ClearDropsWhatIsQueued) {
    ReceiverRig rig("535");
    bool ran = false;
    rig.link.manda_comandi_radio("L001199");
    rig.link.then([&] { ran = true; });
    // clear drops queued callbacks as well as queued lines, so ran stays false.
    rig.link.clear();
    rig.link.manda_comandi_radio("H0");
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines(), QStringList{"H0"});
    EXPECT_FALSE(ran);
}

TEST(ReceiverLink, TrafficLogOfSentLines) {
    ReceiverRig debug("535", true);
    debug.link.manda_comandi_radio("H1");
    // Logged::No keeps a line out of the log but still sends it.
    debug.link.manda_comandi_radio("M", ReceiverLink::Logged::No); // the S-meter's polling
    debug.link.manda_comandi_radio("F00995510\r");
    ASSERT_TRUE(debug.drain());
    EXPECT_EQ(debug.log.lines(),
              (QStringList{"21:05:09:042 ->  H1", "21:05:09:042 ->  F00995510\r"}));

    ReceiverRig quiet("535", false);
    quiet.link.manda_comandi_radio("H1");
    ASSERT_TRUE(quiet.drain());
    EXPECT_TRUE(quiet.log.lines().isEmpty());
    EXPECT_EQ(quiet.channel.lines(), QStringList{"H1"});
}

TEST(ReceiverLink, ClosedPortSendsNothingButDebugStillLogs) {
    ReceiverRig rig("525", true);
    // With the port closed nothing is written, yet the debug log still records the line.
    rig.channel.close();
    rig.link.manda_comandi_radio("H1");
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.channel.writes.isEmpty());
    EXPECT_EQ(rig.log.lines(), QStringList{"21:05:09:042 ->  H1"});
}

TEST(ReceiverLink, ReceivedPiecesReachTheDispatcherAsLines) {
    ReceiverRig rig("525", true);
    rig.state.set_awaiting_answer(true);
    // Half a line completes nothing; the rest, with its CR, completes the answer. The two bare CRs
    // that follow are two empty lines, and each of them counts as a completed answer too.
    rig.channel.feed("F0099");
    EXPECT_TRUE(rig.state.now().awaiting_answer);
    rig.channel.feed("5500\r\n");
    EXPECT_FALSE(rig.state.now().awaiting_answer);
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Frequency), "9955.000");
    rig.channel.feed("\r\r");
    EXPECT_EQ(rig.log.lines().count("Received Answer OK"), 3);
}

TEST(TrafficLog, KeepsOnlyItsLastLines) {
    FakeClock clock;
    // The log keeps three lines, so the info line is pushed out by the three notes that follow it.
    TrafficLog log(clock, true, 3);
    log.info("INFO > one");
    for (const char* l : {"a", "b", "c"}) {
        log.note(QString::fromLatin1(l));
    }
    EXPECT_EQ(log.lines(), (QStringList{"a", "b", "c"}));
}

TEST(SmeterPoller, PollsThe535AndStopsItselfOnThe525) {
    ReceiverRig r535("535");
    r535.smeter.start();
    ASSERT_TRUE(wait_until([&] { return r535.channel.lines().count("M") >= 2; }));
    // One query at a time: nothing piles up while the line is busy.
    r535.link.set_pacing_ms(1000);
    run_events_for(700);
    EXPECT_LE(r535.link.queued_commands().count("M"), 1);

    ReceiverRig r525("525");
    r525.smeter.start();
    // On the 525 the poller stops by itself without ever queuing a query.
    ASSERT_TRUE(wait_until([&] { return !r525.smeter.is_running(); }, 1000));
    EXPECT_TRUE(r525.link.queued_commands().isEmpty());
}

} // namespace

namespace {

// A user outside the serial ports' group is told which group and how to
// join it, not a bare "permission denied".
TEST(SerialChannel, PermissionDeniedNamesTheGroupAndTheCommand) {
    // An empty user name falls back to $USER, and an empty group falls back to "dialout".
    EXPECT_EQ(serial_permission_message("/dev/serial/by-id/usb-FTDI", "dialout", "ann"),
              "/dev/serial/by-id/usb-FTDI: permission denied. The serial ports may be used by "
              "the members of the group \"dialout\": run  sudo adduser ann dialout  and log in "
              "again.");
    EXPECT_TRUE(serial_permission_message("/dev/ttyS0", "uucp", "").contains("adduser $USER uucp"));
    EXPECT_TRUE(serial_permission_message("/dev/ttyS0", "", "bob").contains("bob dialout"));
}

} // namespace
