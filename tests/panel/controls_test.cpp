/*
 * Drives the receiver panel through PanelRig and checks what each control leaves behind: the
 * commands queued on the link or written to the channel, the display state, the beeps and the
 * receiver state. The tests also cover the unlit segment cells, the band menu captions and modes,
 * the panel clock and the spoken S-meter with its pace. Every case builds a fresh PanelRig, so
 * nothing carries over between cases.
 */
#include "panel/ui/frequency_display.h"
#include "panel/ui/panel_accessibility.h"
#include "panel/ui/smeter_bar.h"
#include "panel_rig.h"
#include "support/wait.h"

#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using Dir = RadioCommands::Direction;
using Setting = RadioCommands::Setting;
using Field = ReceiverDisplay::Field;
using State = ReceiverDisplay::State;

namespace {

// radio_keys is handed to PanelRig as its second argument, for example "ExtBWFilter=1". queued is
// the exact, ordered list of commands that the link must hold after act.
struct Case {
    const char* what;
    const char* model;
    const char* radio_keys;
    std::function<void(PanelRig&)> act;
    QStringList queued;
};

// The expected lists show that several 535 actions end with an extra "I" that the 525 ones lack.
// Bandwidth menu entry 4 goes out as B3 in the case without the flag and as B4 in the case with
// it.
TEST(ReceiverControls, ControlsToCommands) {
    const Case cases[] = {
        {"mode menu", "535", "", [](PanelRig& r) { r.panel.controls.mode_menu(7); }, {"D7", "I"}},
        {"mode menu", "525", "", [](PanelRig& r) { r.panel.controls.mode_menu(4); }, {"D4"}},
        {"AGC menu", "535", "", [](PanelRig& r) { r.panel.controls.agc_menu(1); }, {"G1", "I"}},
        {"ATT menu", "525", "", [](PanelRig& r) { r.panel.controls.attenuator_menu(1); }, {"A1"}},
        {"EXT without flag",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.bandwidth_menu(4); },
         {"B3", "I"}},
        {"EXT with flag",
         "525",
         "ExtBWFilter=1",
         [](PanelRig& r) { r.panel.controls.bandwidth_menu(4); },
         {"B4"}},
        {"noise menu", "535", "", [](PanelRig& r) { r.panel.controls.noise_menu(2); }, {"N2", "N"}},
        {"noise menu", "525", "", [](PanelRig& r) { r.panel.controls.noise_menu(1); }, {"N1", "N"}},
        {"mode button",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.setting_pressed(Setting::Mode); },
         {"D5", "I"}},
        {"NB button",
         "525",
         "",
         [](PanelRig& r) { r.panel.controls.setting_pressed(Setting::NoiseBlanker); },
         {"N1", "N"}},
        {"VFO taking control back",
         "535",
         "",
         [](PanelRig& r) {
             // With remote control given up first, VFO takes control back (I0, H1, I) before it
             // sends the frequency.
             r.state.set_remote(false);
             r.panel.controls.vfo_pressed();
         },
         {"I0", "H1", "I", "F09955000"}},
        {"VFO", "525", "", [](PanelRig& r) { r.panel.controls.vfo_pressed(); }, {"F00995500"}},
        {"lock and unlock",
         "535",
         "",
         [](PanelRig& r) {
             // A first LOCK sends H0 and I1, and a second LOCK sends I0, H1 and I, undoing it.
             r.panel.controls.lock_pressed();
             r.panel.controls.lock_pressed();
         },
         {"H0", "I1", "I0", "H1", "I"}},
        {"channel button",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.channel_pressed(); },
         {"C007", "I"}},
        {"power",
         "535",
         "",
         [](PanelRig& r) {
             // On the 535 the first press sends H1, U00, T0 and the second sends H1, T1, U00, I.
             // The 525 case queues nothing at all.
             r.panel.controls.power_pressed();
             r.panel.controls.power_pressed();
         },
         {"H1", "U00", "T0", "H1", "T1", "U00", "I"}},
        {"power", "525", "", [](PanelRig& r) { r.panel.controls.power_pressed(); }, {}},
        {"PBS right click",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.pbs_pressed(true); },
         {"P+0000", "P"}},
        {"PBS move",
         "535",
         "",
         [](PanelRig& r) {
             // After a left press each change goes out as a signed four-digit value: -150 becomes
             // P-0150 and 2000 becomes P+2000. A right click instead sends P+0000 and then P.
             r.panel.controls.pbs_pressed(false);
             r.panel.controls.pbs_changed(-150);
             r.panel.controls.pbs_changed(2000);
         },
         {"P-0150", "P+2000"}},
        {"BWC",
         "535",
         "",
         [](PanelRig& r) {
             // Only the value set while held goes out (W0500), followed by W when the control is
             // released.
             r.panel.controls.bwc_pressed();
             r.panel.controls.bwc_changed(500);
             r.panel.controls.bwc_released();
         },
         {"W0500", "W"}},
        {"digit click up",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.display_clicked(false, 150, 10); },
         {"F09956000", "I"}},
        {"digit click down",
         "525",
         "",
         [](PanelRig& r) { r.panel.controls.display_clicked(false, 190, 30); },
         {"F00995490"}},
        {"digit click middle",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.display_clicked(false, 150, 22); },
         {}},
        {"digit click between digits",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.display_clicked(false, 170, 10); },
         {}},
        {"display right click",
         "535",
         "",
         [](PanelRig& r) { r.panel.controls.display_clicked(true, 150, 10); },
         {}},
        {"display click in channel mode",
         "535",
         "",
         [](PanelRig& r) {
             // In channel mode the same click that would raise a digit sends the shown frequency
             // unchanged (F09955000). The next test shows that this click also returns the display
             // to the VFO.
             r.state.set_channel_mode(true);
             r.panel.controls.display_clicked(false, 150, 10);
         },
         {"F09955000"}},
        {"ham band moved below 10 MHz",
         "525",
         "",
         [](PanelRig& r) {
             // The item is a copy, so the menu itself is not changed. With 9000 kHz and LSB,
             // activating it sends D3 and then F00900000.
             BandMenu::Item item = r.panel.bands.groups()[1].items[4];
             item.khz = 9000;
             item.mode = Mode::Lsb;
             r.panel.bands.activate(item);
         },
         {"D3", "F00900000"}},
        {"long waves",
         "535",
         "",
         [](PanelRig& r) { r.panel.bands.activate(r.panel.bands.groups()[0].items[0]); },
         {"D4", "F00150000", "I"}},
    };
    // The shown digits (09955000 on the 535, 00995500 on the 525) are the base of every frequency
    // command above. A click at x=150, y=10 raises one digit (09955000 to 09956000), and a click
    // at x=190, y=30 lowers another (00995500 to 00995490). Mode 4 is why the mode button sends
    // D5, and channel text "7" is why the channel button sends C007.
    for (const Case& c : cases) {
        PanelRig rig(c.model, c.radio_keys);
        rig.set_digits(rig.options.is_535() ? "09955000" : "00995500");
        rig.state.set_mode(Mode(4));
        rig.display.set_text(Field::Channel, "7");
        c.act(rig);
        EXPECT_EQ(rig.link.queued_commands(), c.queued) << c.what << " on " << c.model;
    }
}

TEST(ReceiverControls, DisplayStatesOfTheModeButtons) {
    PanelRig rig("535");
    rig.panel.controls.channel_pressed();
    EXPECT_EQ(rig.display.state(), State::Channel);
    EXPECT_TRUE(rig.state.now().channel_mode);
    rig.panel.controls.lock_pressed();
    EXPECT_EQ(rig.display.state(), State::Locked);
    EXPECT_FALSE(rig.state.now().remote);
    rig.set_digits("09955000");
    rig.panel.controls.display_clicked(false, 150, 10); // back to the VFO, control taken back
    EXPECT_EQ(rig.display.state(), State::Vfo);
    EXPECT_TRUE(rig.state.now().remote);
    EXPECT_FALSE(rig.state.now().channel_mode);
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"H0", "I1", "I0", "H1", "I", "F09955000"}));
}

// While LOCK hands the receiver to its own panel, every control of ours that
// would send a command beeps and sends nothing; LOCK, VFO and the channel
// button end the lock.
TEST(ReceiverControls, EveryControlIsRefusedWithABeepWhileLocked) {
    // Each control is tried on its own rig that was locked first. Only the lock's own H0 and I1
    // may appear among the lines written and queued, with exactly one beep added, and the receiver
    // must neither wait for an answer nor leave the Locked state.
    const struct {
        const char* what;
        std::function<void(PanelRig&)> act;
    } controls[] = {
        {"step UP held",
         [](PanelRig& r) {
             r.panel.steps.frequency_pressed(Dir::Up);
             run_events_for(700);
         }},
        {"digit click", [](PanelRig& r) { r.panel.controls.display_clicked(false, 150, 10); }},
        {"dial",
         [](PanelRig& r) {
             r.panel.dial.pressed(Dir::Up, 1);
             r.panel.dial.released();
         }},
        {"keypad digit", [](PanelRig& r) { r.type("7"); }}, // each key beeps on its own
        {"keypad kHz", [](PanelRig& r) { r.type("k"); }},
        {"keypad MHz", [](PanelRig& r) { r.type("m"); }},
        {"mode button", [](PanelRig& r) { r.panel.controls.setting_pressed(Setting::Mode); }},
        {"AGC menu", [](PanelRig& r) { r.panel.controls.agc_menu(1); }},
        {"noise blanker menu", [](PanelRig& r) { r.panel.controls.noise_menu(1); }},
        {"F8", [](PanelRig& r) { r.panel.keyboard.key_down(PanelKeyboard::F8); }},
        {"keypad plus", [](PanelRig& r) { r.panel.keyboard.key_down(PanelKeyboard::KeypadPlus); }},
        {"CH +", [](PanelRig& r) { r.panel.steps.channel_pressed(Dir::Up, false); }},
        {"band menu",
         [](PanelRig& r) { r.panel.bands.activate(r.panel.bands.groups()[0].items[0]); }},
        {"PBS reset",
         [](PanelRig& r) {
             r.panel.controls.pbs_pressed(true);
             r.panel.controls.pbs_changed(500);
             r.panel.controls.pbs_released();
         }},
        {"BWC",
         [](PanelRig& r) {
             r.panel.controls.bwc_pressed();
             r.panel.controls.bwc_changed(3);
             r.panel.controls.bwc_released();
         }},
    };
    for (const auto& c : controls) {
        PanelRig rig("535");
        rig.set_digits("09955000");
        rig.display.set_reported_frequency("9955.000");
        rig.panel.controls.lock_pressed();
        const int beeps = rig.prompt.beeps;
        c.act(rig);
        // Releasing both step buttons ends any held repeat, so that nothing started by the action
        // is still sending.
        rig.panel.steps.channel_released();
        rig.panel.steps.frequency_released();
        QStringList sent = rig.channel.lines() + rig.link.queued_commands();
        // Lines that read "M" are ignored in the comparison, whichever of the two lists holds
        // them.
        sent.removeAll("M");
        EXPECT_EQ(sent, (QStringList{"H0", "I1"})) << c.what;
        EXPECT_EQ(rig.prompt.beeps, beeps + 1) << c.what;
        EXPECT_FALSE(rig.state.now().awaiting_answer) << c.what;
        EXPECT_EQ(rig.display.state(), State::Locked) << c.what;
    }
    // LOCK again ends the lock, and the controls work once more.
    PanelRig rig("535");
    // Keyboard entry is the one frequency command shown with a trailing "\r" (F07205000\r),
    // followed by I.
    rig.panel.controls.lock_pressed();
    rig.panel.controls.lock_pressed();
    rig.type("7205k");
    EXPECT_EQ(rig.link.queued_commands(),
              (QStringList{"H0", "I1", "I0", "H1", "I", "F07205000\r", "I"}));
}

// Expected strings shorter than nine cells are padded on the left with '8', so "8888 888" is
// compared as "88888 888". Text that is not a number, such as "Radio OFF" or "RX lost", leaves
// every cell blank. "CH 12" keeps unlit eights only in its last two cells.
TEST(SegmentDisplay, UnlitEightsStandBehindDigitsOnly) {
    const struct {
        const char* text;
        const char* unlit; // nine cells
    } cases[] = {
        {"9955.000", "8888 888"},   {"71", "888888888"},   {"", "888888888"},
        {"Radio OFF", "         "}, {"RX ?", "         "}, {"RX lost", "         "},
        {"CH 12", "       88"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentDisplay::unlit_cells(c.text, 9), QString(c.unlit).rightJustified(9, u'8'))
            << c.text;
    }
}

// Turning the radio off shows "Radio OFF" and drops the meter from 40 to 0. Polling restarts only
// once the queued commands have drained, and the last line written is then "I". On the 525 the
// power button only beeps and never lights.
TEST(ReceiverControls, RadioOffAndOnDisplayAndPolling) {
    PanelRig rig("535");
    rig.display.set_smeter(40);
    rig.panel.controls.power_pressed();
    EXPECT_TRUE(rig.panel.controls.power_lit());
    EXPECT_EQ(rig.display.text(Field::Frequency), "Radio OFF");
    EXPECT_EQ(rig.display.smeter(), 0);
    rig.panel.controls.power_pressed();
    EXPECT_FALSE(rig.smeter.is_running()); // only after the 500 ms pause
    ASSERT_TRUE(rig.drain());
    EXPECT_TRUE(rig.smeter.is_running());
    EXPECT_EQ(rig.channel.lines().last(), "I");

    PanelRig r525("525");
    r525.panel.controls.power_pressed();
    EXPECT_EQ(r525.prompt.beeps, 1);
    EXPECT_FALSE(r525.panel.controls.power_lit());
}

// The button follows the monitor's own state and not its own last press. After an outside mute,
// the first click lights the button and lets the audio pass, and the second click mutes it again.
TEST(ReceiverControls, MuteButtonAndMonitorToggleFromTheirOwnState) {
    PanelRig rig("535");
    rig.panel.monitor.mute(); // a channel transfer muted the output
    rig.panel.controls.mute_clicked();
    EXPECT_TRUE(rig.panel.controls.mute_lit());
    EXPECT_TRUE(rig.panel.monitor.passing());
    rig.panel.controls.mute_clicked();
    EXPECT_FALSE(rig.panel.controls.mute_lit());
    EXPECT_FALSE(rig.panel.monitor.passing());
}

// The pressed picture outlasts the release and clears by itself later, which wait_until waits for.
TEST(ReceiverControls, SettingButtonPictureStaysPressedBriefly) {
    PanelRig rig("525");
    rig.panel.controls.setting_pressed(Setting::Agc);
    EXPECT_TRUE(rig.panel.controls.setting_shown_pressed(Setting::Agc));
    rig.panel.controls.setting_released(Setting::Agc);
    EXPECT_TRUE(rig.panel.controls.setting_shown_pressed(Setting::Agc));
    ASSERT_TRUE(
        wait_until([&] { return !rig.panel.controls.setting_shown_pressed(Setting::Agc); }));
}

// The modes follow the frequencies read from the ini: ham5 at 9000 kHz becomes LSB and ham1 at
// 14000 kHz becomes USB, in place of the defaults checked above.
TEST(BandMenu, CaptionsKeysAndModes) {
    PanelRig rig("525", "");
    const auto& groups = rig.panel.bands.groups();
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].caption, "Broadcast");
    EXPECT_EQ(groups[0].items.size(), 15);
    EXPECT_EQ(groups[0].items[1].caption, "Medium Waves  ( 531 -1630 kHz)");
    EXPECT_EQ(groups[0].items[14].key, "br15");
    EXPECT_EQ(groups[1].items[0].caption, "160 meter");
    EXPECT_EQ(groups[1].items[0].mode, Mode::Lsb);
    EXPECT_EQ(groups[1].items[4].caption, "30   meter");
    EXPECT_EQ(groups[1].items[4].mode, Mode::Usb);
    EXPECT_EQ(groups[1].items[10].caption, "CB band");
    EXPECT_EQ(groups[2].items[0].khz, 2182);
    EXPECT_EQ(groups[3].items[4].caption, "Personal 5");
    EXPECT_EQ(groups[3].items[4].khz, 10000);

    IniFile ini = IniFile::from_bytes("[bands]\nham5=9000\nham1=14000\n");
    const Settings s = read_settings(ini);
    BandMenu menu(rig.panel.context, s);
    EXPECT_EQ(menu.groups()[1].items[4].mode, Mode::Lsb);
    EXPECT_EQ(menu.groups()[1].items[0].mode, Mode::Usb);
    menu.activate(menu.groups()[1].items[4]);
    EXPECT_EQ(rig.link.queued_commands(), (QStringList{"D3", "F00900000"}));
}

// The local time carries a +3600 s offset, so UTC reads one hour earlier. Only the local text
// shows the milliseconds (042).
TEST(PanelClock, LocalWithMillisecondsOrUtcToTheSecond) {
    FakeClock clock;
    clock.local = QDateTime(QDate(2026, 12, 13), QTime(21, 5, 9, 42), QTimeZone(3600));
    EXPECT_EQ(PanelClock(clock, false).text(), "21:05:09:042");
    EXPECT_EQ(PanelClock(clock, true).text(), "20:05:09");
}

} // namespace

namespace {

// The S-meter as spoken: S units to S9, dB above; a moving meter is told at
// most twice a second, and its last reading is told when it settles.
TEST(SMeterBar, ReadingsAndTheirPace) {
    // Up to bar 45 each S unit is five steps (5 is S1, 40 is S8, 45 is S9). Above that each step
    // is 2 dB, so 55 gives (55-45)×2 = 20 dB.
    const struct {
        int bar;
        const char* spoken;
    } readings[] = {{0, "S0"},        {5, "S1"},         {40, "S8"},       {45, "S9"},
                    {46, "S9 +2 dB"}, {55, "S9 +20 dB"}, {75, "S9 +60 dB"}};
    for (const auto& r : readings) {
        EXPECT_EQ(smeter_reading(r.bar), r.spoken) << r.bar;
    }
    // The spoken value lags behind the bar: 40 and 50 come within the pause, so only 30 is told at
    // first. 50 is told once the pace allows, within the two seconds given.
    SMeterBar bar;
    bar.set_value(30);
    EXPECT_EQ(bar.spoken_value(), 30) << "the first change is told at once";
    bar.set_value(40);
    bar.set_value(50);
    EXPECT_EQ(bar.spoken_value(), 30) << "the next ones wait";
    EXPECT_EQ(bar.value(), 50) << "while the bar itself follows";
    ASSERT_TRUE(wait_until([&] { return bar.spoken_value() == 50; }, 2000));
}

} // namespace
