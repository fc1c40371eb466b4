#pragma once

#include <QDateTime>
#include <QString>

// The file name of a new recording in that folder: "Rec_YYYY-MM-DD_HHmm.wav"
// at that local time, or with "_1", "_2", ... before ".wav", the first that
// is free (a name a symbolic link has, even a dangling one, is not).
QString recording_name(const QString& folder, const QDateTime& local_time);
