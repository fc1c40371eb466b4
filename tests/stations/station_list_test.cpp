/*
 * Tests StationTuner and StationList on a receiver rig. Tuning a stored row sends a command
 * sequence that depends on the receiver model, and frequencies out of range or empty beep and send
 * nothing. Delete asks for confirmation first, No Filter keeps the current station, and
 * find_frequency moves the current row.
 */
#include "station_fixture.h"

#include <gtest/gtest.h>

namespace {

// ext_bw and remote set the rig before tuning. sent is the exact queue expected, and an empty
// queue means a beep is expected instead.
struct TuneCase {
    const char* model;
    bool ext_bw;
    StationFixture::Station station;
    bool remote;
    QStringList sent;
};

// The 525 sends the frequency in tens of Hz and the 535 in Hz: 6000.5 kHz becomes F00600050 and
// F06000500. Only the 535 appends "I". A rig not yet in remote gets "H1" first. With ext_bw, E-LSB
// and EXT give D8 and B4.
TEST(StationTuner, StoredSettingsToCommands) {
    const TuneCase cases[] = {
        {"525", false, {7205, "RAI"}, true, {"D4", "G0", "B0", "A0", "F00720500", "D4"}},
        {"535", false, {7205, "RAI"}, true, {"D4", "G0", "B0", "A0", "F07205000", "D4", "I"}},
        {"525", false, {153, "LW"}, true, {"D4", "G0", "B0", "A0", "F00015300", "D4"}},
        {"535", false, {153, "LW"}, true, {"D4", "G0", "B0", "A0", "F00153000", "D4", "I"}},
        {"535",
         false,
         {6000.5, "X", "E-USB", "EXT", "FAST", "ON"},
         true,
         {"D7", "G1", "B3", "A1", "F06000500", "D7", "I"}},
        {"525",
         true,
         {6000.5, "X", "E-LSB", "EXT", "OFF", "OFF"},
         true,
         {"D8", "G2", "B4", "A0", "F00600050", "D8"}},
        {"525",
         false,
         {9955, "R", "AM", "WIDE", "SLOW", "OFF"},
         false,
         {"H1", "D4", "G0", "B0", "A0", "F00995500", "D4"}},
        // Texts from elsewhere: the receiver's current setting is sent again.
        {"535",
         false,
         {9955, "R", "ECSS", "Wide", "slow", "yes"},
         true,
         {"D2", "G1", "B3", "A1", "F09955000", "D2", "I"}},
        // Outside what the receiver tunes: a beep, and nothing at all.
        {"535", false, {50110, "Six metres"}, false, {}},
        {"535", false, {99.999, "Too low"}, false, {}},
        {"525", false, {89.99, "Too low"}, false, {}},
        {"525", false, {30000.01, "Too high"}, false, {}},
    };
    for (const TuneCase& c : cases) {
        StationFixture f(c.model);
        f.options.ext_bw = c.ext_bw;
        f.state.set_remote(c.remote);
        f.state.set_channel_mode(true);
        // These current settings (mode 2, AGC 1, bandwidth 3, attenuator 1) are what unrecognised
        // texts fall back to. ECSS, Wide, slow and yes send D2, G1, B3 and A1.
        f.state.set_mode(Mode(2));
        f.state.set_agc(Agc(1));
        f.state.set_bandwidth(Bandwidth(3));
        f.state.set_attenuator(Attenuator(1));
        f.add(c.station);
        f.reopen();
        f.station_list.set_current_row(0);
        f.station_list.tune_selected();
        EXPECT_EQ(f.link.queued_commands(), c.sent) << c.model << " " << c.station.name;
        // A beep is expected exactly when nothing is sent.
        EXPECT_EQ(f.prompt.beeps, c.sent.isEmpty() ? 1 : 0) << c.model << " " << c.station.name;
        if (c.sent.isEmpty()) {
            // A refused row leaves the panel in channel mode.
            EXPECT_TRUE(f.state.now().channel_mode) << "the panel as it was";
            continue;
        }
        // A tuned row puts the rig in remote and out of channel mode, shows the name on the
        // display and remembers it.
        EXPECT_TRUE(f.state.now().remote);
        EXPECT_FALSE(f.state.now().channel_mode);
        EXPECT_EQ(f.display.text(ReceiverDisplay::Field::StationName), c.station.name);
        EXPECT_EQ(f.station_list.remembered_name(), c.station.name);
    }
}

TEST(StationList, AnEmptyFrequencyBeepsAndSendsNothing) {
    StationFixture f("535");
    // A row with only a name, so its frequency column is empty.
    QSqlQuery(f.database.station()).exec("INSERT INTO tbl_frequency (Stazione) VALUES ('blank')");
    f.reopen();
    f.smeter.start();
    f.station_list.set_current_row(0);
    f.station_list.tune_selected();
    EXPECT_EQ(f.prompt.beeps, 1);
    EXPECT_TRUE(f.link.queued_commands().isEmpty());
    // After the queue drains, the S-meter polling started above is running again.
    ASSERT_TRUE(f.drain());
    EXPECT_TRUE(f.smeter.is_running()); // the polling comes back all the same
}

TEST(StationList, DeleteAsksFirst) {
    // Answer 0 picks "Yes" and deletes; answer 1 picks "No", the default button, and keeps both
    // rows.
    for (const int answer : {1, 0}) {
        StationFixture f;
        f.add({7205.5, "RAI"});
        f.add({9955, "WRMI"});
        f.reopen();
        f.station_list.set_current_row(0);
        const int id = f.lists.list(ListLayout::Id::Stations).id_at(0);
        f.prompt.answers.enqueue(answer);
        f.station_list.delete_selected();
        ASSERT_EQ(f.prompt.dialogs.size(), 1);
        const TaskDialog& d = f.prompt.dialogs[0];
        EXPECT_EQ(d.instruction, "Really delete the selected Station?");
        // Lines are separated by \r, and the frequency is shown unpadded as 7205.5.
        EXPECT_EQ(d.content, QStringLiteral("If you press YES, the station will be lost!\r\r"
                                            "Station Name = RAI\rFrequency    = 7205.5 KHz\r"
                                            "Record Id = %1")
                                 .arg(id));
        EXPECT_EQ(d.buttons, (QStringList{"Yes", "No"}));
        EXPECT_EQ(d.default_button, 1);
        EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), answer == 0 ? 1 : 2);
    }
}

TEST(StationList, NoFilterStaysOnTheStationAndFindFrequencyWalksTheList) {
    StationFixture f;
    for (double khz : {6000.0, 7205.0, 9955.0}) {
        f.add({khz, "S"});
    }
    f.reopen();
    ListModel& m = f.lists.list(ListLayout::Id::Stations);
    // Opening the list with a narrower query leaves rows 7205 and 9955 and enables No Filter.
    ASSERT_TRUE(m.open(f.database.station(),
                       "SELECT * FROM tbl_frequency WHERE Frequenza > 7000 ORDER BY Frequenza"));
    EXPECT_TRUE(f.station_list.no_filter_enabled());
    f.station_list.set_current_row(1); // 9955
    // No Filter reloads the whole table and keeps 9955 current, now at row 2.
    f.station_list.no_filter();
    EXPECT_FALSE(f.station_list.no_filter_enabled());
    EXPECT_EQ(m.value(f.station_list.current_row(), "Frequenza").toDouble(), 9955.0);

    // The search moves to the first row above the given frequency: 7000 finds 7205. With none
    // above, as for 12000, it stops on the last row.
    EXPECT_TRUE(f.station_list.find_frequency("7000.000"));
    EXPECT_EQ(m.value(f.station_list.current_row(), "Frequenza").toDouble(), 7205.0);
    EXPECT_TRUE(f.station_list.find_frequency("12000.000")); // none above: the last row
    EXPECT_EQ(f.station_list.current_row(), 2);
    f.station_list.set_current_row(0);
    f.station_list.tune_selected();
    f.station_list.set_current_row(2);
    // Text that is not a frequency returns false and goes back to the row last tuned, 6000 at row
    // 0.
    EXPECT_FALSE(f.station_list.find_frequency("RX ?")); // back to the station last tuned
    EXPECT_EQ(f.station_list.current_row(), 0);
    EXPECT_EQ(f.prompt.beeps, 3);
}

} // namespace
