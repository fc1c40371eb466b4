#pragma once

#include "audio/wav_file.h"

#include <QString>
#include <vector>

// 16-bit mono samples as a WAV file (the writer makes it 8-bit at any rate:
// enough for the benchmarks' tones and clicks); the path.
inline QString write_wav(const QString& path, int rate, const std::vector<qint16>& samples) {
    WavWriter w;
    QString error;
    w.open(path, rate, &error);
    w.write(samples.data(), qsizetype(samples.size()));
    w.close();
    return path;
}
