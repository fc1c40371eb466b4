// audio_bench [SECONDS]: the audio chains on the sound server (make bench
// starts a private PulseAudio with a null sink): CPU of monitoring and of
// recording over SECONDS each (default 60), the resident memory through the
// recording, and the monitor's latency from input to output, measured with a
// click played into the sink: the click and its copy from the monitor both
// come back through the sink's monitor, and the recording between them is
// the monitor path.
#include "audio/qt_audio_engine.h"
#include "audio/wav_file.h"
#include "bench_audio.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
// 200 ms of silence, a 5 ms burst at 3 kHz, a second of silence.
QString write_click(const QString& path) {
    const int rate = 22050;
    std::vector<qint16> s(std::size_t(rate) * 1205 / 1000, 0);
    const std::size_t from = std::size_t(rate) / 5;
    for (std::size_t i = 0; i < std::size_t(rate) / 200; ++i) {
        s[from + i] = qint16(30000 * std::sin(2 * M_PI * 3000 * double(i) / rate));
    }
    return write_wav(path, rate, s);
}

// The times (ms) of the click and of the first copy after it in a recording.
std::pair<double, double> click_times(const QString& path) {
    WavReader r;
    QString error;
    if (!r.open(path, &error)) {
        return {-1, -1};
    }
    std::vector<char> data(std::size_t(r.data_bytes()));
    r.read(data.data(), qint64(data.size()));
    const double rate = r.format().sampleRate();
    const auto level = [&](std::size_t i) {
        return std::abs(int(static_cast<unsigned char>(data[i])) - 128) << 8;
    };
    std::size_t first = 0;
    while (first < data.size() && level(first) < 12000) {
        ++first;
    }
    // The copy, at half volume, starts after the click has ended.
    std::size_t second = first + std::size_t(rate * 0.015);
    while (second < data.size() && level(second) < 4000) {
        ++second;
    }
    if (first >= data.size() || second >= data.size()) {
        return {-1, -1};
    }
    return {first * 1000 / rate, second * 1000 / rate};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    if (QMediaDevices::audioInputs().isEmpty() || QMediaDevices::audioOutputs().isEmpty()) {
        std::printf("audio: no sound server, nothing measured\n");
        return 0;
    }
    QTemporaryDir dir;
    QtAudioEngine engine;
    QString error;

    // Latency: the monitor at half volume, so that its copies of the click fade.
    engine.set_monitor_volume(50);
    engine.set_player_volume(100);
    if (!engine.open_monitor(&error)) {
        std::printf("audio: monitor not opened: %s\n", qPrintable(error));
        return 1;
    }
    run_events_for(3000);
    const QString clicks = dir.filePath("clicks.wav");
    engine.open_recorder(clicks, &error);
    run_events_for(2500);
    engine.open_player(write_click(dir.filePath("click.wav")), &error);
    run_events_for(2000);
    engine.close_player();
    engine.close_recorder();
    const auto [click, copy] = click_times(clicks);
    if (click < 0) {
        std::printf("audio monitor latency: the click was not found in the recording\n");
    } else {
        std::printf("audio monitor latency: %.0f ms from input to output (target under 150 ms)\n",
                    copy - click);
    }

    // Monitoring alone.
    double cpu = cpu_seconds();
    run_events_for(seconds * 1000);
    cpu = cpu_seconds() - cpu;
    std::printf(
        "audio monitoring: %.2f s CPU over %d s = %.2f %% of one core (target under 3 %%)\n", cpu,
        seconds, 100 * cpu / seconds);
    engine.close_monitor();
    std::fflush(stdout);

    // Recording alone, its memory sampled every second.
    engine.open_recorder(dir.filePath("long.wav"), &error);
    run_events_for(1000);
    const long rss_start = resident_kib();
    long rss_peak = rss_start;
    cpu = cpu_seconds();
    for (int s = 0; s < seconds; ++s) {
        run_events_for(1000);
        rss_peak = std::max(rss_peak, resident_kib());
    }
    cpu = cpu_seconds() - cpu;
    const long rss_end = resident_kib();
    const qint64 bytes = engine.recorded_bytes();
    engine.close_recorder();
    std::printf("audio recording: %.2f s CPU over %d s = %.2f %% of one core (target under 3 %%); "
                "%lld bytes recorded\n",
                cpu, seconds, 100 * cpu / seconds, static_cast<long long>(bytes));
    std::printf("audio recording memory: resident %ld KiB after 1 s, %ld KiB at the end, peak "
                "%ld KiB (target: flat)\n",
                rss_start, rss_end, rss_peak);
    return 0;
}
