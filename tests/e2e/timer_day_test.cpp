// A day of timed events run by the scheduler on a fake clock: the receiver
// is nrdsim behind a pseudo-terminal, read through the program's own serial
// channel, and the decoder a fake server on loopback.
#include "decoder/decoder_link.h"
#include "nrdsim/pty_host.h"
#include "panel/qt_serial_channel.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/band_table.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"
#include "stations/database_files.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "support/fake_clock.h"
#include "support/fake_decoder.h"
#include "support/scripted_prompt.h"
#include "support/wait.h"
#include "timer/timer_scheduler.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Members are built in declaration order and many take references to earlier ones: host uses sim,
// link uses channel and log, scheduler uses receiver, lists and clock. Reordering the fields would
// hand a constructor an object not yet built.
struct DayRig {
    DayRig() {
        QString error;
        // The host must create the pseudo-terminal link before the channel opens the same path
        // below.
        EXPECT_TRUE(host.open(dir.filePath("nrd.pty"), &error)) << error.toStdString();
        // "M" lines, which the bench treats as S-meter queries, are dropped. They arrive at the
        // poller's pace, so keeping them would make what at() returns depend on timing.
        QObject::connect(&host, &PtyHost::command_received, [this](const QString& l) {
            if (l != "M") {
                received.append(l);
            }
        });
        EXPECT_TRUE(channel.open({dir.filePath("nrd.pty"), 4800}, &error)) << error.toStdString();
        options.model = "535";
        link.set_pacing_ms(5);
        QObject::connect(&link, &ReceiverLink::line_received, &dispatcher,
                         &AnswerDispatcher::dispatch_answer);
        // The databases are created if missing, then opened, so tbl_timer exists before add_timer
        // writes to it.
        init_missing_databases(files, &error);
        database.open_databases_at_start();
        lists.collega_dbgrid();
        // The second event names fax.ip. Its text is what the decoder's start message is checked
        // against.
        QDir().mkpath(dir.filePath("IPFiles"));
        QFile ip(dir.filePath("IPFiles/fax.ip"));
        EXPECT_TRUE(ip.open(QIODevice::WriteOnly));
        ip.write("FAX 120/576");
        ip.close();
        decoder.set_server("127.0.0.1", fake.port());
        decoder.set_process_name(decoder_name);
        // Short timings let each decoder exchange finish within the waits of at().
        DecoderLink::Timing quick;
        quick.settle_ms = 10;
        quick.exit_wait_ms = 20;
        quick.answer_ms = 100;
        quick.stop_answer_ms = 100;
        decoder.set_timing(quick);
        scheduler.set_periods(20, 20, 5);
    }
    // Every event is at 6000.000 in USB with the same settings; only the times, station and
    // decoder file differ. A failed ASSERT here returns from add_timer only, not from the test.
    void add_timer(const char* start, const char* stop, const char* station,
                   const char* decoder_file) {
        QSqlQuery q(database.station());
        q.prepare("INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, decoder, modo, "
                  "bwidth, atten, agc, relais, radio) VALUES (?,?,'6000.000',?,'',?,'USB','WIDE',"
                  "'OFF','SLOW','OFF','NONE')");
        for (const char* v : {start, stop, station, decoder_file}) {
            q.addBindValue(QString::fromLatin1(v));
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The clock at that minute; what nrdsim got meanwhile.
    QStringList at(const char* hhmm) {
        // Keeps the date and sets the time to three seconds past that minute: "06:00" gives
        // 06:00:03.
        clock.local.setTime(QTime::fromString(QString::fromLatin1(hhmm), "HH:mm").addSecs(3));
        run_events_for(80);
        // Waits up to 5 s, with the result ignored, for the link and decoder to settle. It then
        // runs 60 ms more for trailing lines before taking and clearing what was received.
        wait_until([this] { return link.is_idle() && !decoder.busy(); }, 5000);
        run_events_for(60);
        QStringList out = received;
        received.clear();
        return out;
    }

    QTemporaryDir dir;
    SimulatedReceiver sim{SimulatedReceiver::Model::Nrd535};
    PtyHost host{sim};
    QStringList received;
    FakeClock clock;
    ScriptedPrompt prompt;
    ReceiverStateStore state;
    ReceiverOptions options;
    BandTable bands;
    QtSerialChannel channel;
    TrafficLog log{clock, false};
    ReceiverDisplay display;
    ReceiverLink link{channel, log};
    SmeterPoller smeter{link, options};
    AnswerDispatcher dispatcher{state, display, log, options, bands};
    RadioCommands commands{state, options, link, display, smeter, prompt};
    Receiver receiver{state, options, link, display, commands, smeter, prompt};
    DatabaseFiles files{dir.filePath("sondrel.db"), dir.filePath("logbook.db")};
    StationDatabase database{files, "day-"};
    StationLists lists{database};
    FakeDecoder fake;
    QString decoder_name = QStringLiteral("sondrel-day-decoder.exe");
    DecoderProcess decoder_process{decoder_name};
    DecoderLink decoder{prompt, log, dir.filePath("IPFiles")};
    // The recorder actions only log "stop" and "record" here; the decoder actions drive the real
    // DecoderLink against the fake.
    QStringList recorder;
    TimerScheduler scheduler{receiver, log, lists, clock,
                             TimerScheduler::Actions{[this] { recorder.append("stop"); },
                                                     [this] { recorder.append("record"); },
                                                     [this](const QString& f) { decoder.start(f); },
                                                     [this] { decoder.stop(); }}};
};

TEST(TimerDay, EventsReachTheReceiverTheRecorderAndTheDecoder) {
    DayRig rig;
    rig.add_timer("06:00", "06:30", "Recorded", "Audio-Recorder");
    rig.add_timer("12:00", "12:10", "Weather fax", "fax.ip");
    // Replies the fake decoder server gives, in order, during the fax event.
    rig.fake.replies = {"OK;", "RUN;", "BYE;"};
    // A Sunday at 05:00, before either event, so nothing should be sent.
    rig.clock.local = QDateTime(QDate(2026, 12, 13), QTime(5, 0));
    rig.scheduler.run();
    EXPECT_EQ(rig.at("05:00"), QStringList{});

    // The commands an event start sends. Both events expect the same list because both timers
    // share the frequency and settings.
    const QStringList tune{"O0", "D2", "G0", "B0", "A0", "F06000000", "D2", "I"};
    EXPECT_EQ(rig.at("06:00"), tune);
    // A recording event first stops, then records.
    EXPECT_EQ(rig.recorder, (QStringList{"stop", "record"}));
    EXPECT_EQ(rig.at("06:30"), QStringList{"O0"});
    EXPECT_EQ(rig.recorder, (QStringList{"stop", "record", "stop"}));
    EXPECT_TRUE(rig.fake.received.isEmpty()) << "no decoder for a recording";
    EXPECT_EQ(rig.sim.frequency_digits(), "06000000") << "the receiver is where the event put it";

    EXPECT_EQ(rig.at("12:00"), tune);
    // Starting the decoder sends kExit first, then the start message built from fax.ip.
    ASSERT_EQ(rig.fake.received.size(), 2);
    EXPECT_EQ(rig.fake.received[0], DecoderLink::kExit);
    EXPECT_EQ(rig.fake.received[1], DecoderLink::start_message("FAX 120/576"));
    EXPECT_EQ(rig.at("12:10"), QStringList{"O0"});
    EXPECT_EQ(rig.fake.received.last(), DecoderLink::kExit) << "the stop ends the run";
    EXPECT_FALSE(rig.decoder.active());
    // With the day's events done, the next is the 06:00 one on Monday. The first 23 characters
    // hold exactly "Next event at Mon 06:00".
    EXPECT_EQ(rig.scheduler.event_text().left(23), "Next event at Mon 06:00") << "tomorrow";
    EXPECT_TRUE(rig.prompt.dialogs.isEmpty());
}

} // namespace
