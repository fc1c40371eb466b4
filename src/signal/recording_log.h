#pragma once

#include "audio/recording_note.h"

#include <QObject>

class Clock;
class Receiver;
class SignalHistory;

// Writes the notes as recordings start and end: the receiver's state at the
// start, the S-meter readings of the signal history between start and end on
// that frequency at the end.
class RecordingLog : public QObject {
    Q_OBJECT
public:
    RecordingLog(const Receiver& receiver, SignalHistory& history, const Clock& clock,
                 QObject* parent = nullptr);

    void started(const QString& path);
    void ended(const QString& path);

signals:
    // A note was written (the list shows it again); or it could not be.
    void written(const QString& path);
    void failed(const QString& why);

private:
    const Receiver& receiver_;
    SignalHistory& history_;
    const Clock& clock_;
    QString path_;
    RecordingNote note_;
};
