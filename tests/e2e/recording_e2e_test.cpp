// A broadcast recorded by its timed event, in the whole program against the
// simulated receiver and the tests' sound server, and listed on the Audio
// page with what was heard.
#include "audio/qt_audio_engine.h"
#include "signal/signal_units.h"
#include "support/fake_clock.h"
#include "support/sound.h"
#include "timer/timer_scheduler.h"
#include "window_bench.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

TEST(Recordings, ATimedBroadcastIsListedWithWhatWasHeard) {
    if (!have_sound_server()) {
        GTEST_SKIP() << "no sound server (make test starts one)";
    }
    FakeClock clock;
    // Sunday 13 December 2026 in UTC, whatever the local zone.
    const QDate sunday(2026, 12, 13);
    const auto at_utc = [&](int hour, int minute) {
        clock.local = QDateTime(sunday, QTime(hour, minute, 5), Qt::UTC).toLocalTime();
    };
    at_utc(20, 58);
    Bench b(SimulatedReceiver::Model::Nrd535, "model=535");
    QString error;
    ASSERT_TRUE(b.sim.load_signals("6000 150\n9420 60\n", &error)) << error.toStdString();
    b.clock = &clock;
    {
        // As "Record this broadcast" makes it: UTC, on Sundays, the recorder.
        const QString connection = QStringLiteral("recording-e2e");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(b.dir.filePath("sondrel.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(
                "INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, decoder, modo, "
                "bwidth, atten, agc, relais, radio, utc, days) VALUES ('21:00', '21:02', "
                "'6000.000', 'Radio Habana Cuba', '', 'Audio-Recorder', 'AM', 'WIDE', 'OFF', "
                "'SLOW', 'OFF', 'ON', 1, '7')"));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    b.start(false);
    b.app->scheduler().run();
    run_events_for(500);

    // A tone into the sink the recorder listens to.
    QtAudioEngine player;
    player.set_player_volume(100);
    ASSERT_TRUE(
        player.open_player(write_tone(b.dir.filePath("tone.wav"), 1000, 16000, 10000), &error))
        << error.toStdString();
    at_utc(21, 0);
    ASSERT_TRUE(wait_until(
        [&] { return b.app->scheduler().state() == TimerScheduler::State::Executing; }, 5000));
    ASSERT_TRUE(wait_until([&] { return b.label("lbl_vfo_A") == "6000.000"; }, 5000));
    run_events_for(3000); // S-meter readings of 150 come in meanwhile
    at_utc(21, 2);
    ASSERT_TRUE(wait_until(
        [&] { return b.app->scheduler().state() == TimerScheduler::State::Waiting; }, 8000));
    player.close_player();

    auto* table = b.app->window().findChild<QTableWidget*>("tbl_recordings");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(wait_until(
        [&] {
            return table->rowCount() == 1 && table->item(0, 5) &&
                   !table->item(0, 5)->text().isEmpty();
        },
        5000));
    EXPECT_EQ(table->item(0, 0)->text(), "Radio Habana Cuba");
    EXPECT_EQ(table->item(0, 1)->text(), "6000.000");
    EXPECT_EQ(table->item(0, 2)->text(), "AM");
    EXPECT_EQ(table->item(0, 3)->text(), "2026-12-13 21:00");
    // About the three seconds the event ran on the real clock.
    const QStringList length = table->item(0, 4)->text().split(':');
    ASSERT_EQ(length.size(), 2);
    EXPECT_EQ(length[0], "0");
    EXPECT_GE(length[1].toInt(), 2);
    EXPECT_LE(length[1].toInt(), 6);
    EXPECT_EQ(table->item(0, 5)->text(), signal_units::s_units(150));
    EXPECT_EQ(table->item(0, 6)->text(),
              signal_units::s_units(150) + " .. " + signal_units::s_units(150));
    // The tone is in it.
    WavReader wav;
    ASSERT_TRUE(
        wav.open(QDir(b.dir.filePath("AudioRec")).filePath(table->item(0, 0)->toolTip()), &error))
        << error.toStdString();
    QByteArray sound(int(wav.data_bytes()), 0);
    sound.resize(int(wav.read(sound.data(), sound.size())));
    EXPECT_GT(peak_level(sound.constData(), sound.size(), wav.format().sampleFormat()), 8000);
    b.close_and_wait();
}

} // namespace
