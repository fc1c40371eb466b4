/*
 * Checks the pure command_set functions that turn frequencies, kHz texts and stored setting words
 * into receiver command strings, for options built per model by the local helper. Most checks are
 * tables: each row goes through one function and is compared with the exact text. A refused tune
 * comes back as an empty optional, which the range table compares against "". The opening and
 * closing sequences are compared as whole ordered lists.
 */
#include "receiver/command_set.h"
#include "receiver/receiver_options.h"

#include <gtest/gtest.h>

namespace cs = command_set;

namespace {

// Only model and ext_bw are set; every other option keeps its default, so rows that need a
// converter build their options by hand.
ReceiverOptions model(const char* m, bool ext_bw = false) {
    ReceiverOptions o;
    o.model = QString::fromLatin1(m);
    o.ext_bw = ext_bw;
    return o;
}

TEST(CommandSet, FrequencyCommandIsAlwaysEightDigits) {
    // More than eight digits keeps the leading eight: 123456789 gives F12345678. Fewer are
    // zero-padded on the left.
    const std::pair<qint64, const char*> cases[] = {{0, "F00000000"},
                                                    {995500, "F00995500"},
                                                    {9955000, "F09955000"},
                                                    {30000000, "F30000000"},
                                                    {123456789, "F12345678"}};
    for (const auto& [units, text] : cases) {
        EXPECT_EQ(cs::frequency_command(units), text) << units;
    }
}

TEST(CommandSet, KilohertzToReceiverUnits) {
    // The same 9955 kHz is 995500 units on the 525 and 9955000 on the 535, so a 525 unit is 10 Hz
    // and a 535 unit is 1 Hz.
    EXPECT_EQ(cs::khz_to_receiver_units("9955", model("525")), "995500");
    EXPECT_EQ(cs::khz_to_receiver_units("9955", model("535")), "9955000");
    EXPECT_EQ(cs::frequency_digits(cs::khz_to_receiver_units("150", model("535"))), "00150000");
}

// The one range check, in receiver units, at and beyond each edge.
TEST(CommandSet, TuningRangePerModel) {
    // The converter lifts the 525's upper limit from 3000000 units to 99999999, the most eight
    // digits hold.
    ReceiverOptions conv = model("525");
    conv.converter = true;
    const struct {
        ReceiverOptions options;
        qint64 units;
        const char* command; // "" for refused
    } cases[] = {
        {model("525"), 9000, "F00009000"},
        {model("525"), 8999, ""},
        {model("525"), 3000000, "F03000000"},
        {model("525"), 3000001, ""},
        {conv, 3000001, "F03000001"},
        {conv, 99999999, "F99999999"},
        {conv, 100000000, ""},
        {model("535"), 100000, "F00100000"},
        {model("535"), 99999, ""},
        {model("535"), 30000000, "F30000000"},
        {model("535"), 30000001, ""},
        {model("535"), 50110000, ""},
        {model("535"), 0, ""},
        {model("535"), -9955000, ""},
        {model("535"), std::numeric_limits<qint64>::max(), ""},
    };
    for (const auto& c : cases) {
        // value_or(QString()) turns a refusal into an empty string, so it matches the "" rows.
        EXPECT_EQ(cs::tune_command(c.units, c.options).value_or(QString()), c.command)
            << c.options.model << " " << c.units;
    }
}

TEST(CommandSet, KilohertzTextsInReceiverUnits) {
    const struct {
        const char* text;
        const char* model;
        qint64 units; // -1: not a frequency
    } cases[] = {
        {"7205.000", "525", 720500},     {"7205.000", "535", 7205000}, {".500", "525", 50},
        {"7205.5", "535", 7205500},      {"7205", "535", 7205000},     {"", "535", -1},
        {"72a5.000", "535", -1},         {"-5.000", "535", -1},        {"100000000.000", "535", -1},
        {"999999.990", "525", 99999999},
    };
    for (const auto& c : cases) {
        // A refused text becomes -1. On the 525 ".500" is 500 Hz, which is 50 units of 10 Hz, and
        // "999999.990" is 99999999 units.
        EXPECT_EQ(cs::khz_text_to_units(c.text, model(c.model)).value_or(-1), c.units)
            << c.text << " " << c.model;
    }
}

TEST(CommandSet, StoredTextsMapToCodesExactly) {
    // The lookups are exact and case-sensitive: "am" has no code. "ECSL" is a report text, not a
    // stored one, so it has no code either.
    EXPECT_EQ(cs::mode_code("E-LSB"), 8);
    EXPECT_EQ(cs::mode_code("AM"), 4);
    EXPECT_FALSE(cs::mode_code("am").has_value());
    EXPECT_FALSE(cs::mode_code("ECSL").has_value());
    EXPECT_EQ(cs::agc_code("OFF"), 2);
    EXPECT_EQ(cs::attenuator_code("ON"), 1);
    // EXT is code 3 without the ext_bw option and code 4 with it.
    EXPECT_EQ(cs::bandwidth_code("EXT", model("535")), 3);
    EXPECT_EQ(cs::bandwidth_code("EXT", model("535", true)), 4);
    EXPECT_EQ(cs::bandwidth_code("NARR", model("525")), 2);
    EXPECT_FALSE(cs::bandwidth_code("Narrow", model("525")).has_value());
    EXPECT_EQ(cs::mode_menu_captions()[7], "ECSS-USB");
    EXPECT_EQ(cs::mode_report_texts()[8], "ECSL");
    EXPECT_EQ(cs::noise_menu_captions()[2], "Noise 2");
}

TEST(CommandSet, PassbandAndBandwidthControl) {
    // The passband always carries a sign, with zero taking "+", followed by four zero-padded
    // digits.
    EXPECT_EQ(cs::passband_command(0), "P+0000");
    EXPECT_EQ(cs::passband_command(-150), "P-0150");
    EXPECT_EQ(cs::passband_command(2000), "P+2000");
    EXPECT_EQ(cs::bandwidth_control_command(500), "W0500");
    EXPECT_EQ(cs::bandwidth_control_command(5000), "W5000");
}

TEST(CommandSet, OpeningAndClosingSequences) {
    // The 535 opens with a full reset ending in the "?" query, while the 525 only gets "H1".
    EXPECT_EQ(cs::opening_sequence(model("535")),
              (QStringList{"H1", "N0", "P+0000", "U00", "O0", "X0", "?"}));
    EXPECT_EQ(cs::opening_sequence(model("525")), QStringList{"H1"});
    EXPECT_EQ(cs::closing_sequence(), (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
}

} // namespace
