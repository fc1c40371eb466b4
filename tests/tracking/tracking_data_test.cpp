/*
 * Tests how parse_tracking_data reads a tracking program's line into SatData, how labels_of turns
 * that data into page text, and how tune_for turns the downlink and mode into a tune for one
 * receiver model or flags it as out of range.
 */
#include "receiver/receiver_options.h"
#include "tracking/tracking_data.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

namespace td = tracking_data;

TEST(TrackingData, ValuesQuotesAndMaskedKeys) {
    // Each key is followed at once by its value. A quoted value may hold spaces and key-like
    // words, and keys are read in either case, as dn and dmusb show.
    const QString text = "AZ123,4 SN\"AO-7 DN BEACON\" EL10.5 dn145975000 dmusb UM\"LSB\" X1";
    const td::SatData d = td::parse_tracking_data(text);
    EXPECT_EQ(d.name, "AO-7 DN BEACON") << "a key inside quotes is not a key";
    EXPECT_DOUBLE_EQ(d.azimuth, 123.4);
    EXPECT_DOUBLE_EQ(d.elevation, 10.5);
    EXPECT_DOUBLE_EQ(d.downlink, 145975000);
    EXPECT_EQ(d.downlink_mode, "USB");
    EXPECT_EQ(d.uplink_mode, "LSB");
    EXPECT_DOUBLE_EQ(d.uplink, 0) << "missing: 0";
    EXPECT_EQ(d.aos, "");
    // A value that is not a number reads as 0, and an empty line gives empty fields.
    EXPECT_DOUBLE_EQ(td::parse_tracking_data("AZabc").azimuth, 0);
    EXPECT_EQ(td::parse_tracking_data("").name, "");

    // The C locale fixes the number format, so 123.4 keeps its decimal point in the label.
    QLocale::setDefault(QLocale::c());
    const td::Labels l = td::labels_of(d);
    EXPECT_EQ(l.azimuth, "123.4");
    EXPECT_EQ(l.downlink, "145975000 Hz");
    EXPECT_EQ(l.note, "None");
    EXPECT_EQ(td::labels_of(td::parse_tracking_data("AOS\"2026-12-13 21:05:09\"")).note,
              "AOS (2026-12-13 21:05:09)");
}

// The downlink and its mode, per model; outside the receiver's range (above
// or below) nothing is tuned and the page is told.
TEST(TrackingData, TuneForTheDownlink) {
    ReceiverOptions r535, r525;
    r535.model = "535";
    r525.model = "525";
    // A missing mode tunes as FM, FM-N and CW-N fold into FM and CW, and FSK tunes with no mode.
    // The .4 of 14100000.4 does not reach the tuned hertz. For the 535, 100000 is tuned but 99999
    // is not.
    const struct {
        const char* text;
        const ReceiverOptions& options;
        qint64 hz; // 0: nothing tuned
        std::optional<Mode> mode;
        bool out_of_range;
    } cases[] = {
        {"DN14100000.4 DMUSB", r535, 14100000, Mode::Usb, false},
        {"DN7000000 DMLSB", r535, 7000000, Mode::Lsb, false},
        {"DN7000000 DMLSB", r525, 7000000, Mode::Lsb, false},
        {"DN29400000", r535, 29400000, Mode::Fm, false},
        {"DN14100000 DMFM-N", r535, 14100000, Mode::Fm, false},
        {"DN14100000 DMCW-N", r535, 14100000, Mode::Cw, false},
        {"DN14100000 DMFSK", r535, 14100000, std::nullopt, false},
        {"DN100000", r535, 100000, Mode::Fm, false},
        {"DN435250000 DMFM", r535, 0, std::nullopt, true},
        {"DN145800000", r535, 0, std::nullopt, true},
        {"DN4E37", r525, 0, std::nullopt, true},
        {"DN1e39", r535, 0, std::nullopt, true},
        {"DN50000", r535, 0, std::nullopt, true},
        {"DN99999", r535, 0, std::nullopt, true},
        {"DN100", r525, 0, std::nullopt, true},
        {"DN-7000000", r535, 0, std::nullopt, true},
        {"DN0", r535, 0, std::nullopt, false},
        {"DNxyz", r535, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        bool out = false;
        // out marks a downlink outside the model's range, and tune is empty in that case. tune is
        // also empty for DN0 and DNxyz, but out stays false for those.
        const auto tune = td::tune_for(td::parse_tracking_data(c.text), c.options, &out);
        EXPECT_EQ(tune ? tune->hz : 0, c.hz) << c.text;
        EXPECT_EQ(tune ? tune->mode : std::nullopt, c.mode) << c.text;
        EXPECT_EQ(out, c.out_of_range) << c.text;
    }
    // A downlink too large to tune is still labelled, in the number's exponent form.
    EXPECT_EQ(td::labels_of(td::parse_tracking_data("DN1e39")).downlink, "1e+39 Hz");
}

} // namespace
