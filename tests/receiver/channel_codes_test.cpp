#include "receiver/channel_codes.h"
#include "receiver/receiver_options.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

namespace cc = channel_codes;

// Dump lines as the NRD-535 sends them after the "L", and what they store.
TEST(ChannelCodes, DumpFieldsBecomeChannels) {
    const struct {
        const char* fields;
        int number;
        bool empty;
        double khz;
        const char* mode;
        const char* bandwidth;
        const char* attenuator;
        const char* agc;
    } cases[] = {
        {"010124072050001", 10, false, 7205, "AM", "NARR", "ON", "FAST"},
        {"001004094200000", 1, false, 9420, "AM", "WIDE", "OFF", "SLOW"},
        {"199007000100002", 199, false, 10, "ECSU", "WIDE", "OFF", "OFF"},
        {"002038145000001", 2, false, 14500, "ECSL", "AUX", "OFF", "FAST"},
        {"003999000000009", 3, false, 0, "", "", "", ""}, // digits outside every column
        {"005V00000000000", 5, true, 0, "", "", "", ""},
        {"005V", 5, true, 0, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto got = cc::parse_dump_fields(QString(c.fields));
        ASSERT_TRUE(got.has_value()) << c.fields;
        EXPECT_EQ(got->number, c.number) << c.fields;
        EXPECT_EQ(got->empty, c.empty) << c.fields;
        EXPECT_DOUBLE_EQ(got->khz, c.khz) << c.fields;
        EXPECT_EQ(got->mode, c.mode) << c.fields;
        EXPECT_EQ(got->bandwidth, c.bandwidth) << c.fields;
        EXPECT_EQ(got->attenuator, c.attenuator) << c.fields;
        EXPECT_EQ(got->agc, c.agc) << c.fields;
    }
    // Channel 000 or 250, a digit short or too many, letters: never stored.
    for (const char* refused : {"000V00000000000", "200124072050001", "250V", "01012407205000",
                                "0101240720500011", "01012A072050001", "x10124072050001", ""}) {
        EXPECT_FALSE(cc::parse_dump_fields(QString(refused)).has_value()) << refused;
    }
}

TEST(ChannelCodes, SettingDigitsOfTheStoreCommands) {
    ReceiverOptions plain, ext;
    ext.ext_bw = true;
    const struct {
        const char* text;
        int mode, bandwidth, bandwidth_ext, attenuator, agc;
    } cases[] = {
        {"AM", 4, 0, 0, 0, 0},   {"E-USB", 7, 0, 0, 0, 0}, {"ECSU", 7, 0, 0, 0, 0},
        {"ECSL", 8, 0, 0, 0, 0}, {"E-LSB", 8, 0, 0, 0, 0}, {"NARR", 0, 2, 2, 0, 0},
        {"EXT", 0, 3, 4, 0, 0},  {"ON", 0, 0, 0, 1, 0},    {"FAST", 0, 0, 0, 0, 1},
        {"OFF", 0, 0, 0, 0, 2},  {"", 0, 0, 0, 0, 0},      {"am", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cc::mode_digit(c.text), c.mode) << c.text;
        EXPECT_EQ(cc::bandwidth_digit(c.text, plain), c.bandwidth) << c.text;
        EXPECT_EQ(cc::bandwidth_digit(c.text, ext), c.bandwidth_ext) << c.text;
        EXPECT_EQ(cc::attenuator_digit(c.text), c.attenuator) << c.text;
        EXPECT_EQ(cc::agc_digit(c.text), c.agc) << c.text;
    }
}

// The store command's digits, only for what the receiver tunes.
TEST(ChannelCodes, FrequencyDigitsPerModel) {
    ReceiverOptions r525, r535;
    r525.model = "525";
    r535.model = "535";
    const struct {
        double khz;
        const char* nrd525;
        const char* nrd535;
    } cases[] = {
        {9420, "00942000", "09420000"},   {90, "00009000", nullptr},
        {7205.5, "00720550", "07205500"}, {7205.123, "00720512", "07205123"},
        {100, "00010000", "00100000"},    {30000, "03000000", "30000000"},
        {30000.001, "03000000", nullptr}, // the 525 keeps two decimals    {99999999, nullptr,
                                          // nullptr},
        {123456789, nullptr, nullptr},    {0, nullptr, nullptr},
        {-5, nullptr, nullptr},           {1e308, nullptr, nullptr},
        {std::nan(""), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto a = cc::frequency_digits(c.khz, r525);
        const auto b = cc::frequency_digits(c.khz, r535);
        EXPECT_EQ(a.value_or("none"), c.nrd525 ? QString(c.nrd525) : QString("none")) << c.khz;
        EXPECT_EQ(b.value_or("none"), c.nrd535 ? QString(c.nrd535) : QString("none")) << c.khz;
    }
}

} // namespace
