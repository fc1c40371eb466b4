#pragma once

// The private sound server of the tests (scripts/sound-server, started by
// make test) and a tone to play into its null sink.
#include "audio/wav_file.h"

#include <QMediaDevices>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

inline bool have_sound_server() {
    return !QMediaDevices::audioOutputs().isEmpty() && !QMediaDevices::audioInputs().isEmpty();
}

// A 16-bit mono tone (amplitude 0 for silence) of that length.
inline QString write_tone(const QString& path, double hz, int amplitude, int ms) {
    const int rate = 22050;
    std::vector<qint16> s(std::size_t(rate) * ms / 1000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = qint16(amplitude * std::sin(2 * M_PI * hz * double(i) / rate));
    }
    // The writer makes 8-bit files at any rate: enough for a test tone.
    WavWriter w;
    QString error;
    EXPECT_TRUE(w.open(path, rate, &error)) << error.toStdString();
    w.write(s.data(), qsizetype(s.size()));
    w.close();
    return path;
}
