/*
 * Feeds single answer lines to the AnswerDispatcher of a ReceiverRig and checks what ends up on
 * the display panel, in the state store, in the traffic log and on the dispatcher's signals. A
 * line that parses completes the awaited answer: it clears awaiting_answer and logs "Received
 * Answer OK". A line that does not parse leaves the flag set. The last two tests cover
 * LineAssembler, which cuts raw received bytes into those lines.
 */
#include "receiver/line_assembler.h"
#include "support/receiver_rig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using Field = ReceiverDisplay::Field;

namespace {

// One panel field and the text it must show after a line.
struct Expect {
    Field field;
    const char* text;
};

struct Case {
    QString line;
    // Lines that do not complete may still have changed the panel, as the "RX ?" and "-.-" rows
    // show.
    bool completes; // awaiting_answer cleared and "Received Answer OK" logged
    std::vector<Expect> shown;
};

TEST(DispatchAnswer, LinesToPanelTexts) {
    // The NUL is added with QChar(0) because a string literal would end at it.
    const QString nul_b = QStringLiteral("B") + QChar(0) + QStringLiteral("2");
    // Frequency answers are read in 10 Hz units even on the 535 rig: 00995500 is 9955.000 kHz. The
    // whole-kHz part is padded to three places with spaces, so 500 units shows "  5.000". An
    // unreadable frequency shows "RX ?" and an unreadable channel shows "-.-".
    const Case cases[] = {
        {"C123", true, {{Field::Channel, "123"}}},
        {"C0051", true, {{Field::Channel, "5"}}},
        {"F00995500", true, {{Field::Frequency, "9955.000"}}},
        {"F00009000", true, {{Field::Frequency, "90.000"}}},
        {"F00015300", true, {{Field::Frequency, "153.000"}}},
        {"F00000500", true, {{Field::Frequency, "  5.000"}}},
        {"F01234567", true, {{Field::Frequency, "12345.670"}}},
        {"I0240995500000",
         true,
         {{Field::Attenuator, "OFF"},
          {Field::Bandwidth, "NARR"},
          {Field::Mode, "AM"},
          {Field::Agc, "SLOW"},
          {Field::Frequency, "9955.000"}}},
        {"I1130123456710",
         true,
         {{Field::Attenuator, "ON"},
          {Field::Bandwidth, "INTER"},
          {Field::Mode, "LSB"},
          {Field::Agc, "FAST"},
          {Field::Frequency, "1234.567"}}},
        {"I0070015300020", true, {{Field::Mode, "E-USB"}, {Field::Frequency, "153.000"}}},
        {"D7", true, {{Field::Mode, "ECSU"}}},
        {"D8", true, {{Field::Mode, "ECSL"}}},
        {"D9", true, {{Field::Mode, "FAX"}}}, // outside the table: panel unchanged
        {"B4", true, {{Field::Bandwidth, "EXT"}}},
        {"G2", true, {{Field::Agc, "OFF"}}},
        {"A1", true, {{Field::Attenuator, "ON"}}},
        {"N2", true, {{Field::Noise, "NB2"}}},
        {"", true, {}},
        {"Dx", false, {}},        // not a number: the line stops there
        {"D", false, {}},         // field cut short
        {"I02409955", false, {}}, // status too short
        {nul_b, false, {}},       // NUL second character ends the line at "B"
        {"Fabc95500", false, {{Field::Frequency, "RX ?"}}},
        {"C12x", false, {{Field::Channel, "-.-"}}},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh rig, so no panel text is left over from an earlier row.
        ReceiverRig rig("535");
        // The flag is set first, so the next check can see whether the dispatch cleared it.
        rig.state.set_awaiting_answer(true);
        EXPECT_EQ(rig.dispatcher.dispatch_answer(c.line), c.completes) << printable_line(c.line);
        EXPECT_EQ(rig.state.now().awaiting_answer, !c.completes) << printable_line(c.line);
        EXPECT_EQ(rig.log.lines().contains("Received Answer OK"), c.completes);
        for (const Expect& e : c.shown) {
            EXPECT_EQ(rig.display.text(e.field), e.text) << printable_line(c.line);
        }
    }
}

TEST(DispatchAnswer, ReportsUpdateTheState) {
    ReceiverRig rig("535");
    QSignalSpy changes(&rig.state, &ReceiverStateStore::changed);
    // Each changed signal carries a part mask as its second argument. The lambda ORs every mask
    // seen and then clears the spy, so each check sees only the dispatch just before it.
    const auto parts = [&changes] {
        int all = 0;
        for (const QList<QVariant>& change : changes) {
            all |= change[1].toInt();
        }
        changes.clear();
        return all;
    };
    rig.dispatcher.dispatch_answer("I0240995500000");
    EXPECT_EQ(rig.state.now().frequency_hz, 9'955'000);
    EXPECT_EQ(parts(), ReceiverState::Frequency | ReceiverState::Settings);
    rig.dispatcher.dispatch_answer("I0240995500000");
    // A report equal to the stored state emits no change at all.
    EXPECT_EQ(parts(), 0) << "the same report again changes nothing";
    EXPECT_EQ(rig.digits(), "09955000");
    EXPECT_EQ(rig.display.reported_frequency(), "9955.000");
    EXPECT_EQ(int(rig.state.now().mode), 4);
    EXPECT_EQ(int(rig.state.now().bandwidth), 2);
    EXPECT_EQ(int(rig.state.now().attenuator), 0);
    EXPECT_EQ(int(rig.state.now().agc), 0);

    rig.dispatcher.dispatch_answer("C0051");
    EXPECT_EQ(rig.state.now().channel_number, 5);
    EXPECT_EQ(parts(), ReceiverState::Channel);
    // The state keeps channel 5, while the panel's channel text is zero-padded to "005".
    EXPECT_EQ(rig.display.channel_text(), "005");

    rig.dispatcher.dispatch_answer("D9");
    EXPECT_EQ(rig.state.now().mode, Mode::Am); // a code outside the table is not kept

    rig.state.set_noise_blanker(NoiseBlanker(1));
    rig.dispatcher.dispatch_answer("N2");
    // An N answer is shown on the panel but does not overwrite the noise blanker stored in the
    // state.
    EXPECT_EQ(int(rig.state.now().noise_blanker), 1); // only the panel changes it
}

TEST(DispatchAnswer, SmeterReadings) {
    // The bar falls as the raw reading rises: raw 56 or less shows 74, 64 shows 71, 100 shows 35,
    // and 225 or more shows 1. An unreadable reading shows 0.
    const std::pair<const char*, int> cases[] = {{"M056", 74}, {"M001", 74}, {"M057", 74},
                                                 {"M064", 71}, {"M100", 35}, {"M225", 1},
                                                 {"M999", 1},  {"Mxyz", 0},  {"M", 0}};
    for (const auto& [line, bar] : cases) {
        ReceiverRig rig("535");
        // The bar starts at 40, a value no row expects, so each row proves the line set the bar.
        rig.display.set_smeter(40);
        // S-meter lines report true even when the reading is unreadable.
        EXPECT_TRUE(rig.dispatcher.dispatch_answer(line)) << line;
        EXPECT_EQ(rig.display.smeter(), bar) << line;
    }
}

TEST(DispatchAnswer, BandLabel) {
    ReceiverRig rig("525");
    // Rows are low kHz, high kHz and a label. 9955 kHz falls inside the first two rows, 153 kHz
    // only inside a row with an empty label, and 5 kHz inside none.
    rig.bands.set_rows({{9400, 9990, "31 m broadcast"}, {9000, 10000, "wide"}, {100, 200, ""}});
    rig.dispatcher.dispatch_answer("F00995500");
    EXPECT_TRUE(rig.display.text(Field::Band).isEmpty()); // ShowBand off

    // The dispatcher reads the live show_band option at each line, so setting it here takes effect
    // without rebuilding the rig.
    rig.options.show_band = true;
    rig.dispatcher.dispatch_answer("F00995500");
    EXPECT_EQ(rig.display.text(Field::Band), "31 m broadcast");
    rig.dispatcher.dispatch_answer("F00015300"); // only a row without a description
    EXPECT_EQ(rig.display.text(Field::Band), "Band ?");
    rig.dispatcher.dispatch_answer("F00000500"); // "  5": converts
    EXPECT_EQ(rig.display.text(Field::Band), "Band ?");

    rig.state.set_awaiting_answer(true);
    // This frequency does not parse, so the answer is not completed and the flag stays set.
    EXPECT_FALSE(rig.dispatcher.dispatch_answer("F00000000")); // three spaces: no number
    EXPECT_TRUE(rig.state.now().awaiting_answer);
}

TEST(DispatchAnswer, VersionPassbandAndChannelDumpLines) {
    ReceiverRig rig("535");
    // L lines are not shown on the panel. They are handed on through channel_dump_line with the
    // leading L removed.
    QSignalSpy dump(&rig.dispatcher, &AnswerDispatcher::channel_dump_line);
    rig.dispatcher.dispatch_answer("?V1.10");
    rig.dispatcher.dispatch_answer("P-0150");
    rig.dispatcher.dispatch_answer("L001024099550000");
    rig.dispatcher.dispatch_answer("L002V00000000000");
    const QStringList log = rig.log.lines();
    // The log time is fixed because the rig uses a fake clock.
    EXPECT_TRUE(log.contains("21:05:09:042 <-  Receiver Version = V1.10"));
    EXPECT_TRUE(log.contains("21:05:09:042 <-  Passband -0150"));
    ASSERT_EQ(dump.count(), 2);
    EXPECT_EQ(dump[0][0].toString(), "001024099550000");
    EXPECT_EQ(dump[1][0].toString(), "002V00000000000");
}

TEST(DispatchAnswer, ChannelReportShowsTheStoredStationUnlessATransferRuns) {
    ReceiverRig rig("535");
    // The lookup knows only channel 12. Any other channel gets no labels.
    rig.dispatcher.set_channel_lookup([](int n) -> std::optional<ChannelLabels> {
        return n == 12 ? std::optional<ChannelLabels>({"Radio Romania", "RRI"}) : std::nullopt;
    });
    rig.dispatcher.set_channel_transfer(true);
    // While a channel transfer runs, a channel report leaves the station fields empty.
    rig.dispatcher.dispatch_answer("C012");
    EXPECT_TRUE(rig.display.text(Field::StationName).isEmpty());
    rig.dispatcher.set_channel_transfer(false);
    rig.dispatcher.dispatch_answer("C012");
    EXPECT_EQ(rig.display.text(Field::StationName), "Radio Romania");
    EXPECT_EQ(rig.display.text(Field::StationCall), "RRI");
}

TEST(DispatchAnswer, LogLinesOnlyInDebugMode) {
    ReceiverRig quiet("525", false);
    quiet.dispatcher.dispatch_answer("F00995500");
    // Without debug mode nothing is logged, not even for a line that does not parse.
    quiet.dispatcher.dispatch_answer("Dx");
    EXPECT_TRUE(quiet.log.lines().isEmpty());

    ReceiverRig debug("525", true);
    debug.dispatcher.dispatch_answer("F00995500");
    debug.dispatcher.dispatch_answer("D\x01");
    // In debug mode the raw answer is logged before the verdict, and a control character is
    // written out as an escape such as \x01.
    EXPECT_EQ(debug.log.lines(), (QStringList{"21:05:09:042 <-  00995500", "Received Answer OK",
                                              "21:05:09:042 <-  Mode = \\x01",
                                              "Answer not understood: mode \"\\x01\""}));
}

// A CR ends a line and LF is dropped wherever it appears. "\r\r" gives two empty lines, bytes
// after the last CR stay pending for the next feed, and a NUL byte is kept inside the line.
TEST(LineAssembler, PiecesLineEndsAndEmptyLines) {
    struct Case {
        std::vector<QByteArray> pieces;
        QStringList lines;
        QByteArray left;
    } cases[] = {
        {{"F00995500\r\n"}, {"F00995500"}, ""},
        {{"F0099", "5500\r"}, {"F00995500"}, ""},
        {{"\r\r"}, {"", ""}, ""},
        {{"M0", "56\rM1"}, {"M056"}, "M1"},
        {{"\nF\n00\r"}, {"F00"}, ""},
        {{QByteArray("B\0"
                     "2\r",
                     4)},
         {QString("B") + QChar(0) + "2"},
         ""},
    };
    for (const Case& c : cases) {
        LineAssembler a;
        QStringList got;
        for (const QByteArray& p : c.pieces) {
            got += a.feed(p);
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(a.pending(), c.left);
    }
}

TEST(LineAssembler, AStreamWithoutLineEndsStaysBounded) {
    LineAssembler a;
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(a.feed(QByteArray(1000, 'x')).isEmpty());
    }
    // Without a CR the pending bytes stop growing at max_line instead of holding all 100000 bytes.
    EXPECT_EQ(a.pending().size(), LineAssembler::max_line);
    // The next CR still releases the capped bytes as one line.
    EXPECT_EQ(a.feed("\r").size(), 1);
}

} // namespace
