#include "audio/recording_note.h"
#include "audio/wav_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A recording of that many seconds at 8000 samples a second.
void record(const QString& path, int seconds) {
    WavWriter wav;
    QString error;
    ASSERT_TRUE(wav.open(path, 8000, &error)) << error.toStdString();
    const std::vector<qint16> second(8000, 1000);
    for (int s = 0; s < seconds; ++s) {
        ASSERT_TRUE(wav.write(second.data(), qsizetype(second.size())));
    }
    wav.close();
}

// A note written and read back beside its recording; a recording without a
// note (cut off before it was written, or made by another program) still
// shows with its length; a note that is not JSON is no note; Delete takes
// both files.
TEST(RecordingNote, KeptBesideTheRecording) {
    QTemporaryDir dir;
    const QString noted = dir.filePath("Rec_2026-12-13_0300.wav");
    const QString bare = dir.filePath("Rec_2026-12-14_0300.wav");
    const QString garbled = dir.filePath("Rec_2026-12-15_0300.wav");
    record(noted, 3);
    record(bare, 2);
    record(garbled, 1);
    RecordingNote n;
    n.station = "Radio Habana Cuba";
    n.frequency_khz = 6000.0;
    n.mode = "AM";
    n.start_utc = QDateTime(QDate(2026, 12, 13), QTime(3, 0), Qt::UTC);
    n.smeter_median = 120;
    n.smeter_lowest = 80;
    n.smeter_highest = 160;
    QString error;
    ASSERT_TRUE(recording_notes::write(noted, n, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("Rec_2026-12-13_0300.json")));
    QFile junk(recording_notes::note_path(garbled));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{not json");
    junk.close();

    const QVector<RecordingNote> list = recording_notes::list(dir.path());
    ASSERT_EQ(list.size(), 3);
    EXPECT_TRUE(list[0].noted);
    EXPECT_EQ(list[0].file, "Rec_2026-12-13_0300.wav");
    EXPECT_EQ(list[0].station, "Radio Habana Cuba");
    EXPECT_EQ(list[0].frequency_khz, 6000.0);
    EXPECT_EQ(list[0].start_utc, n.start_utc);
    EXPECT_NEAR(list[0].seconds, 3.0, 0.01) << "read from the file";
    EXPECT_EQ(list[0].smeter_median, 120);
    EXPECT_EQ(list[0].smeter_highest, 160);
    for (int i : {1, 2}) {
        EXPECT_FALSE(list[i].noted) << list[i].file.toStdString();
        EXPECT_FALSE(list[i].frequency_khz.has_value());
    }
    EXPECT_NEAR(list[1].seconds, 2.0, 0.01);

    ASSERT_TRUE(recording_notes::remove(noted, &error));
    EXPECT_FALSE(QFile::exists(noted));
    EXPECT_FALSE(QFile::exists(recording_notes::note_path(noted)));
    // A recording deleted outside the program: its note alone is no recording.
    ASSERT_TRUE(recording_notes::write(bare, n, &error));
    ASSERT_TRUE(QFile::remove(bare));
    EXPECT_EQ(recording_notes::list(dir.path()).size(), 1);
}

} // namespace
