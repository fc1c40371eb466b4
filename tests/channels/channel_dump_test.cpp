/*
 * Tests the download of the receiver's channel memory into the tbl_channel table, and Delete All,
 * on the station fixture with a simulated receiver. The test plays the receiver's side: it checks
 * the lines the dump sent through the fixture's channel and feeds back the simulator's answers one
 * line at a time through receive. Dialogs are answered from the scripted prompt's queue, and the
 * dialogs and beeps it records are checked. The silence time is cut to 300 ms so that a dump that
 * stops ends quickly.
 */
#include "../stations/station_fixture.h"
#include "channels/channel_dump.h"
#include "nrdsim/simulated_receiver.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace {

struct DumpRig : StationFixture {
    DumpRig() { dump.set_silence_ms(300); }
    // What the simulated receiver answers to "L001199", fed line by line.
    void answer_dump(int lines) {
        // Only the first lines answers are fed, capped at what the simulator gave, so a test can
        // stop a dump part-way.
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
    // Declared after the fixture members it refers to, which the base class builds first.
    ChannelDump dump{link, dispatcher, smeter, lists, prompt, options};
};

TEST(ChannelDump, TheWholeDumpIsStoredAndTheListComesBack) {
    DumpRig rig;
    // Two channels are put into the simulator first, and they come back as rows 10 and 11.
    rig.sim.handle("K010124072050001");
    rig.sim.handle("K011038145000001"); // ECSL
    QList<bool> running;
    QObject::connect(&rig.dump, &ChannelDump::running_changed, [&](bool r, bool hide_grid) {
        running.append(r);
        EXPECT_TRUE(hide_grid);
    });
    // The confirmation dialog takes this answer, and the dump goes on.
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction, "Download channels list from radio?");
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines().last(), "L001199");

    rig.answer_dump(199);
    EXPECT_FALSE(rig.dump.running());
    // running_changed fires once at the start and once at the end, each time asking to hide the
    // grid.
    EXPECT_EQ(running, (QList<bool>{true, false}));
    EXPECT_EQ(rig.row(10), "7205||AM|NARR|ON|FAST");
    EXPECT_EQ(rig.row(11), "14500||ECSL|AUX|OFF|FAST");
    // A channel that was never set is stored as Empty channel, with every other column empty.
    EXPECT_EQ(rig.row(199), "|Empty channel||||");
    EXPECT_EQ(rig.prompt.dialogs.size(), 1) << "nothing more to say";
    EXPECT_TRUE(rig.smeter.is_running());
    EXPECT_EQ(rig.lists.list(ListLayout::Id::Channels).value(9, "Station").toString(), "");
}

// A dump that stops half-way ends after the silence: what arrived is kept
// and counted; a second start meanwhile is refused; bad lines are skipped.
TEST(ChannelDump, ADumpThatStopsKeepsWhatArrived) {
    DumpRig rig;
    rig.sim.handle("K040004094200000");
    const QString before = rig.row(120);
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    // The second start is refused with a dialog while the first keeps running.
    rig.dump.start(); // while running
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "A channel transfer is running");
    rig.answer_dump(50);
    // Each malformed line costs one beep and is skipped, and the dump keeps running.
    for (const char* bad : {"L000V00000000000", "L250V", "L04", "L0400040942x0000"}) {
        rig.receive(bad);
    }
    EXPECT_EQ(rig.prompt.beeps, 4);
    EXPECT_TRUE(rig.dump.running());
    // Only the silence ends the dump, 300 ms after the last line.
    ASSERT_TRUE(wait_until([&] { return !rig.dump.running(); }, 3000));
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "The receiver stopped sending channels");
    EXPECT_EQ(rig.prompt.dialogs.last().content, "50 of 199 channels arrived and were stored.");
    EXPECT_EQ(rig.row(40), "9420||AM|WIDE|OFF|SLOW");
    EXPECT_EQ(rig.row(120), before);
}

// Delete All clears the receiver and reads the emptied memory back; the
// NRD-525 only says it cannot.
TEST(ChannelDump, DeleteAllClearsAndReadsBack) {
    DumpRig rig;
    rig.sim.handle("K010124072050001");
    rig.prompt.answers.enqueue(0);
    rig.dump.start();
    rig.answer_dump(199);
    ASSERT_EQ(rig.row(10), "7205||AM|NARR|ON|FAST");

    bool hidden = true;
    QObject::connect(&rig.dump, &ChannelDump::running_changed,
                     [&](bool, bool hide_grid) { hidden = hide_grid; });
    rig.prompt.answers.enqueue(0);
    rig.dump.delete_all();
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "Delete all memory channel ?");
    EXPECT_EQ(rig.prompt.dialogs.last().default_button, 1);
    // The signal fired with hide_grid false, so Delete All keeps the grid shown.
    EXPECT_FALSE(hidden);
    ASSERT_TRUE(rig.drain());
    EXPECT_EQ(rig.channel.lines().mid(rig.channel.lines().size() - 2),
              (QStringList{"Z1", "L001199"}));
    // The read-back request follows the clear by at least clear_wait_ms.
    EXPECT_GE(rig.channel.write_times_ms.last() -
                  rig.channel.write_times_ms[rig.channel.lines().size() - 2],
              ChannelDump::clear_wait_ms);
    // Both lines go to the simulator and every answer comes back, so the emptied memory is read
    // into the table.
    for (const QString& line : rig.channel.lines().mid(rig.channel.lines().size() - 2)) {
        for (const QString& answer : rig.sim.handle(line)) {
            rig.receive(answer);
        }
    }
    EXPECT_FALSE(rig.dump.running());
    EXPECT_EQ(rig.row(10), "|Empty channel||||");

    // A separate rig whose model option is 525, where delete_all only shows the refusal and never
    // starts.
    DumpRig r525;
    r525.options.model = "525";
    r525.dump.delete_all();
    EXPECT_EQ(r525.prompt.dialogs.last().instruction, "Function not available on JRC-525 !");
    EXPECT_FALSE(r525.dump.running());
}

} // namespace
