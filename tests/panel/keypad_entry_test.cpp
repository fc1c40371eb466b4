#include "panel_rig.h"

#include <gtest/gtest.h>

using Field = ReceiverDisplay::Field;

namespace {

struct Case {
    const char* model;
    const char* radio_keys;
    bool channel_mode;
    const char* keys;
    QStringList queued; // lines as queued, a caller's own CR included
    int beeps;
    const char* shown; // frequency display, or channel display in channel mode
};

TEST(KeypadEntry, FrequencyAndChannelEntry) {
    const Case cases[] = {
        {"525", "", false, "9955.1k", {"F00995510\r"}, 0, "9955.1"},
        {"535", "", false, "9955.1k", {"F09955100\r", "I"}, 0, "9955.1"},
        {"535", "", false, "9.95m", {"F09950000", "I"}, 0, "9.95"},
        {"525", "", false, "35m", {}, 1, "9955.000"}, // above 30 MHz: back to the report
        {"525", "converter=1", false, "35m", {"F03500000"}, 0, "35"},
        {"525", "", false, "123.456", {}, 1, "123.45"},
        {"525", "", false, "123.456k", {"F00012345\r"}, 1, "123.45"},
        {"525", "", false, "12345678", {}, 1, "1234567"},
        {"525", "", false, "k", {}, 1, "9955.000"},
        {"525", "", false, "m", {}, 1, "9955.000"},   // nothing typed: nothing to tune
        {"525", "", false, ".5k", {}, 1, "9955.000"}, // below the receiver's 90 kHz
        {"525", "", false, "90k", {"F00009000\r"}, 0, "90"},
        {"525", "", false, "95..1k", {"F00009510\r"}, 0, "95.1"},
        {"525", "", false, "99c", {}, 0, "9955.000"},
        {"535", "", false, "30001k", {}, 1, "9955.000"},
        {"535", "", false, "30001.0k", {}, 1, "9955.000"}, // a point lifts no limit
        {"535", "", false, "50110.0k", {}, 1, "9955.000"},
        {"535", "", false, "99.999k", {}, 1, "9955.000"},
        {"535", "", false, "9999999.999m", {"I"}, 1, ""}, // above 2147483647
        {"535", "", true, "250k", {"C007\r", "I"}, 0, "7"},
        {"535", "", true, "12kk", {"C012\r", "I", "C012\r", "I"}, 0, "12"},
        {"525", "", true, "1234", {}, 1, "234"},
        {"525", "", true, ".", {}, 1, "7"},
        {"525", "", true, "5c", {}, 0, "7"},
        {"525", "", true, "k", {}, 1, "7"},
        {"525", "", true, "5m", {}, 0, "5"},
    };
    for (const Case& c : cases) {
        PanelRig rig(c.model, c.radio_keys);
        rig.display.set_reported_frequency("9955.000");
        rig.display.set_text(Field::Frequency, "9955.000");
        rig.display.set_channel_text("7");
        rig.display.set_text(Field::Channel, "7");
        rig.state.set_channel_mode(c.channel_mode);
        rig.type(c.keys);
        const char* what = c.keys;
        EXPECT_EQ(rig.link.queued_commands(), c.queued) << c.model << " " << what;
        EXPECT_EQ(rig.prompt.beeps, c.beeps) << c.model << " " << what;
        EXPECT_EQ(rig.display.text(c.channel_mode ? Field::Channel : Field::Frequency), c.shown)
            << c.model << " " << what;
    }
}

TEST(KeypadEntry, ConfirmedEntryBecomesTheCurrentFrequencyAndStartsIdle) {
    PanelRig rig("525");
    rig.display.set_text(Field::StationName, "RAI");
    rig.type("7205k");
    EXPECT_EQ(rig.digits(), "00720500");
    EXPECT_TRUE(rig.panel.keypad.idle());
    EXPECT_TRUE(rig.display.text(Field::StationName).isEmpty());
    rig.type("6");
    EXPECT_EQ(rig.display.text(Field::Frequency), "6"); // a new entry
}

// Digits typed while LOCK gives the receiver to its own panel are refused
// and leave nothing behind: the next entry starts afresh.
TEST(KeypadEntry, KeysTypedWhileLockedLeaveNoTrace) {
    PanelRig rig("535");
    rig.display.set_reported_frequency("9955.000");
    rig.display.set_text(Field::Frequency, "9955.000");
    rig.state.set_remote(false);
    rig.type("96");
    EXPECT_EQ(rig.prompt.beeps, 2);
    EXPECT_EQ(rig.display.text(Field::Frequency), "9955.000");
    EXPECT_TRUE(rig.panel.keypad.idle());
    rig.state.set_remote(true);
    rig.type("7070k");
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"F07070000\r", "I"}));
}

TEST(KeypadEntry, OversizedValueKeepsTheTypedDigits) {
    PanelRig rig("535");
    rig.type("9999999.999m");
    EXPECT_FALSE(rig.panel.keypad.idle());
    EXPECT_EQ(rig.panel.keypad.whole_digits(), "9999999");
    EXPECT_EQ(rig.panel.keypad.decimal_digits(), "999");
    rig.type("c7205k");
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"I", "F07205000\r", "I"}));
}

TEST(KeypadEntry, ChannelEntryRecallsAndShowsTheStoredStation) {
    PanelRig rig("535");
    rig.panel.set_channel_lookup([](int n) -> std::optional<ChannelLabels> {
        return n == 12 ? std::optional<ChannelLabels>({"Radio Romania", "RRI"}) : std::nullopt;
    });
    rig.state.set_channel_mode(true);
    rig.type("012k");
    EXPECT_EQ(rig.state.now().channel_number, 12);
    EXPECT_EQ(rig.display.channel_text(), "12");
    EXPECT_EQ(rig.display.text(Field::StationName), "Radio Romania");
}

} // namespace
