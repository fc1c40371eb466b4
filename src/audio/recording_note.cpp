/*
 * Keeps a recording's note as a JSON file beside it. write turns a RecordingNote into JSON and
 * stores it with write_file_atomically. read starts from the sound file's own name and length and
 * overlays whatever a readable note holds. list reads each .wav of a folder in name order, and
 * remove deletes the recording and then its note.
 */
#include "audio/recording_note.h"

#include "audio/wav_file.h"
#include "common/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace recording_notes {

QString note_path(const QString& recording_path) {
    const QFileInfo info(recording_path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

bool write(const QString& recording_path, const RecordingNote& n, QString* error) {
    QJsonObject o;
    o.insert(QStringLiteral("station"), n.station);
    // Optional fields are left out of the JSON when absent, so read leaves them unset.
    if (n.frequency_khz) {
        o.insert(QStringLiteral("frequency_khz"), *n.frequency_khz);
    }
    o.insert(QStringLiteral("mode"), n.mode);
    o.insert(QStringLiteral("start_utc"), n.start_utc.toUTC().toString(Qt::ISODate));
    // A length of zero or less is not stored, so read keeps the length measured from the sound
    // file.
    if (n.seconds > 0) {
        o.insert(QStringLiteral("seconds"), n.seconds);
    }
    if (n.smeter_median) {
        o.insert(QStringLiteral("smeter_median"), *n.smeter_median);
        o.insert(QStringLiteral("smeter_lowest"), *n.smeter_lowest);
        o.insert(QStringLiteral("smeter_highest"), *n.smeter_highest);
    }
    return write_file_atomically(note_path(recording_path), QJsonDocument(o).toJson(), error);
}

double wav_seconds(const QString& path) {
    WavReader wav;
    QString error;
    // A file that does not open, or has a sample rate of zero or less, counts as 0 seconds instead
    // of being divided by that rate.
    if (!wav.open(path, &error) || wav.format().sampleRate() <= 0) {
        return 0;
    }
    // Bytes divided by bytes per frame give frames, and frames divided by the rate give seconds:
    // 110250 bytes at 1 byte per frame and 11025 Hz give 10 seconds.
    return double(wav.data_bytes()) / wav.file_frame_bytes() / wav.format().sampleRate();
}

RecordingNote read(const QString& recording_path) {
    RecordingNote n;
    n.file = QFileInfo(recording_path).fileName();
    n.seconds = wav_seconds(recording_path);
    QFile f(note_path(recording_path));
    if (!f.open(QIODevice::ReadOnly)) {
        return n;
    }
    // Only the first 64 KiB are read; anything that is not a JSON object leaves the note unmarked,
    // with only the file's facts.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(64 * 1024));
    if (!doc.isObject()) {
        return n;
    }
    const QJsonObject o = doc.object();
    n.noted = true;
    n.station = o.value(QStringLiteral("station")).toString();
    if (o.value(QStringLiteral("frequency_khz")).isDouble()) {
        n.frequency_khz = o.value(QStringLiteral("frequency_khz")).toDouble();
    }
    n.mode = o.value(QStringLiteral("mode")).toString();
    n.start_utc =
        QDateTime::fromString(o.value(QStringLiteral("start_utc")).toString(), Qt::ISODate);
    if (const double s = o.value(QStringLiteral("seconds")).toDouble(); s > 0) {
        n.seconds = s;
    }
    const auto reading = [&o](const char* key) -> std::optional<int> {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? std::optional<int>(v.toInt()) : std::nullopt;
    };
    n.smeter_median = reading("smeter_median");
    n.smeter_lowest = reading("smeter_lowest");
    n.smeter_highest = reading("smeter_highest");
    // The S-meter readings count only as a full set of three; if any one is missing or not a
    // number, all three are dropped.
    if (!n.smeter_median || !n.smeter_lowest || !n.smeter_highest) {
        n.smeter_median.reset();
        n.smeter_lowest.reset();
        n.smeter_highest.reset();
    }
    return n;
}

QVector<RecordingNote> list(const QString& folder) {
    QVector<RecordingNote> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        out.append(read(dir.filePath(name)));
    }
    return out;
}

bool remove(const QString& recording_path, QString* error) {
    QFile recording(recording_path);
    // A recording that is already gone is not an error; the note is removed in either case, and a
    // failure to remove it is ignored.
    if (recording.exists() && !recording.remove()) {
        *error = recording.errorString();
        return false;
    }
    QFile::remove(note_path(recording_path));
    return true;
}

} // namespace recording_notes
