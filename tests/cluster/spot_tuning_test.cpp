/*
 * Feeds spot frequencies to tune_from_spot on a ReceiverRig of each model and compares the
 * commands that reach the receiver channel. The 535 and the 525 get the frequency in different
 * units, and only the 535 gets a trailing I. Frequencies outside a model's range, empty text and
 * unreadable text send nothing, beep once for non-blank text and leave channel mode on. A receiver
 * that is not under remote control is first taken with H1.
 */
#include "cluster/spot_tuning.h"
#include "support/receiver_rig.h"

#include <gtest/gtest.h>

namespace {

// The spots of the examples on both models, as the receiver gets them.
TEST(SpotTuning, SidebandBandwidthAndFrequencyPerModel) {
    // Worked case: 14025.0 kHz is F14025000 on the 535, eight digits of Hz, and F01402500 on the
    // 525, eight digits of tens of Hz.
    const struct {
        const char* model;
        const char* spot;
        QStringList sent;
    } cases[] = {
        {"535", " 14025.0", {"D2", "B1", "F14025000", "I"}},
        {"525", " 14025.0", {"D2", "B1", "F01402500"}},
        {"535", "  7040.0", {"D3", "B1", "F07040000", "I"}},
        {"525", "  7040.0", {"D3", "B1", "F00704000"}},
        {"535", " 14000.0", {"D3", "B1", "F14000000", "I"}},
        {"525", " 14000.0", {"D3", "B1", "F01400000"}},
        {"535", "14025.55", {"D2", "B1", "F14025550", "I"}},
        {"535", "", {}},
        {"535", "abc", {}},
        {"535", "999999.0", {}}, // nine digits of Hz
        // Outside what the receiver tunes: nothing at all, not even H1.
        {"535", "50110.0", {}},
        {"525", "50110.0", {}},
        {"535", "30000.1", {}},
        {"535", "99999.99", {}},
        {"535", "0.001", {}},
        {"525", "89.99", {}},
        {"535", "30000.0", {"D2", "B1", "F30000000", "I"}},
        {"525", "90.0", {"D3", "B1", "F00009000"}},
    };
    for (const auto& c : cases) {
        ReceiverRig rig(c.model);
        rig.state.set_channel_mode(true);
        rig.state.set_remote(!c.sent.isEmpty()); // a refused spot does not even take control
        tune_from_spot(rig.receiver, c.spot);
        ASSERT_TRUE(rig.drain());
        QStringList sent = rig.channel.lines();
        // M lines are removed before comparing, so the expectations hold however often M is sent.
        sent.removeAll("M");
        EXPECT_EQ(sent, c.sent) << c.model << " '" << c.spot << "'";
        EXPECT_EQ(rig.prompt.beeps, c.sent.isEmpty() && QString(c.spot).trimmed().size() ? 1 : 0)
            << c.spot;
        // Channel mode stays on only for refused spots; an accepted spot turns it off.
        EXPECT_EQ(rig.state.now().channel_mode, c.sent.isEmpty()) << c.spot;
    }
    // Here remote starts off and the spot is valid, so the first command must be H1, and remote is
    // on afterwards.
    ReceiverRig released("535");
    released.state.set_remote(false);
    tune_from_spot(released.receiver, "7040.0");
    ASSERT_TRUE(released.drain());
    EXPECT_EQ(released.channel.lines().first(), "H1");
    EXPECT_TRUE(released.state.now().remote);
}

} // namespace
