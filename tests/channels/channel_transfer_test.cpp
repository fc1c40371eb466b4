#include "../stations/station_fixture.h"
#include "channels/channel_transfer.h"
#include "nrdsim/simulated_receiver.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct DumpRig : StationFixture {
    DumpRig() { dump.set_silence_ms(300); }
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

    SimulatedReceiver sim{SimulatedReceiver::Model::Nrd535};
    ChannelTransfer dump{link, dispatcher, smeter, lists, prompt, options, status};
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
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "The receiver stopped sending channels");
    EXPECT_EQ(rig.prompt.dialogs.last().content, "50 of 199 channels arrived and were stored.");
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
              ChannelTransfer::clear_wait_ms);
    for (const QString& line : rig.channel.lines().mid(rig.channel.lines().size() - 2)) {
        for (const QString& answer : rig.sim.handle(line)) {
            rig.receive(answer);
        }
    }
    EXPECT_FALSE(rig.dump.running());
    EXPECT_EQ(rig.row(10), "|Empty channel||||");

    DumpRig r525;
    r525.options.model = "525";
    r525.dump.delete_all();
    EXPECT_EQ(r525.prompt.dialogs.last().instruction, "Function not available on JRC-525 !");
    EXPECT_FALSE(r525.dump.running());
}

// To RX on the NRD-535: the receiver's memory ends as the table is, empty
// channels and ECSS modes included, and a round trip changes nothing.
TEST(ChannelTransfer, ToRxLeavesTheReceiverAsTheTable) {
    DumpRig rig;
    rig.link.set_pacing_ms(1);
    rig.dump.set_store_pause_ms(0);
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

} // namespace
