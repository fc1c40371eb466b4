/*
 * Drives the Receiver facade through a ReceiverRig and compares the lines the fake channel
 * received with the expected command lists, for both models. Each row starts from a fresh rig with
 * remote and channel mode preset. "M" lines are removed first because the S-meter poller can
 * interleave them. Refusals are checked by a beep and an empty list, and a tune's frequency must
 * become the current one as soon as it is sent.
 */
#include "support/receiver_rig.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every kind of tune on both models, against the bytes the receiver gets:
// the settings before the frequency in their order, the mode again after
// it, control taken back first, the keypad's second CR, and a frequency out
// of range refused with a beep and nothing sent.
TEST(Receiver, TunesOnBothModels) {
    using T = Receiver::Tune;
    // Builds a Tune with the given hertz and lets the lambda fill in the rest.
    const auto with = [](qint64 hz, auto&& change) {
        T t;
        t.hz = hz;
        change(t);
        return t;
    };
    const struct {
        const char* name;
        const char* model;
        bool remote;
        T tune;
        QStringList sent;
    } cases[] = {
        {"frequency alone", "535", true, with(7205000, [](T&) {}), {"F07205000", "I"}},
        {"frequency alone", "525", true, with(7205000, [](T&) {}), {"F00720500"}},
        {"a listed station",
         "535",
         true,
         with(9420000,
              [](T& t) {
                  t.before = {Mode::Am, Agc::Fast, Bandwidth::Narrow, Attenuator::Off};
                  t.mode_after = Mode::Am;
                  t.take_control = true;
              }),
         {"D4", "G1", "B2", "A0", "F09420000", "D4", "I"}},
        {"a listed station, the receiver on its own panel",
         "525",
         false,
         with(9420000,
              [](T& t) {
                  t.before = {Mode::Usb, Agc::Slow, Bandwidth::Ext, Attenuator::On};
                  t.mode_after = Mode::Usb;
                  t.take_control = true;
              }),
         {"H1", "D2", "G0", "B3", "A1", "F00942000", "D2"}}, // EXT is AUX without the option
        {"a spot",
         "535",
         true,
         with(7040000,
              [](T& t) {
                  t.before.mode = Mode::Lsb;
                  t.before.bandwidth = Bandwidth::Inter;
              }),
         {"D3", "B1", "F07040000", "I"}},
        {"a satellite's downlink",
         "535",
         true,
         with(14100000, [](T& t) { t.mode_after = Mode::Fm; }),
         {"F14100000", "D5", "I"}},
        {"the keypad's kHz key",
         "535",
         true,
         with(7205500, [](T& t) { t.second_cr = true; }),
         {"F07205500\r", "I"}},
        {"above 30 MHz", "535", true, with(30000001, [](T&) {}), {}},
        {"below 90 kHz", "525", true, with(89990, [](T&) {}), {}},
        {"between two steps of the 525", "525", true, with(7205005, [](T&) {}), {}},
        {"no frequency", "535", true, with(-1, [](T&) {}), {}},
    };
    for (const auto& c : cases) {
        ReceiverRig rig(c.model);
        rig.state.set_remote(c.remote);
        // Channel mode starts on, so the check below can show that only a tune that was sent
        // leaves it.
        rig.state.set_channel_mode(true);
        rig.receiver.tune(c.tune);
        ASSERT_TRUE(rig.drain());
        QStringList sent = rig.channel.lines();
        // The S-meter poller may have sent "M" meanwhile.
        sent.removeAll("M");
        EXPECT_EQ(sent, c.sent) << c.name << " " << c.model;
        const bool tuned = !c.sent.isEmpty();
        EXPECT_EQ(rig.prompt.beeps, tuned ? 0 : 1) << c.name;
        EXPECT_EQ(rig.state.now().channel_mode, !tuned) << c.name;
        if (tuned) {
            // The rig's digits must equal the F command's eight digits right after the tune,
            // before any answer arrives.
            EXPECT_EQ(rig.digits(), c.sent.filter(QRegularExpression("^F")).first().mid(1, 8))
                << c.name << ": the frequency is the current one at once";
            // A tune that takes control must leave the receiver marked as remote.
            EXPECT_TRUE(rig.state.now().remote || !c.tune.take_control);
        }
    }
}

// The facade's other commands on both models, against the bytes the
// receiver gets; the NRD-525 is asked for nothing (it reports on its own).
TEST(Receiver, CommandsOnBothModels) {
    using R = Receiver;
    const struct {
        const char* name;
        std::function<void(R&)> act;
        QStringList sent_535;
        QStringList sent_525;
        // Most rows start with remote on; the rows that set this to false test taking control
        // back.
        bool remote = true;
    } cases[] = {
        {"a mode chosen", [](R& r) { r.choose(Mode::Usb); }, {"D2", "I"}, {"D2"}},
        {"an AGC chosen", [](R& r) { r.choose(Agc::Fast); }, {"G1", "I"}, {"G1"}},
        {"the attenuator", [](R& r) { r.choose(Attenuator::On); }, {"A1", "I"}, {"A1"}},
        {"EXT without the option", [](R& r) { r.choose(Bandwidth::Ext); }, {"B3", "I"}, {"B3"}},
        {"the noise blanker", [](R& r) { r.choose(NoiseBlanker::Nb2); }, {"N2", "N"}, {"N2", "N"}},
        {"mode and filter",
         [](R& r) { r.set_mode(Mode::Lsb, Bandwidth::Narrow); },
         {"D3", "B2", "I"},
         {"D3", "B2"}},
        {"a channel", [](R& r) { r.recall_channel(5); }, {"C005"}, {"C005"}},
        {"a channel from the keypad",
         [](R& r) { r.recall_channel(12, R::LineEnd::TwoCr); },
         {"C012\r"},
         {"C012\r"}},
        {"a listed channel, the receiver on its own panel",
         [](R& r) { EXPECT_TRUE(r.recall_listed_channel(7, true, "Voice", "VOG")); },
         {"I0", "H1", "C007", "I"},
         {"I0", "H1", "C007"},
         false},
        {"a listed channel without a frequency",
         [](R& r) { EXPECT_FALSE(r.recall_listed_channel(7, false, "", "")); },
         {"I"},
         {}},
        {"a listed channel out of the memory",
         [](R& r) { EXPECT_FALSE(r.recall_listed_channel(200, true, "", "")); },
         {"I"},
         {}},
        {"back to the VFO, control taken back",
         [](R& r) { r.to_vfo(true); },
         {"I0", "H1", "I", "F07205000"},
         {"I0", "H1", "F00720500"},
         false},
        {"back to the VFO as rigctld asks",
         [](R& r) { r.to_vfo(false); },
         {"F07205000"},
         {"F00720500"}},
        {"power on", [](R& r) { r.power(true); }, {"H1", "T1", "U00"}, {"H1", "T1", "U00"}},
        {"power off", [](R& r) { r.power(false); }, {"H1", "U00", "T0"}, {"H1", "U00", "T0"}},
        {"relay on", [](R& r) { r.relay(R::Relay::On); }, {"O1"}, {"O1"}},
        {"relay on the squelch", [](R& r) { r.relay(R::Relay::Squelch); }, {"U02"}, {"U02"}},
        {"relay off", [](R& r) { r.relay(R::Relay::Off); }, {"O0"}, {"O0"}},
        {"LOCK", [](R& r) { r.release_control(); }, {"H0", "I1"}, {"H0", "I1"}},
        {"the memory read", [](R& r) { r.dump_channels(); }, {"L001199"}, {"L001199"}},
        {"the memory cleared", [](R& r) { r.clear_channels(); }, {"Z1"}, {"Z1"}},
    };
    for (const auto& c : cases) {
        for (const char* model : {"535", "525"}) {
            ReceiverRig rig(model);
            // The frequency is set so that the VFO rows have something to resend.
            rig.state.set_frequency_hz(7'205'000);
            rig.state.set_remote(c.remote);
            c.act(rig.receiver);
            ASSERT_TRUE(rig.drain());
            QStringList sent = rig.channel.lines();
            sent.removeAll("M");
            EXPECT_EQ(sent, QString(model) == "535" ? c.sent_535 : c.sent_525)
                << c.name << " " << model;
            // LOCK is the only command that gives up remote control.
            EXPECT_TRUE(rig.state.now().remote || QString(c.name) == "LOCK") << c.name;
        }
    }
}

// A listed station's texts: a setting outside the vocabulary sends what the
// receiver has now; the panel shows the station.
TEST(Receiver, AStationsStoredTexts) {
    ReceiverRig rig("535");
    // The preset values are what the station's unknown texts fall back to.
    rig.state.set_mode(Mode(2));
    rig.state.set_agc(Agc(0));
    rig.state.set_bandwidth(Bandwidth(1));
    rig.state.set_attenuator(Attenuator(1));
    // The fields are frequency, mode, AGC, bandwidth, attenuator, name and call. "SSB?", "" and
    // "x" fall back to D2, G0 and A1, and "WIDE" maps to B0.
    EXPECT_TRUE(rig.receiver.tune_station({"9420.000", "SSB?", "", "WIDE", "x", "Voice", "VOG"}));
    // 30000.001 kHz is out of range, so nothing is sent and this gives the one beep.
    EXPECT_FALSE(rig.receiver.tune_station({"30000.001", "AM", "FAST", "WIDE", "OFF", "", ""}));
    ASSERT_TRUE(rig.drain());
    QStringList sent = rig.channel.lines();
    sent.removeAll("M");
    EXPECT_EQ(sent, (QStringList{"D2", "G0", "B0", "A1", "F09420000", "D2", "I"}));
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::StationName), "Voice");
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::StationCall), "VOG");
    EXPECT_EQ(rig.prompt.beeps, 1);
}

} // namespace
