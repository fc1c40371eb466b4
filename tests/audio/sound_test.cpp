// The audio chains on a real sound server: make test starts PulseAudio with
// a null sink, and its monitor remapped as the default source, so what is
// played is what is captured.
#include "audio/audio_control.h"
#include "audio/qt_audio_engine.h"
#include "audio/wav_file.h"
#include "support/fake_clock.h"
#include "support/scripted_prompt.h"
#include "support/sound.h"
#include "support/wait.h"

#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Heard {
    double hz = 0;
    int level = 0;
    qint64 bytes = 0;
};

// The frequency and the peak of the middle half of a recording, where the
// tone is sure to be. The frequency comes from the periods between rising
// zero crossings, those far from the median left out: a moment the loaded
// test machine let the player run dry is a gap in the tone, not another pitch.
Heard analyse(const QString& path) {
    WavReader r;
    QString error;
    Heard h;
    if (!r.open(path, &error)) {
        ADD_FAILURE() << error.toStdString();
        return h;
    }
    h.bytes = r.data_bytes();
    std::vector<char> data(std::size_t(h.bytes));
    r.read(data.data(), h.bytes);
    const std::size_t from = data.size() / 4, to = data.size() * 3 / 4;
    std::vector<std::size_t> periods;
    std::size_t last = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        const int a = static_cast<unsigned char>(data[i - 1]) - 128;
        const int b = static_cast<unsigned char>(data[i]) - 128;
        if (a < 0 && b >= 0) {
            if (last > 0) {
                periods.push_back(i - last);
            }
            last = i;
        }
    }
    if (periods.size() < 10) {
        ADD_FAILURE() << "no tone in the recording";
        return h;
    }
    std::vector<std::size_t> sorted = periods;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = double(sorted[sorted.size() / 2]);
    double sum = 0;
    int kept = 0;
    for (const std::size_t p : periods) {
        if (std::abs(double(p) - median) <= median / 5) {
            sum += double(p);
            ++kept;
        }
    }
    EXPECT_GT(kept, int(periods.size()) * 9 / 10) << "the tone is mostly unbroken";
    h.hz = double(r.format().sampleRate()) * kept / sum;
    h.level = peak_level(data.data() + from, qint64(to - from), QAudioFormat::UInt8);
    return h;
}

// A 1 kHz tone played into the sink is in the recording, at its pitch and
// about its level.
TEST(Sound, ATonePlayedIsRecorded) {
    if (!have_sound_server()) {
        GTEST_SKIP() << "no sound server (make test starts one)";
    }
    QTemporaryDir dir;
    QtAudioEngine engine;
    engine.set_player_volume(100);
    QString error;
    ASSERT_TRUE(engine.open_player(write_tone(dir.filePath("tone.wav"), 1000, 16000, 8000), &error))
        << error.toStdString();
    run_events_for(300);
    const QString recording = dir.filePath("rec.wav");
    ASSERT_TRUE(engine.open_recorder(recording, &error)) << error.toStdString();
    run_events_for(6000);
    EXPECT_GT(engine.recorded_bytes(), 11025);
    EXPECT_GT(engine.recorder_level(), 8000);
    engine.close_recorder();
    engine.close_player();
    const Heard h = analyse(recording);
    EXPECT_NEAR(h.hz, 1000, 25);
    EXPECT_NEAR(h.level, 16000, 4000);
}

// With the squelch on, silence stays out of the file after the hold time;
// the tone goes in.
TEST(Sound, TheSquelchLeavesSilenceOut) {
    if (!have_sound_server()) {
        GTEST_SKIP() << "no sound server (make test starts one)";
    }
    QTemporaryDir dir;
    QtAudioEngine engine;
    engine.set_player_volume(100);
    engine.set_squelch(true, 3000);
    QString error;
    ASSERT_TRUE(engine.open_recorder(dir.filePath("rec.wav"), &error)) << error.toStdString();
    ASSERT_TRUE(wait_until([&] { return engine.squelch_holding(); }, 8000));
    const qint64 held = engine.recorded_bytes();
    EXPECT_LE(held, 11025 * (SquelchGate::hold_ms + 300) / 1000) << "the hold time at most";
    run_events_for(1000);
    EXPECT_EQ(engine.recorded_bytes(), held) << "silence stays out";
    ASSERT_TRUE(
        engine.open_player(write_tone(dir.filePath("tone.wav"), 1000, 16000, 3000), &error));
    EXPECT_TRUE(wait_until([&] { return engine.recorded_bytes() > held + 11025 / 2; }, 5000));
    EXPECT_FALSE(engine.squelch_holding());
    engine.close_recorder();
}

bool pactl(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("pactl"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The input goes away in the middle of a recording: the recording ends by
// itself and its file is whole, every byte recorded in it.
TEST(Sound, ARecordingWhoseDeviceGoesIsComplete) {
    if (!have_sound_server() || !pactl({"info"})) {
        GTEST_SKIP() << "no sound server with pactl (make test starts one)";
    }
    QTemporaryDir dir;
    QtAudioEngine engine;
    QSignalSpy lost(&engine, &AudioEngine::recorder_lost);
    const QString path = dir.filePath("rec.wav");
    QString error;
    ASSERT_TRUE(engine.open_recorder(path, &error)) << error.toStdString();
    ASSERT_TRUE(wait_until([&] { return engine.recorded_bytes() > 11025; }, 8000));
    // The input stops delivering, as a USB sound card pulled out does.
    ASSERT_TRUE(pactl({"suspend-source", "sondrel_in", "1"}));
    const bool ended = wait_until([&] { return lost.count() == 1; }, 8000);
    EXPECT_TRUE(pactl({"suspend-source", "sondrel_in", "0"})); // back for the other tests
    ASSERT_TRUE(ended);
    EXPECT_FALSE(engine.recorder_active());
    WavReader r;
    ASSERT_TRUE(r.open(path, &error)) << error.toStdString();
    EXPECT_GT(r.data_bytes(), 11025);
    // RIFF pads an odd chunk with one byte, which the header does not count.
    EXPECT_EQ(r.data_bytes() + (r.data_bytes() % 2), QFileInfo(path).size() - 44)
        << "the header counts every byte";
}

// The page's player: the progress climbs and ends in "Finished playing back".
TEST(Sound, PlaybackAdvancesToItsEnd) {
    if (!have_sound_server()) {
        GTEST_SKIP() << "no sound server (make test starts one)";
    }
    QTemporaryDir dir;
    write_tone(dir.filePath("tone.wav"), 440, 8000, 1500);
    QtAudioEngine engine;
    ScriptedPrompt prompt;
    FakeClock clock;
    AudioControl control(engine, prompt, clock, dir.path());
    control.refresh_files();
    control.select("tone.wav");
    QStringList messages;
    QObject::connect(&control, &AudioControl::changed, [&] {
        if (messages.isEmpty() || messages.last() != control.message()) {
            messages.append(control.message());
        }
    });
    control.play();
    ASSERT_TRUE(engine.player_active()) << control.message().toStdString();
    ASSERT_TRUE(wait_until([&] { return control.message() == "Finished playing back"; }, 5000))
        << messages.join(" | ").toStdString();
    EXPECT_GE(messages.filter("Playing back  (").size(), 3) << messages.join(" | ").toStdString();
    EXPECT_TRUE(control.buttons().stop);
    control.stop();
    EXPECT_EQ(control.buttons(), AudioControl::Buttons{});
}

} // namespace
