#include "receiver/command_set.h"
#include "receiver/receiver_options.h"

#include <gtest/gtest.h>

namespace cs = command_set;

namespace {

ReceiverOptions model(const char* m, bool ext_bw = false) {
    ReceiverOptions o;
    o.model = QString::fromLatin1(m);
    o.ext_bw = ext_bw;
    return o;
}

TEST(CommandSet, FrequencyCommandIsAlwaysEightDigits) {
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
    EXPECT_EQ(cs::khz_to_receiver_units("9955", model("525")), "995500");
    EXPECT_EQ(cs::khz_to_receiver_units("9955", model("535")), "9955000");
    EXPECT_EQ(cs::frequency_digits(cs::khz_to_receiver_units("150", model("535"))), "00150000");
}

TEST(CommandSet, FrequencyLimitPerModel) {
    ReceiverOptions conv = model("525");
    conv.converter = true;
    EXPECT_FALSE(cs::above_limit(3000000, model("525")));
    EXPECT_TRUE(cs::above_limit(3000001, model("525")));
    EXPECT_FALSE(cs::above_limit(3000001, conv));
    EXPECT_FALSE(cs::above_limit(30000000, model("535")));
    EXPECT_TRUE(cs::above_limit(30000001, model("535")));
}

TEST(CommandSet, StoredTextsMapToCodesExactly) {
    EXPECT_EQ(cs::mode_code("E-LSB"), 8);
    EXPECT_EQ(cs::mode_code("AM"), 4);
    EXPECT_FALSE(cs::mode_code("am").has_value());
    EXPECT_FALSE(cs::mode_code("ECSL").has_value());
    EXPECT_EQ(cs::agc_code("OFF"), 2);
    EXPECT_EQ(cs::attenuator_code("ON"), 1);
    EXPECT_EQ(cs::bandwidth_code("EXT", model("535")), 3);
    EXPECT_EQ(cs::bandwidth_code("EXT", model("535", true)), 4);
    EXPECT_EQ(cs::bandwidth_code("NARR", model("525")), 2);
    EXPECT_FALSE(cs::bandwidth_code("Narrow", model("525")).has_value());
    EXPECT_EQ(cs::mode_menu_captions()[7], "ECSS-USB");
    EXPECT_EQ(cs::mode_report_texts()[8], "ECSL");
    EXPECT_EQ(cs::noise_menu_captions()[2], "Noise 2");
}

TEST(CommandSet, PassbandAndBandwidthControl) {
    EXPECT_EQ(cs::passband_command(0), "P+0000");
    EXPECT_EQ(cs::passband_command(-150), "P-0150");
    EXPECT_EQ(cs::passband_command(2000), "P+2000");
    EXPECT_EQ(cs::bandwidth_control_command(500), "W0500");
    EXPECT_EQ(cs::bandwidth_control_command(5000), "W5000");
}

TEST(CommandSet, OpeningAndClosingSequences) {
    EXPECT_EQ(cs::opening_sequence(model("535")),
              (QStringList{"H1", "N0", "P+0000", "U00", "O0", "X0", "?"}));
    EXPECT_EQ(cs::opening_sequence(model("525")), QStringList{"H1"});
    EXPECT_EQ(cs::closing_sequence(), (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
}

} // namespace
