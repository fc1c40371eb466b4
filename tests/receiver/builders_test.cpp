#include "support/receiver_rig.h"

#include <gtest/gtest.h>

using Dir = RadioCommands::Direction;
using Setting = RadioCommands::Setting;

namespace {

struct TuneCase {
    const char* model;
    bool converter;
    const char* digits;
    Dir dir;
    int amount;
    QStringList sent;
    int beeps;
};

void prepare(ReceiverRig& rig, const TuneCase& c) {
    rig.options.converter = c.converter;
    rig.set_digits(QString::fromLatin1(c.digits));
}

TEST(Builders, TuneByStep) {
    const TuneCase cases[] = {
        {"525", false, "00995500", Dir::Up, 500, {"F00996000"}, 0},
        {"535", false, "09955000", Dir::Up, 500, {"F09960000", "I"}, 0},
        {"525", false, "00995500", Dir::Down, 1, {"F00995499"}, 0},
        {"525", false, "02999500", Dir::Up, 501, {}, 1},           // 3000001: above 30 MHz
        {"525", true, "02999500", Dir::Up, 501, {"F03000001"}, 0}, // converter: VHF and UHF
        {"535", false, "29999000", Dir::Up, 100, {"F30000000", "I"}, 0},
        {"535", false, "29999000", Dir::Up, 101, {}, 1},
        {"525", false, "00000100", Dir::Down, 500, {}, 1},            // below zero
        {"525", false, "00009500", Dir::Down, 500, {"F00009000"}, 0}, // 90 kHz
        {"525", false, "00009500", Dir::Down, 501, {}, 1},
        {"525", false, "", Dir::Up, 10, {}, 1},
        {"535", false, "RX ?", Dir::Up, 10, {}, 1},
    };
    for (const TuneCase& c : cases) {
        ReceiverRig rig(c.model);
        prepare(rig, c);
        rig.display.set_text(ReceiverDisplay::Field::StationName, "RAI");
        rig.commands.tune_by_step(c.dir, c.amount);
        EXPECT_EQ(rig.link.queued_commands(), c.sent) << c.model << " " << c.digits;
        EXPECT_EQ(rig.prompt.beeps, c.beeps) << c.model << " " << c.digits;
        EXPECT_TRUE(rig.display.text(ReceiverDisplay::Field::StationName).isEmpty());
    }
}

TEST(Builders, TuningDoesNothingWithoutRemoteOrInChannelMode) {
    for (int variant = 0; variant < 2; ++variant) {
        ReceiverRig rig("535");
        rig.set_digits("09955000");
        if (variant == 0) {
            rig.state.set_remote(false);
        } else {
            rig.state.set_channel_mode(true);
        }
        rig.commands.tune_by_step(Dir::Up, 10);
        rig.commands.tune_by_digit(Dir::Up, 1000);
        rig.commands.tune_by_dial(Dir::Up, 1);
        EXPECT_TRUE(rig.link.queued_commands().isEmpty());
        // Locked, each refusal beeps; in channel mode the steps are silent.
        EXPECT_EQ(rig.prompt.beeps, variant == 0 ? 3 : 0);
    }
}

TEST(Builders, TuneByDigit) {
    const TuneCase cases[] = {
        {"525", false, "00995500", Dir::Up, 1, {}, 1}, // no 1 Hz digit on the 525
        {"525", false, "00995500", Dir::Up, 1000, {"F00995600"}, 0},
        {"525", false, "00995500", Dir::Down, 10000000, {}, 1},
        {"535", false, "09955000", Dir::Up, 1, {"F09955001", "I"}, 0},
        {"535", false, "09955000", Dir::Down, 1000000, {"F08955000", "I"}, 0},
        {"535", false, "00100000", Dir::Down, 1, {}, 1}, // below 100 kHz
        {"535", false, "00099990", Dir::Up, 10, {"F00100000", "I"}, 0},
        {"535", false, "29999999", Dir::Up, 10, {}, 1},
    };
    for (const TuneCase& c : cases) {
        ReceiverRig rig(c.model);
        prepare(rig, c);
        rig.commands.tune_by_digit(c.dir, c.amount);
        EXPECT_EQ(rig.link.queued_commands(), c.sent) << c.model << " " << c.amount;
        EXPECT_EQ(rig.prompt.beeps, c.beeps) << c.model << " " << c.amount;
    }
}

TEST(Builders, DialWaitsForEachReportBeforeItsNextStep) {
    ReceiverRig rig("535");
    rig.commands.tune_by_dial(Dir::Up, 250); // nothing reported yet
    EXPECT_TRUE(rig.link.queued_commands().isEmpty());

    rig.receive("I0240995500000");
    rig.commands.tune_by_dial(Dir::Up, 250);
    rig.commands.tune_by_dial(Dir::Up, 250); // the receiver has not reported
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"F09957500", "I"}));

    rig.receive("I0240995750000");
    rig.commands.tune_by_dial(Dir::Down, 25);
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"F09957500", "I", "F09957250", "I"}));
}

// A step beyond the range beeps and leaves the dial free: no report is
// awaited for a frequency that was never sent.
TEST(Builders, DialRefusedAtTheEdgeTurnsBackAtOnce) {
    ReceiverRig rig("535");
    rig.receive("I0240010000000"); // 100 kHz
    rig.commands.tune_by_dial(Dir::Down, 1);
    EXPECT_EQ(rig.prompt.beeps, 1);
    rig.commands.tune_by_dial(Dir::Up, 1);
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"F00100010", "I"}));
}

TEST(Builders, DialOnThe525MovesInTenHertzUnits) {
    ReceiverRig rig("525");
    rig.receive("F00995500");
    rig.commands.tune_by_dial(Dir::Down, 100);
    EXPECT_EQ(rig.link.queued_commands(), QStringList{"F00995400"});
}

TEST(Builders, CycleSetting) {
    struct Case {
        const char* model;
        bool ecss;
        bool ext_bw;
        Setting which;
        int start;
        QStringList sent;
    } cases[] = {
        {"525", false, false, Setting::Mode, 5, {"D6"}},
        {"525", false, false, Setting::Mode, 6, {"D0"}},
        {"535", false, false, Setting::Mode, 6, {"D0", "I"}},
        {"535", true, false, Setting::Mode, 6, {"D7", "I"}},
        {"535", true, false, Setting::Mode, 8, {"D0", "I"}},
        {"525", false, false, Setting::Agc, 2, {"G0"}},
        {"535", false, false, Setting::Agc, 0, {"G1", "I"}},
        {"525", false, false, Setting::Attenuator, 1, {"A0"}},
        {"525", false, false, Setting::Bandwidth, 3, {"B0"}},
        {"525", false, true, Setting::Bandwidth, 3, {"B4"}},
        {"535", false, true, Setting::Bandwidth, 4, {"B0", "I"}},
        {"525", false, false, Setting::NoiseBlanker, 0, {"N1", "N"}},
        {"535", false, false, Setting::NoiseBlanker, 2, {"N0", "N", "I"}},
    };
    for (const Case& c : cases) {
        ReceiverRig rig(c.model);
        rig.options.ecss = c.ecss;
        rig.options.ext_bw = c.ext_bw;
        rig.state.set_mode(Mode(c.start));
        rig.state.set_agc(Agc(c.start));
        rig.state.set_attenuator(Attenuator(c.start));
        rig.state.set_bandwidth(Bandwidth(c.start));
        rig.state.set_noise_blanker(NoiseBlanker(c.start));
        rig.state.set_awaiting_answer(true);
        rig.smeter.start();
        rig.commands.cycle_setting(c.which);
        EXPECT_EQ(rig.link.queued_commands(), c.sent) << c.model << " " << int(c.which);
        EXPECT_FALSE(rig.smeter.is_running());
        // On the 525 the noise blanker clears the wait for an answer first.
        EXPECT_EQ(rig.state.now().awaiting_answer,
                  !(c.which == Setting::NoiseBlanker && QLatin1String(c.model) == "525"));
        ASSERT_TRUE(rig.drain());
        EXPECT_EQ(rig.smeter.is_running(), QLatin1String(c.model) == "535");
    }
}

TEST(Builders, StepChannelWrapsAndSendsOnlyInChannelMode) {
    struct Case {
        int from;
        Dir dir;
        int count;
        bool channel_mode;
        QStringList sent;
        const char* shown;
        const char* channel_text;
    } cases[] = {
        {5, Dir::Down, 10, true, {"C199", "I"}, "199", "199"},
        {195, Dir::Up, 10, true, {"C000", "I"}, "0", "0"},
        {7, Dir::Down, 1, true, {"C006", "I"}, "6", "006"},
        {7, Dir::Up, 1, true, {"C008", "I"}, "8", "8"},
        {199, Dir::Up, 1, true, {"C000", "I"}, "0", "0"},
        {7, Dir::Up, 1, false, {}, "8", "7"},
    };
    for (const Case& c : cases) {
        ReceiverRig rig("535");
        rig.state.set_channel_number(c.from);
        rig.display.set_channel_text(QString::number(c.from));
        rig.state.set_channel_mode(c.channel_mode);
        rig.commands.set_channel_lookup([](int n) -> std::optional<ChannelLabels> {
            if (n == 199) {
                return ChannelLabels{"Radio Habana", "RHC"};
            }
            return std::nullopt;
        });
        rig.commands.step_channel(c.dir, c.count);
        EXPECT_EQ(rig.link.queued_commands(), c.sent) << c.from;
        EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Channel), c.shown) << c.from;
        EXPECT_EQ(rig.display.channel_text(), c.channel_text) << c.from;
        if (QLatin1String(c.shown) == "199") {
            EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::StationName), "Radio Habana");
        }
    }
}

TEST(Builders, RecallDisplayedChannel) {
    ReceiverRig rig("525");
    rig.state.set_channel_mode(true);
    rig.commands.recall_displayed_channel(); // "-.-": nothing to recall
    EXPECT_TRUE(rig.link.queued_commands().isEmpty());
    rig.display.set_text(ReceiverDisplay::Field::Channel, "7");
    rig.commands.recall_displayed_channel();
    EXPECT_EQ(rig.link.queued_commands(), QStringList{"C007"});
}

TEST(Builders, RecallVfoAndRequestStatus) {
    ReceiverRig r525("525");
    r525.set_digits("00995500");
    r525.commands.recall_vfo();
    r525.commands.request_status(); // the 525 reports by itself: nothing
    EXPECT_EQ(r525.link.queued_commands(), QStringList{"F00995500"});
}

} // namespace
