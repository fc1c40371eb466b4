/*
 * Checks the WAV writer and reader, the choice of a recording's name and the squelch gate, all on
 * files in temporary folders and without a sound server. Recordings are written with WavWriter and
 * read back with WavReader. Odd formats are made with libsndfile through write_sound and must read
 * in the sample format the table names. Links, FIFOs, folders and cut or false files must be
 * refused with a reason or give a short read that ends. The squelch test feeds levels straight to
 * SquelchGate in 100 ms blocks.
 */
#include "audio/recording_name.h"
#include "audio/squelch.h"
#include "audio/wav_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <vector>

namespace {

// A file of that format, written by libsndfile itself.
bool write_sound(const QString& path, int format, int rate, int channels, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f) {
        return false;
    }
    // The samples are interleaved, frames times channels. A sine of amplitude 0.5 peaks at half of
    // full scale, about 16383 on the 16-bit level scale that the odd-format checks expect.
    std::vector<float> samples(std::size_t(frames) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * std::sin(float(i) * 0.1f);
    }
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return true;
}

// The recorder's file: 8-bit mono PCM that reads back as written, complete
// even before it is closed.
TEST(WavFile, RecordingsAreEightBitMonoAndCompleteAsTheyGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.wav");
    WavWriter writer;
    QString error;
    ASSERT_TRUE(writer.open(path, 11025, &error)) << error.toStdString();
    std::vector<qint16> tone(11025);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        // A 1 kHz tone sampled at 11025 Hz and peaking at 20000. One second of it is 11025
        // samples, which at one byte a sample is 11025 data bytes.
        tone[i] = qint16(20000 * std::sin(2 * M_PI * 1000 * double(i) / 11025));
    }
    ASSERT_TRUE(writer.write(tone.data(), qsizetype(tone.size())));
    EXPECT_EQ(writer.data_bytes(), 11025);

    WavReader early; // the header already tells the length
    ASSERT_TRUE(early.open(path, &error)) << error.toStdString();
    EXPECT_EQ(early.data_bytes(), 11025);
    writer.close();

    WavReader reader;
    ASSERT_TRUE(reader.open(path, &error));
    EXPECT_EQ(reader.format().sampleRate(), 11025);
    EXPECT_EQ(reader.format().channelCount(), 1);
    EXPECT_EQ(reader.format().sampleFormat(), QAudioFormat::UInt8);
    std::vector<char> block(4000);
    const qint64 got = reader.read(block.data(), qint64(block.size()));
    EXPECT_EQ(got, 4000);
    EXPECT_NEAR(peak_level(block.data(), got, QAudioFormat::UInt8), 20000, 300);
    // After byte 11000, 25 of the 11025 bytes remain, so the next 4000-byte read returns 25 and
    // the reader is at its end.
    reader.seek_bytes(11000);
    EXPECT_EQ(reader.position_bytes(), 11000);
    EXPECT_EQ(reader.read(block.data(), qint64(block.size())), 25);
    EXPECT_TRUE(reader.at_end());

    WavWriter again;
    EXPECT_FALSE(again.open(path, 11025, &error)) << "never over an existing file";
}

// A recording never goes through a symbolic link, even one to nothing: the
// next free name is taken and the link's target is never made.
TEST(WavFile, RecordingsStayInsideTheirFolder) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QDateTime at(QDate(2026, 12, 13), QTime(21, 5));
    const QString target = elsewhere.filePath("planted.wav");
    // The link points at a file that does not exist in another folder, and it bears the name
    // recording_name would pick first.
    ASSERT_TRUE(QFile::link(target, dir.filePath("Rec_2026-12-13_2105.wav")));
    const QString name = recording_name(dir.path(), at);
    // A dangling link still counts as taken, so the suffix _1 is added.
    EXPECT_EQ(name, "Rec_2026-12-13_2105_1.wav");
    WavWriter writer;
    QString error;
    ASSERT_TRUE(writer.open(dir.filePath(name), 11025, &error)) << error.toStdString();
    writer.close();
    // Even when asked to write at the link itself.
    EXPECT_FALSE(writer.open(dir.filePath("Rec_2026-12-13_2105.wav"), 11025, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing written outside the folder";
}

// Only a plain file plays: a FIFO (no writer will ever come) and a folder
// are refused at once with the reason.
TEST(WavFile, OnlyPlainFilesPlay) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.wav");
    // Opening a FIFO for reading would wait for a writer, so it must be refused before that. It is
    // reached here through a link, and the error still names the FIFO.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("link.wav")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.wav"));
    WavReader reader;
    QString error;
    EXPECT_FALSE(reader.open(dir.filePath("link.wav"), &error));
    EXPECT_EQ(error, "it is not a file but a FIFO or a device");
    EXPECT_FALSE(reader.open(dir.filePath("folder.wav"), &error));
    EXPECT_EQ(error, "it is a folder, not a sound file");
}

// Files that are not what they say, or odd: refused with a reason or read
// in a format a device takes; never a crash.
TEST(WavFile, OddAndBrokenFiles) {
    QTemporaryDir dir;
    const auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QString error;
    WavReader r;
    // A text file, an empty file, and a bare RIFF/WAVE header with nothing after it.
    for (const QString& path : {file("text.wav", "this is not a sound file at all\n"),
                                file("empty.wav", ""), file("riff.wav", "RIFF\x10\0\0\0WAVE")}) {
        EXPECT_FALSE(r.open(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }

    // Each libsndfile format with the sample format the reader must deliver: 24-bit comes as Int32
    // and u-law as Float.
    const struct {
        const char* name;
        int format, rate, channels;
        QAudioFormat::SampleFormat sample;
    } odd[] = {
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, QAudioFormat::Float},
        {"six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 6, QAudioFormat::Int16},
        {"slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 1, QAudioFormat::Int32},
        {"ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, QAudioFormat::Float},
    };
    for (const auto& o : odd) {
        const QString path = dir.filePath(o.name);
        ASSERT_TRUE(write_sound(path, o.format, o.rate, o.channels, 8000));
        ASSERT_TRUE(r.open(path, &error)) << o.name << error.toStdString();
        EXPECT_EQ(r.format().sampleFormat(), o.sample) << o.name;
        EXPECT_EQ(r.format().channelCount(), o.channels) << o.name;
        // 8000 frames at the delivered frame size, all of which must come in one read.
        std::vector<char> block(std::size_t(r.format().bytesPerFrame()) * 8000);
        EXPECT_EQ(r.read(block.data(), qint64(block.size())), qint64(block.size())) << o.name;
        EXPECT_NEAR(peak_level(block.data(), qint64(block.size()), o.sample), 16383, 400) << o.name;
    }

    // Cut short: what is there plays, then it ends.
    QFile whole(dir.filePath("slow.wav"));
    whole.open(QIODevice::ReadOnly);
    // The first 3000 bytes of the 24-bit file hold the header and part of the data. The whole file
    // reads as 8000 frames of 4 bytes, 32000 bytes, so the total must stay under that.
    const QString cut = file("cut.wav", whole.readAll().left(3000));
    ASSERT_TRUE(r.open(cut, &error)) << error.toStdString();
    std::vector<char> block(100000);
    qint64 total = 0;
    for (qint64 got; (got = r.read(block.data(), 4096)) > 0;) {
        total += got;
    }
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 8000 * 4);
    EXPECT_TRUE(r.at_end());
}

TEST(Squelch, HoldsSilenceBackAfterTheHoldTime) {
    SquelchGate gate;
    const int rate = 10000;
    const int block = rate / 10; // 100 ms blocks
    // While the gate is off, even a level of 0 passes.
    EXPECT_TRUE(gate.pass(0, block, rate)) << "off: everything passes";
    gate.set(true, 3000);
    // Twenty quiet blocks of level 500, below the minimum of 3000, make 2 seconds. The block that
    // reaches the hold time is the first one held, so one fewer than hold_ms/100 blocks pass.
    int passed = 0;
    for (int i = 0; i < 20; ++i) {
        passed += gate.pass(500, block, rate) ? 1 : 0;
    }
    EXPECT_EQ(passed, SquelchGate::hold_ms / 100 - 1) << "quiet blocks pass until the hold time";
    EXPECT_TRUE(gate.holding());
    // A level equal to the minimum counts as sound.
    EXPECT_TRUE(gate.pass(3000, block, rate)) << "a level at the minimum opens it";
    EXPECT_FALSE(gate.holding());
    gate.set(false, 3000);
    // Once the gate is off again, a 5-second block of silence passes at once.
    EXPECT_TRUE(gate.pass(0, rate * 5, rate));
}

} // namespace
