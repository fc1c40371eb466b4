#include "panel/apply_settings.h"
#include "panel/receiver_session.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "support/receiver_rig.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace {

struct SessionRig : ReceiverRig {
    explicit SessionRig(const QString& model, bool debug = true) : ReceiverRig(model, debug) {
        channel.close(); // the session opens it
        closes_before = channel.closes;
    }
    ReceiverSession session{channel, link,    log,     commands, receiver,
                            smeter,  display, options, prompt};
    int closes_before = 0;
};

TEST(ReceiverSession, OpeningSequencePerModel) {
    struct Case {
        const char* model;
        QStringList sent;
        bool polling;
    } cases[] = {
        {"535", {"H1", "N0", "P+0000", "U00", "O0", "X0", "?", "I"}, true},
        {"525", {"H1"}, false},
    };
    for (const Case& c : cases) {
        SessionRig rig(c.model);
        rig.session.start({"/dev/fake", 4800});
        ASSERT_TRUE(wait_until([&] { return rig.channel.is_open() && rig.link.is_idle(); }));
        EXPECT_EQ(rig.channel.lines().mid(0, c.sent.size()), c.sent) << c.model;
        EXPECT_TRUE(rig.log.lines().contains("INFO > Serial port Open"));
        EXPECT_EQ(rig.channel.opened_with.device, "/dev/fake");
        if (c.polling) {
            EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Noise), "OFF");
            ASSERT_TRUE(wait_until([&] { return rig.channel.lines().contains("M"); }));
        } else {
            run_events_for(500);
            EXPECT_FALSE(rig.channel.lines().contains("M"));
        }
    }
}

TEST(ReceiverSession, PortThatCannotOpenBeepsOnceAndTheProgramGoesOn) {
    SessionRig rig("535");
    rig.channel.refuse_open = true;
    rig.session.start({"/dev/none", 4800});
    ASSERT_TRUE(wait_until([&] { return rig.prompt.beeps == 1; }));
    EXPECT_FALSE(rig.session.open_error().isEmpty());
    EXPECT_FALSE(rig.log.lines().contains("INFO > Serial port Open"));

    // The closing sequence still goes out (nowhere) and is logged.
    bool done = false;
    rig.session.close([&] { done = true; });
    ASSERT_TRUE(wait_until([&] { return done; }));
    QStringList sent;
    for (const QString& l : rig.log.lines()) {
        if (l.contains(" ->  ")) {
            sent.append(l.section(" ->  ", 1));
        }
    }
    EXPECT_EQ(sent, (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
    EXPECT_EQ(rig.prompt.beeps, 1);
}

TEST(ReceiverSession, CloseSendsTheClosingSequenceThenClosesThePort) {
    SessionRig rig("535");
    rig.session.start({"/dev/fake", 4800});
    ASSERT_TRUE(wait_until([&] { return rig.channel.lines().contains("M"); }));
    rig.link.manda_comandi_radio("L001199"); // unfinished work gives way
    bool done = false;
    QElapsedTimer t;
    t.start();
    rig.session.close([&] {
        done = true;
        EXPECT_FALSE(rig.channel.is_open());
    });
    ASSERT_TRUE(wait_until([&] { return done; }));
    const QStringList lines = rig.channel.lines();
    EXPECT_EQ(lines.mid(lines.size() - 7),
              (QStringList{"P+0000", "N0", "U00", "O0", "W+", "I0", "H0"}));
    EXPECT_FALSE(lines.contains("L001199"));
    EXPECT_GE(t.elapsed(), ReceiverSession::close_wait_ms);
    EXPECT_FALSE(rig.smeter.is_running());
    run_events_for(300);
    EXPECT_EQ(rig.channel.lines().size(), lines.size()); // nothing after H0
}

TEST(ApplySettings, ModelLabelChannelInfoLinesAndPort) {
    ReceiverRig rig("525", false);
    SerialPortConfig port;
    const Settings s535 = read_settings(IniFile::from_bytes(
        "[Radio]\nmodel=535\nconverter=1\nchannel=42\nShowBand=1\nComPort=/tmp/x.pty\n"));
    apply_receiver_settings(s535, rig.options, rig.state, rig.display, rig.log, port);
    EXPECT_TRUE(rig.options.is_535());
    EXPECT_FALSE(rig.options.converter);
    EXPECT_TRUE(rig.options.show_band);
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Model), "JRC-535");
    EXPECT_EQ(rig.display.text(ReceiverDisplay::Field::Channel), "42");
    EXPECT_EQ(rig.state.now().channel_number, 42);
    EXPECT_EQ(rig.display.smeter(), 5);
    EXPECT_EQ(rig.log.lines(), QStringList{"INFO > Selected receiver JRC-535"});
    EXPECT_EQ(port.device, "/tmp/x.pty");
    EXPECT_EQ(port.baud, 4800);
}

} // namespace
