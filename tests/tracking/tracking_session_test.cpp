#include "support/receiver_rig.h"
#include "support/wait.h"
#include "tracking/tracking_session.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Field = ReceiverDisplay::Field;

struct TrackingRig : ReceiverRig {
    TrackingRig() : session(receiver, log) {
        session.set_port(0); // any free port
        // The station labels are filled here so the tests can see Track ON, and each tuning
        // update, empty them.
        display.set_text(Field::StationName, "BBC");
        display.set_text(Field::StationCall, "G");
    }
    // A tracking program connected to the listener.
    bool feed(QTcpSocket& feeder) {
        feeder.connectToHost(QHostAddress::LocalHost, session.link().port());
        // Both the socket and the listener must see the connection before a line is written, or
        // the line has no feeder to come from.
        return feeder.waitForConnected(3000) &&
               wait_until([&] { return session.link().feeder_connected(); }, 3000);
    }
    QStringList sent() {
        // Draining first lets queued commands reach the channel. Clearing the writes afterwards
        // means each call returns only the commands sent since the previous call.
        drain();
        QStringList out = channel.lines();
        channel.writes.clear();
        return out;
    }
    TrackingSession session;
};

// Track ON retunes on each update; Track OFF keeps the page fresh and sends
// nothing; the feeder's coming and going is shown.
TEST(TrackingSession, TrackOnTunesTrackOffOnlyShows) {
    TrackingRig rig;
    EXPECT_EQ(rig.session.labels().name, "?");
    EXPECT_EQ(rig.session.connection_text(), "? ");
    rig.session.track_on();
    ASSERT_TRUE(rig.session.tracking_on());
    EXPECT_EQ(rig.display.text(Field::StationName), "") << "Track ON empties the labels";

    QTcpSocket feeder;
    ASSERT_TRUE(rig.feed(feeder));
    EXPECT_EQ(rig.session.connection_text(), "Connection opened");
    rig.display.set_text(Field::StationCall, "G");
    feeder.write("SN\"ISS (ZARYA)\" AZ123,4 EL10 DN14100000 DMusb AOS\"12:00\"\n");
    ASSERT_TRUE(wait_until([&] { return rig.session.labels().name == "ISS (ZARYA)"; }, 3000));
    EXPECT_EQ(rig.session.labels().azimuth, "123.4");
    EXPECT_EQ(rig.session.labels().note, "AOS (12:00)");
    // One tune is F followed by the hertz padded to eight digits, then D2 for USB, then I.
    EXPECT_EQ(rig.sent(), (QStringList{"F14100000", "D2", "I"}));
    EXPECT_EQ(rig.digits(), "14100000") << "the state follows at once";
    EXPECT_EQ(rig.display.text(Field::StationCall), "") << "each tuning update empties them";
    // Exactly one timestamped log line ending in the shown text is written for the update.
    EXPECT_EQ(
        rig.log.lines()
            .filter(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d.* ->  Ricevuto nuovi dati DDE$"))
            .size(),
        1)
        << rig.log.lines().join('\n').toStdString();

    feeder.write("SNX DN145800000 DMFM\n");
    ASSERT_TRUE(wait_until([&] { return rig.session.labels().name == "X"; }, 3000));
    EXPECT_EQ(rig.session.labels().downlink, "145800000 Hz") << "shown";
    // An out-of-range downlink is labelled and leaves a range note, but produces no commands.
    EXPECT_FALSE(rig.session.range_note().isEmpty());
    EXPECT_EQ(rig.sent(), QStringList{}) << "but beyond the receiver: not sent";

    rig.session.track_off();
    EXPECT_FALSE(rig.session.tracking_on());
    feeder.write("SNY DN7000000 DMLSB\n");
    ASSERT_TRUE(wait_until([&] { return rig.session.labels().name == "Y"; }, 3000));
    // Track OFF clears the range note.
    EXPECT_TRUE(rig.session.range_note().isEmpty());
    EXPECT_EQ(rig.sent(), QStringList{}) << "Track OFF sends nothing";

    // A line of blanks counts as no data: the name label says so, while the other labels keep the
    // last update.
    feeder.write(" \t\n");
    ASSERT_TRUE(
        wait_until([&] { return rig.session.labels().name == "No data received !"; }, 3000));
    EXPECT_EQ(rig.session.labels().downlink, "7000000 Hz") << "the last data stay";

    rig.session.track_on(); // the open listener is used again
    feeder.write("SNZ DN9655000 DMAM\n");
    ASSERT_TRUE(wait_until([&] { return rig.session.labels().name == "Z"; }, 3000));
    // 9655000 Hz is padded to F09655000, and AM gives D4.
    EXPECT_EQ(rig.sent(), (QStringList{"F09655000", "D4", "I"}));

    feeder.disconnectFromHost();
    ASSERT_TRUE(
        wait_until([&] { return rig.session.connection_text() == "Connection closed !"; }, 3000));
    EXPECT_TRUE(rig.session.tracking_on()) << "on until Track OFF";
}

// A feeder that floods: its updates replace each other, so at most one
// tune of tracking waits for the receiver at any time; Track OFF takes
// back what waits, and nothing of tracking is sent after it.
TEST(TrackingSession, AFloodKeepsOneTuneQueued) {
    TrackingRig rig;
    // With the link paced at 20 ms, 5000 lines outrun it. Tunes must therefore replace each other
    // rather than pile up.
    rig.link.set_pacing_ms(20);
    rig.session.track_on();
    QTcpSocket feeder;
    ASSERT_TRUE(rig.feed(feeder));
    QByteArray flood;
    for (int i = 0; i < 5000; ++i) {
        // Line i tunes 7000000 + 10·i Hz, so the last line, i = 4999, gives the 7049990 Hz label
        // waited for below.
        flood += "SNF DN" + QByteArray::number(7000000 + i * 10) + " DMUSB\n";
    }
    int longest = 0;
    // The queue length is sampled at each change of the session, which is when a tune can be
    // added.
    QObject::connect(&rig.session, &TrackingSession::changed,
                     [&] { longest = std::max(longest, int(rig.link.queued_commands().size())); });
    feeder.write(flood);
    ASSERT_TRUE(wait_until([&] { return rig.session.labels().downlink == "7049990 Hz"; }, 5000));
    EXPECT_LE(longest, 3) << "F, D and I of one tune";
    // The last tune is still waiting on the paced link when its label shows; Track OFF must remove
    // it.
    EXPECT_TRUE(rig.session.tune_queued());
    rig.session.track_off();
    EXPECT_TRUE(rig.link.queued_commands().isEmpty());
    EXPECT_FALSE(rig.session.tune_queued());
    rig.channel.writes.clear();
    run_events_for(200);
    EXPECT_EQ(rig.channel.lines(), QStringList{}) << "nothing of tracking after Track OFF";
    // Updates after Track OFF only show; Track ON again tunes the next one.
    rig.session.track_on();
    feeder.write("SNF DN9655000 DMAM\n");
    ASSERT_TRUE(wait_until([&] { return rig.session.labels().downlink == "9655000 Hz"; }, 3000));
    EXPECT_EQ(rig.sent(), (QStringList{"F09655000", "D4", "I"}));
}

// A port already taken: tracking stays off and the page says why.
TEST(TrackingSession, PortTakenLeavesTrackingOff) {
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    TrackingRig rig;
    rig.session.set_port(squatter.serverPort());
    rig.session.track_on();
    EXPECT_FALSE(rig.session.tracking_on());
    EXPECT_TRUE(rig.session.connection_text().contains(QString::number(squatter.serverPort())))
        << rig.session.connection_text().toStdString();
    // Track ON empties the labels even when the listener fails to open.
    EXPECT_EQ(rig.display.text(Field::StationName), "");
}

// Track ON with no feeder starts the tracking program's command line.
TEST(TrackingSession, TrackOnStartsTheTrackingProgram) {
    QTemporaryDir dir;
    const QString program = dir.filePath("sondrel_test_tracker");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$@\" > \"$1\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString marker = dir.filePath("started with");

    TrackingRig rig;
    // Both paths are quoted because the marker name holds a space. The script writes all its
    // arguments into the file named by the first one.
    rig.session.set_program(QStringLiteral("\"%1\" \"%2\" --pass").arg(program, marker));
    rig.session.track_on();
    ASSERT_TRUE(wait_until([&] { return QFile::exists(marker); }, 5000));
    QFile got(marker);
    // The file can exist before echo has written to it, so its content is polled until it ends
    // with the last argument.
    ASSERT_TRUE(wait_until(
        [&] { return got.open(QIODevice::ReadOnly) && got.readAll().endsWith("--pass\n"); }, 3000));
}

} // namespace
