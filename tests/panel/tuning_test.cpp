#include "panel_rig.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using Dir = RadioCommands::Direction;

namespace {

TEST(StepTuning, StepButtonsAndInitialStep) {
    struct Case {
        const char* keys;
        int selection;
        int step;
    } cases[] = {{"", 2, 10},
                 {"initial_step=9", 7, 2500},
                 {"initial_step=7\nuser_step=12345", 7, 1234},
                 {"initial_step=0", 0, 0},
                 {"initial_step=6", 6, 1250}};
    for (const Case& c : cases) {
        PanelRig rig("525", c.keys);
        EXPECT_EQ(rig.panel.steps.selection(), c.selection) << c.keys;
        EXPECT_EQ(rig.panel.steps.step(), c.step) << c.keys;
    }
    PanelRig rig("525");
    const int expected[] = {1, 10, 100, 500, 900, 1250, 2500};
    for (int s = 1; s <= 7; ++s) {
        EXPECT_EQ(rig.panel.steps.step_for(s), expected[s - 1]);
    }
}

// Held with autospeed 300, the button steps at 0, 300, 575, 825, 1050 ms and
// then every 200 ms. Checked as order and lower bounds: the machine may be
// slow, never fast.
TEST(StepTuning, AutoRepeatShortensTo200Milliseconds) {
    PanelRig rig("525", "autospeed=300\ninitial_step=3");
    rig.set_digits("00995500");
    QElapsedTimer held;
    QList<qint64> steps;
    const auto count_steps = [&] {
        while (steps.size() < rig.link.queued_commands().size() + rig.channel.writes.size()) {
            steps.append(held.elapsed());
        }
    };
    held.start();
    rig.panel.steps.frequency_pressed(Dir::Up);
    count_steps();
    EXPECT_TRUE(rig.panel.steps.repeating());
    EXPECT_FALSE(rig.smeter.is_running());
    wait_until(
        [&] {
            count_steps();
            return steps.size() >= 8;
        },
        5000);
    rig.panel.steps.frequency_released();
    EXPECT_FALSE(rig.panel.steps.repeating());
    ASSERT_GE(steps.size(), 8);
    const qint64 expected[] = {0, 300, 575, 825, 1050, 1250, 1450, 1650};
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(steps[i], expected[i] - 5) << "step " << i;
    }
    for (int i = 5; i < 8; ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 195) << "step " << i;
    }
    EXPECT_TRUE(rig.log.lines().contains("21:05:09:042 -> Intervallo = 275"));
    EXPECT_TRUE(rig.log.lines().contains("21:05:09:042 -> Intervallo = 200"));
    EXPECT_EQ(rig.panel.steps.repeat_interval(), 300);
}

TEST(StepTuning, ChannelButtons) {
    PanelRig rig("535");
    rig.state.set_channel_mode(true);
    rig.state.set_channel_number(5);
    rig.panel.steps.channel_pressed(Dir::Down, true);
    rig.panel.steps.channel_pressed(Dir::Up, false);
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"C199", "I", "C000", "I"}));
}

TEST(Dial, SpeedsAndIncrements) {
    EXPECT_EQ(Dial::speed_for(true, false, false, false), 1);
    EXPECT_EQ(Dial::speed_for(false, true, false, false), 2);
    EXPECT_EQ(Dial::speed_for(true, false, true, false), 3);
    EXPECT_EQ(Dial::speed_for(true, false, true, true), 4); // Alt wins
    EXPECT_EQ(Dial::speed_for(false, false, false, false), 0);
    EXPECT_EQ(Dial::increment_for(4), 250);
    EXPECT_EQ(Dial::increment_for(2), 25);
}

TEST(Dial, NoSecondFrequencyBeforeTheReportAndSpeedFourMoves2500Hz) {
    PanelRig rig("535");
    rig.receive("I0240995500000");
    QList<int> frames;
    QObject::connect(&rig.panel.dial, &Dial::frame_changed, [&](int f) { frames.append(f); });
    rig.panel.dial.pressed(Dir::Up, 4);
    EXPECT_FALSE(rig.panel.dial.hints_visible());
    const auto sent = [&] { return rig.channel.lines() + rig.link.queued_commands(); };
    ASSERT_TRUE(wait_until([&] { return frames.size() >= 3; }));
    EXPECT_EQ(sent(), (QStringList{"F09957500", "I"})); // three ticks, one frequency
    rig.receive("I0240995750000");
    ASSERT_TRUE(wait_until([&] { return sent().contains("F09960000"); }));
    rig.panel.dial.released();
    EXPECT_TRUE(rig.panel.dial.hints_visible());
    EXPECT_EQ(frames.mid(0, 3), (QList<int>{4, 8, 12}));
}

TEST(Dial, FramesWrapBothWays) {
    PanelRig rig("525");
    QList<int> frames;
    QObject::connect(&rig.panel.dial, &Dial::frame_changed, [&](int f) { frames.append(f); });
    rig.panel.dial.pressed(Dir::Down, 1);
    ASSERT_TRUE(wait_until([&] { return frames.size() >= 2; }));
    rig.panel.dial.released();
    EXPECT_EQ(frames.mid(0, 2), (QList<int>{28, 27}));
}

TEST(PanelKeyboard, FunctionKeysWaitForTheAnswer) {
    PanelRig rig("535");
    EXPECT_FALSE(rig.panel.keyboard.key_down(PanelKeyboard::F1)); // selects, passes on
    EXPECT_EQ(rig.panel.steps.selection(), 1);
    EXPECT_TRUE(rig.panel.keyboard.key_down(PanelKeyboard::F8));
    EXPECT_FALSE(rig.panel.keyboard.key_down(PanelKeyboard::F8 + 1)); // still waiting
    EXPECT_FALSE(rig.panel.keyboard.key_down(PanelKeyboard::KeypadPlus));
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"D1", "I"}));
    rig.receive("I0210995500000");
    EXPECT_TRUE(rig.panel.keyboard.key_down(PanelKeyboard::F8 + 1));
    EXPECT_EQ(rig.link.queued_commands().mid(2), (QStringList{"G1", "I"}));
    const QStringList log = rig.log.lines();
    EXPECT_EQ(log[0], "Function Key = 112");
    EXPECT_EQ(log[1], "Function Key = 119");
    EXPECT_EQ(log[2], "Wait answer ON");
    EXPECT_EQ(log.count("Wait answer ON"), 2);
}

// The keys that type: on the panel's keypad, except in a text field.
TEST(PanelKeyboard, TypingKeysBelongToThePanelOutsideTextFields) {
    using K = PanelKeyboard;
    const struct {
        QList<int> keys;
        bool in_text_field;
        QStringList queued;
        const char* display;
    } cases[] = {
        {{'7', '1', '0', '0', K::Enter}, false, {"F07100000\r", "I"}, "9955.000"},
        {{100, 101, 101, K::KeypadDecimal, 101, K::Enter}, false, {"F00455500\r", "I"}, "9955.000"},
        {{'7', '1', K::Escape}, false, {}, "9955.000"},
        {{'7', '1'}, false, {}, "71"},
        {{K::Enter}, false, {}, "9955.000"}, // nothing typed: Enter is the list's
        {{'7', '1', '0', '0', K::Enter}, true, {}, "9955.000"},
        {{K::Plus}, true, {}, "9955.000"},
        {{K::Plus}, false, {"F09955010", "I"}, "9955.000"},
    };
    for (const auto& c : cases) {
        PanelRig rig("535", "initial_step=1");
        rig.set_digits("09955000");
        rig.display.set_reported_frequency("9955.000");
        rig.display.set_text(ReceiverDisplay::Field::Frequency, "9955.000");
        for (int key : c.keys) {
            rig.panel.keyboard.key_down(key, c.in_text_field);
        }
        EXPECT_EQ(rig.link.queued_commands(), c.queued) << c.keys.size() << " " << c.in_text_field;
        if (c.queued.isEmpty()) {
            EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Frequency), c.display);
        }
    }
}

TEST(PanelKeyboard, PlusAndMinusTuneAStep) {
    PanelRig rig("525", "initial_step=4");
    rig.set_digits("00995500");
    EXPECT_TRUE(rig.panel.keyboard.key_down(PanelKeyboard::KeypadMinus));
    EXPECT_EQ(rig.link.queued_commands(), QStringList{"F00995000"});
    // F12 on the 525 clears the wait itself before the noise blanker.
    rig.state.set_awaiting_answer(false);
    EXPECT_TRUE(rig.panel.keyboard.key_down(PanelKeyboard::F12));
    EXPECT_FALSE(rig.state.now().awaiting_answer);
    EXPECT_TRUE(rig.panel.keyboard.key_down(PanelKeyboard::KeypadPlus));
}

} // namespace
