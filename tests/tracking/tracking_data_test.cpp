#include "receiver/receiver_options.h"
#include "tracking/tracking_data.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

namespace td = tracking_data;

TEST(TrackingData, ValuesQuotesAndMaskedKeys) {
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
    EXPECT_DOUBLE_EQ(td::parse_tracking_data("AZabc").azimuth, 0);
    EXPECT_EQ(td::parse_tracking_data("").name, "");

    QLocale::setDefault(QLocale::c());
    const td::Labels l = td::labels_of(d);
    EXPECT_EQ(l.azimuth, "123.4");
    EXPECT_EQ(l.downlink, "145975000 Hz");
    EXPECT_EQ(l.note, "None");
    EXPECT_EQ(td::labels_of(td::parse_tracking_data("AOS\"2026-12-13 21:05:09\"")).note,
              "AOS (2026-12-13 21:05:09)");
}

// The downlink and its mode as commands, per model; beyond the receiver's
// range nothing is sent and the page is told.
TEST(TrackingData, CommandsForTheDownlink) {
    ReceiverOptions r535, r525;
    r535.model = "535";
    r525.model = "525";
    const struct {
        const char* text;
        const ReceiverOptions& options;
        QStringList sent;
        bool out_of_range;
    } cases[] = {
        {"DN14100000.4 DMUSB", r535, {"F14100000", "D2"}, false},
        {"DN7000000 DMLSB", r535, {"F07000000", "D3"}, false},
        {"DN7000000 DMLSB", r525, {"F00700000", "D3"}, false},
        {"DN29400000", r535, {"F29400000", "D5"}, false},
        {"DN14100000 DMFM-N", r535, {"F14100000", "D5"}, false},
        {"DN14100000 DMCW-N", r535, {"F14100000", "D1"}, false},
        {"DN14100000 DMFSK", r535, {"F14100000"}, false},
        {"DN435250000 DMFM", r535, {}, true},
        {"DN145800000", r535, {}, true},
        {"DN4E37", r525, {}, true},
        {"DN50", r535, {}, false},
        {"DNxyz", r535, {}, false},
    };
    for (const auto& c : cases) {
        bool out = false;
        EXPECT_EQ(td::commands_for(td::parse_tracking_data(c.text), c.options, &out), c.sent)
            << c.text;
        EXPECT_EQ(out, c.out_of_range) << c.text;
    }
}

} // namespace
