#include "../stations/station_fixture.h"
#include "channels/channel_transfer.h"
#include "nrdsim/simulated_receiver.h"
#include "panel/monitor_output.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct DumpRig : StationFixture {
    explicit DumpRig(const QString& model = "535")
        : StationFixture(model), sim(model == "535" ? SimulatedReceiver::Model::Nrd535
                                                    : SimulatedReceiver::Model::Nrd525) {
        ChannelTransfer::Timings quick;
        quick.silence_ms = 300;
        quick.store_535_ms = 0;
        quick.read_settle_ms = 20;
        quick.read_step_ms = 1;
        quick.recall_ms = 1;
        quick.store_525_ms = 1;
        dump.set_timings(quick);
    }
    // The simulated receiver answers every command written, as a real one
    // would, a moment later.
    void play_the_receiver() {
        channel.on_write = [this](const QByteArray& bytes) {
            const QStringList answers = sim.handle(QString::fromLatin1(bytes).trimmed());
            QTimer::singleShot(0, &link, [this, answers] {
                for (const QString& a : answers) {
                    receive(a);
                }
            });
        };
    }
    // What the simulated receiver answers to "L001199", fed line by line.
    void answer_dump(int lines) {
        const QStringList dump_lines = sim.handle("L001199");
        for (int i = 0; i < lines && i < dump_lines.size(); ++i) {
            receive(dump_lines[i]);
        }
    }
    // The table's row of a channel as the dump fields would carry it.
    QString row(int n) {
        QSqlQuery q(database.station());
        q.prepare(
            "SELECT Frequency, Station, Mode, BWidth, Atten, AGC FROM tbl_channel WHERE ID = ?");
        q.addBindValue(n);
        if (!q.exec() || !q.next()) {
            return "<no row>";
        }
        QStringList cells;
        for (int i = 0; i < 6; ++i) {
            cells.append(q.value(i).toString());
        }
        return cells.join('|');
    }

    SimulatedReceiver sim;
    MonitorOutputState monitor;
    ChannelTransfer dump{receiver, prompt, dispatcher, monitor, lists};
};

TEST(ChannelTransfer, TheWholeDumpIsStoredAndTheListComesBack) {
    DumpRig rig;
    rig.sim.handle("K010124072050001");
    rig.sim.handle("K011038145000001"); // ECSL
    QList<bool> running;
    QObject::connect(&rig.dump, &ChannelTransfer::running_changed, [&](bool r, bool hide_grid) {
        running.append(r);
        EXPECT_TRUE(hide_grid);
    });
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction, "Download channels list from radio?");
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines().last(), "L001199");

    rig.answer_dump(199);
    EXPECT_FALSE(rig.dump.running());
    EXPECT_EQ(running, (QList<bool>{true, false}));
    EXPECT_EQ(rig.row(10), "7205||AM|NARR|ON|FAST");
    EXPECT_EQ(rig.row(11), "14500||ECSL|AUX|OFF|FAST");
    EXPECT_EQ(rig.row(199), "|Empty channel||||");
    EXPECT_EQ(rig.prompt.dialogs.size(), 1) << "nothing more to say";
    EXPECT_TRUE(rig.smeter.is_running());
    EXPECT_EQ(rig.lists.list(ListLayout::Id::Channels).value(9, "Station").toString(), "");
}

// A dump that stops half-way ends after the silence: what arrived is kept
// and counted; a second start meanwhile is refused; bad lines are skipped.
TEST(ChannelTransfer, ADumpThatStopsKeepsWhatArrived) {
    DumpRig rig;
    rig.sim.handle("K040004094200000");
    const QString before = rig.row(120);
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    rig.dump.start(); // while running
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "A channel transfer is running");
    rig.answer_dump(50);
    for (const char* bad : {"L000V00000000000", "L250V", "L04", "L0400040942x0000"}) {
        rig.receive(bad);
    }
    EXPECT_EQ(rig.prompt.beeps, 4);
    EXPECT_TRUE(rig.dump.running());
    ASSERT_TRUE(wait_until([&] { return !rig.dump.running(); }, 3000));
    EXPECT_EQ(rig.prompt.notices.last().instruction, "The receiver stopped sending channels");
    EXPECT_EQ(rig.prompt.notices.last().content, "50 of 199 channels arrived and were stored.");
    EXPECT_EQ(rig.row(40), "9420||AM|WIDE|OFF|SLOW");
    EXPECT_EQ(rig.row(120), before);
}

// Delete All clears the receiver and reads the emptied memory back; the
// NRD-525 only says it cannot.
TEST(ChannelTransfer, DeleteAllClearsAndReadsBack) {
    DumpRig rig;
    rig.sim.handle("K010124072050001");
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    rig.answer_dump(199);
    ASSERT_EQ(rig.row(10), "7205||AM|NARR|ON|FAST");

    bool hidden = true;
    QObject::connect(&rig.dump, &ChannelTransfer::running_changed,
                     [&](bool, bool hide_grid) { hidden = hide_grid; });
    rig.prompt.answers.enqueue(0);
    rig.dump.delete_all();
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "Delete all memory channel ?");
    EXPECT_EQ(rig.prompt.dialogs.last().default_button, 1);
    EXPECT_FALSE(hidden);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines().mid(rig.channel.lines().size() - 2),
              (QStringList{"Z1", "L001199"}));
    EXPECT_GE(rig.channel.write_times_ms.last() -
                  rig.channel.write_times_ms[rig.channel.lines().size() - 2],
              rig.dump.timings().clear_ms);
    for (const QString& line : rig.channel.lines().mid(rig.channel.lines().size() - 2)) {
        for (const QString& answer : rig.sim.handle(line)) {
            rig.receive(answer);
        }
    }
    EXPECT_FALSE(rig.dump.running());
    EXPECT_EQ(rig.row(10), "|Empty channel||||");

    DumpRig r525("525");
    r525.dump.delete_all();
    EXPECT_EQ(r525.prompt.dialogs.last().instruction, "Function not available on JRC-525 !");
    EXPECT_FALSE(r525.dump.running());
}

// To RX on the NRD-535: the receiver's memory ends as the table is, empty
// channels and ECSS modes included, and a round trip changes nothing.
TEST(ChannelTransfer, ToRxLeavesTheReceiverAsTheTable) {
    DumpRig rig;
    rig.sim.handle("K010124072050001");
    rig.sim.handle("K011038145000001"); // ECSL
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    rig.answer_dump(199);
    const QString read = rig.sim.memory_text();

    SimulatedReceiver other(SimulatedReceiver::Model::Nrd535); // a receiver with other channels
    rig.prompt.answers.enqueue(0);
    rig.dump.write_all();
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "Upload channels list to radio?");
    EXPECT_TRUE(rig.dump.running());
    ASSERT_TRUE(rig.drain(20000));
    EXPECT_FALSE(rig.dump.running());
    for (const QString& line : rig.channel.lines()) {
        other.handle(line);
    }
    EXPECT_EQ(other.memory_text(), read);
    EXPECT_FALSE(
        rig.channel.lines().filter(QRegularExpression("^K\\d{3}\\d{3}\\d{8}\\d$")).isEmpty());
    EXPECT_TRUE(rig.channel.lines().filter(QRegularExpression("^K(?!\\d{15}$)")).isEmpty())
        << "every K line carries all its digits";
}

// The NRD-525 has no dump: each channel is recalled and the displays copied.
// From RX, To RX and From RX again leave the receiver and the table alike,
// ECSS modes included; the monitor is muted meanwhile and comes back as it was.
TEST(ChannelTransfer, Nrd525ReadsAndWritesChannelByChannel) {
    DumpRig rig("525");
    rig.play_the_receiver();
    rig.state.set_remote(false);
    QString error;
    ASSERT_TRUE(rig.sim.load_memory("010124072050001\n011038145000001\n012004000100000\n", &error));
    bool muted_meanwhile = false;
    QObject::connect(&rig.dump, &ChannelTransfer::progress,
                     [&](int) { muted_meanwhile = muted_meanwhile || !rig.monitor.passing(); });

    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    EXPECT_TRUE(rig.dump.running());
    ASSERT_TRUE(wait_until([&] { return !rig.dump.running(); }, 30000));
    EXPECT_TRUE(muted_meanwhile);
    EXPECT_TRUE(rig.monitor.passing());
    EXPECT_EQ(rig.row(10), "7205||AM|NARR|ON|FAST");
    EXPECT_EQ(rig.row(11), "14500||ECSL|AUX|OFF|FAST");
    EXPECT_EQ(rig.row(12), "10||AM|WIDE|OFF|SLOW");
    EXPECT_EQ(rig.row(199), "10000||AM|WIDE|OFF|SLOW") << "the 525's memory holds 10 MHz";
    EXPECT_EQ(rig.channel.lines().first(), "C001");
    EXPECT_EQ(rig.channel.lines().last(), "C001") << "the read ends on channel 1";
    EXPECT_EQ(rig.prompt.dialogs.size(), 1);

    // The table, with one channel emptied, goes back to a fresh receiver.
    const QString read = rig.sim.memory_text();
    QSqlQuery(rig.database.station())
        .exec("UPDATE tbl_channel SET Frequency = NULL, Mode = NULL WHERE ID = 12");
    rig.sim = SimulatedReceiver(SimulatedReceiver::Model::Nrd525);
    rig.sim.load_memory("012004000020000\n", &error);
    rig.monitor.mute(); // muted before: stays muted after
    rig.prompt.answers.enqueue(0);
    const qsizetype sent_before = rig.channel.lines().size();
    rig.dump.write_all();
    ASSERT_TRUE(wait_until([&] { return !rig.dump.running(); }, 30000));
    EXPECT_FALSE(rig.monitor.passing());
    // The emptied channel went back as 10 MHz, its empty mode as the first
    // digit (RTTY).
    EXPECT_EQ(rig.sim.memory_text(), QString(read).replace("012004000100000", "012000100000000"));
    const QStringList sent = rig.channel.lines().mid(sent_before);
    EXPECT_EQ(sent.mid(0, 9),
              (QStringList{"H1", "C001", "G0", "A0", "B1", "D4", "F00995500", "E1", "C002"}));
    EXPECT_EQ(sent.filter("E1").size(), 199);
    EXPECT_EQ(sent.last(), "C001");
}

// A receiver lost half-way: the transfer ends at once and everything it
// took comes back (grid, flag, polling, mute), with the user told.
TEST(ChannelTransfer, ALostReceiverEndsTheTransfer) {
    for (const char* model : {"525", "535"}) {
        DumpRig rig(model);
        rig.play_the_receiver();
        QSqlQuery(rig.database.station()).exec("UPDATE tbl_channel SET Frequency = 9420");
        QList<bool> running;
        QObject::connect(&rig.dump, &ChannelTransfer::running_changed,
                         [&](bool r, bool) { running.append(r); });
        rig.prompt.answers.enqueue(0);
        rig.dump.write_all();
        ASSERT_TRUE(wait_until([&] { return rig.channel.lines().size() > 20; }, 5000));
        rig.link.set_online(false);
        EXPECT_FALSE(rig.dump.running()) << model;
        EXPECT_EQ(running, (QList<bool>{true, false})) << model;
        EXPECT_TRUE(rig.monitor.passing()) << model;
        EXPECT_EQ(rig.prompt.notices.last().instruction, "The receiver was lost") << model;
        EXPECT_TRUE(rig.smeter.is_running()) << model;
    }
}

} // namespace
