#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

// What is known of a recording of the AudioRec folder: the station, the
// frequency and mode it was made on, when it started (UTC), its length, and
// the S-meter over it from the signal history (the NRD-535's). It is kept
// beside the recording as a small JSON file of the same name
// ("Rec_2026-12-13_0300.json" beside "Rec_2026-12-13_0300.wav"), written when
// the recording starts and again when it ends: a recording cut off by a crash
// keeps what was known at its start, and its length is read from the file.
struct RecordingNote {
    QString file; // the recording's file name in the folder
    QString station;
    std::optional<double> frequency_khz;
    QString mode;
    QDateTime start_utc;
    double seconds = 0;               // the length
    std::optional<int> smeter_median; // raw S-meter readings, 0..255
    std::optional<int> smeter_lowest;
    std::optional<int> smeter_highest;
    bool noted = false; // a note file was read (else only the file's own facts)
};

namespace recording_notes {

// "x.wav" -> "x.json".
QString note_path(const QString& recording_path);
bool write(const QString& recording_path, const RecordingNote& note, QString* error);
// The note of a recording with its length read from the file: what the note
// file says, where there is one that reads.
RecordingNote read(const QString& recording_path);
// Seconds of sound in a recording; 0 when it is not a sound file.
double wav_seconds(const QString& path);
// The recordings (*.wav) of a folder, oldest first by name.
QVector<RecordingNote> list(const QString& folder);
// The recording and its note deleted; false with *error when the recording
// could not be.
bool remove(const QString& recording_path, QString* error);

} // namespace recording_notes
