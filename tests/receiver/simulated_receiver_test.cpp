/*
 * Checks SimulatedReceiver, whose handle() takes one command line and returns the answer lines.
 * The NRD-535 model answers queries and takes settings silently, while the NRD-525 echoes each
 * setting and gives no status. Channel memory is written with K or E1, dumped with L and cleared
 * with Z1, and it can be loaded from and written to text. Fault settings and a signal map change
 * what handle() returns.
 */
#include "nrdsim/simulated_receiver.h"

#include <gtest/gtest.h>

namespace {

using Sim = SimulatedReceiver;

TEST(SimulatedReceiver, Nrd535AnswersStatusAndKeepsState) {
    Sim rx(Sim::Model::Nrd535);
    EXPECT_EQ(rx.handle("I"), QStringList{"I0240995500000"});
    EXPECT_TRUE(rx.handle("F07205000").isEmpty());
    EXPECT_TRUE(rx.handle("D3").isEmpty());
    // After F07205000 and D3 the status shows mode digit 3 and the frequency digits 7205000.
    EXPECT_EQ(rx.handle("I"), QStringList{"I0230720500000"});
    EXPECT_EQ(rx.handle("?"), QStringList{"?V1.10"});
    rx.handle("P-0150");
    EXPECT_EQ(rx.handle("P"), QStringList{"P-0150"});
    rx.handle("N2");
    EXPECT_EQ(rx.handle("N"), QStringList{"N2"});
    const QStringList m = rx.handle("M");
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith('M') && m[0].size() == 4);
}

TEST(SimulatedReceiver, Nrd535ChannelsWriteDumpAndClear) {
    Sim rx(Sim::Model::Nrd535);
    // K writes channel 010. The dump returns one L line for each of the 199 channels, and an empty
    // channel reads as V followed by zeros.
    rx.handle("K010124072050001");
    const QStringList dump = rx.handle("L001199");
    ASSERT_EQ(dump.size(), 199);
    EXPECT_EQ(dump[9], "L010124072050001");
    EXPECT_EQ(dump[198], "L199V00000000000");
    rx.handle("Z1");
    EXPECT_EQ(rx.handle("L001199")[9], "L010V00000000000");
}

// The memory file: the dump lines' form, read back whole; a bad line
// changes nothing and is named.
TEST(SimulatedReceiver, MemoryTextLoadsAndDumps) {
    Sim rx(Sim::Model::Nrd525);
    QString error;
    // Memory text uses the dump lines without their L. A line starting with # is skipped, and
    // "002V" marks channel 2 empty.
    ASSERT_TRUE(rx.load_memory("# two channels\n010124072050001\n002V\n", &error))
        << error.toStdString();
    EXPECT_EQ(rx.channel(10).frequency_hz, 7205000);
    EXPECT_EQ(rx.channel(10).mode, 4);
    EXPECT_TRUE(rx.channel(2).empty);
    const QString text = rx.memory_text();
    EXPECT_EQ(text.count(u'\n'), 199);
    EXPECT_TRUE(text.contains("\n010124072050001\n"));
    Sim copy(Sim::Model::Nrd535);
    ASSERT_TRUE(copy.load_memory(text, &error));
    EXPECT_EQ(copy.memory_text(), text);
    for (const char* bad :
         {"200V", "000V", "01012407205000", "01x124072050001", "010124072050001x"}) {
        EXPECT_FALSE(copy.load_memory(QString("001V\n") + bad, &error)) << bad;
        EXPECT_TRUE(error.startsWith("line 2 ")) << error.toStdString();
        EXPECT_EQ(copy.memory_text(), text) << bad;
    }
}

TEST(SimulatedReceiver, Nrd525ReportsEachSettingAndStoresWithE1) {
    Sim rx(Sim::Model::Nrd525);
    EXPECT_EQ(rx.handle("F00995510"), QStringList{"F00995510"});
    EXPECT_EQ(rx.handle("D3"), QStringList{"D3"});
    EXPECT_TRUE(rx.handle("I").isEmpty());
    // Its memory holds 10 MHz AM where nothing was stored.
    EXPECT_EQ(rx.handle("C020"), (QStringList{"C020", "F01000000", "D4", "B0", "G0", "A0"}));
    rx.handle("F00600000");
    rx.handle("D3");
    // E1, sent after channel 020 was recalled, stores the current 6 MHz LSB there. The 7 MHz set
    // afterwards does not reach the channel.
    rx.handle("E1");
    rx.handle("F00700000");
    EXPECT_EQ(rx.handle("C020"), (QStringList{"C020", "F00600000", "D3", "B0", "G0", "A0"}));
}

TEST(SimulatedReceiver, FaultsDropAndGarble) {
    Sim rx(Sim::Model::Nrd525);
    // Each fault setting is checked by one answer: with the first value 2 the second command gets
    // no answer, with the second value 1 the echo comes back changed, and with the flag set the F
    // command gets no answer.
    rx.set_faults({2, 0, false});
    EXPECT_EQ(rx.handle("D1").size(), 1);
    EXPECT_TRUE(rx.handle("D2").isEmpty());
    rx.set_faults({0, 1, false});
    EXPECT_NE(rx.handle("D3"), QStringList{"D3"});
    rx.set_faults({0, 0, true});
    EXPECT_TRUE(rx.handle("F00995500").isEmpty());
}

} // namespace

namespace {

// With a signal map the S-meter reads the station nearest the dial within
// 5 kHz, else the noise floor; a bad line is named.
TEST(SimulatedReceiver, SignalMapDrivesTheSmeter) {
    SimulatedReceiver sim(SimulatedReceiver::Model::Nrd535);
    QString error;
    // 9414 kHz is nearer 9410, so it reads 80, and 9416 kHz is nearer 9420, so it reads 150. 9430
    // kHz is 10 kHz from any station and gets the noise floor, raw 225.
    ASSERT_TRUE(sim.load_signals("# kHz raw\n9410 80\n9420 150\n\n15550 60\n", &error));
    const struct {
        int khz;
        const char* answer;
    } cases[] = {{9410, "M080"}, {9414, "M080"}, {9416, "M150"}, {9430, "M225"}, {15554, "M060"}};
    for (const auto& c : cases) {
        sim.set_frequency_hz(c.khz * 1000LL);
        EXPECT_EQ(sim.handle("M"), QStringList{c.answer}) << c.khz;
    }
    EXPECT_FALSE(sim.load_signals("9410 80\nnine 3\n", &error));
    EXPECT_TRUE(error.contains("line 2")) << error.toStdString();
}

} // namespace
