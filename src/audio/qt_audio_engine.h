#pragma once

#include "audio/audio_engine.h"
#include "audio/squelch.h"
#include "audio/wav_file.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>
#include <atomic>

class QAudioSink;
class QAudioSource;

// The audio chains on the system's sound server through Qt Multimedia
// (PulseAudio, or PipeWire's PulseAudio service), the files through
// libsndfile. Capture is 16-bit; the monitor plays 22050 Hz 8-bit mono, the
// recorder writes 11025 Hz 8-bit mono PCM, the player plays a file in its
// own format.
class QtAudioEngine final : public AudioEngine {
    Q_OBJECT
public:
    static constexpr int monitor_rate = 22050;
    static constexpr int recorder_rate = 11025;

    explicit QtAudioEngine(QObject* parent = nullptr);
    ~QtAudioEngine() override;

    QStringList input_names() const override;
    bool sound_server_reachable() const override;
    QStringList output_names() const override;
    void set_input_device(int id) override { input_id_ = id; }
    void set_output_device(int id) override { output_id_ = id; }

    bool open_monitor(QString* error) override;
    void close_monitor() override;
    bool monitor_active() const override { return monitor_in_ != nullptr; }
    int monitor_level() const override { return monitor_level_; }
    void set_monitor_volume(int percent) override;
    void set_monitor_muted(bool muted) override { monitor_muted_ = muted; }
    bool monitor_muted() const { return monitor_muted_; }

    bool open_recorder(const QString& path, QString* error) override;
    void close_recorder() override;
    bool recorder_active() const override { return recorder_in_ != nullptr; }
    int recorder_level() const override { return recorder_level_; }
    qint64 recorded_bytes() const override { return writer_.data_bytes(); }
    void set_squelch(bool enabled, int minimum_level) override;
    bool squelch_holding() const override { return squelch_.holding(); }

    bool open_player(const QString& path, QString* error) override;
    void close_player() override;
    bool player_active() const override { return player_out_ != nullptr; }
    bool player_at_end() const override;
    int player_level() const override { return playback_.level; }
    qint64 player_position() const override;
    qint64 player_size() const override;
    void seek_player(qint64 bytes) override;
    void pause_player() override;
    void resume_player() override;
    void set_player_volume(int percent) override;

    bool open_stream(QString* error) override;
    void close_stream() override;
    bool stream_active() const override { return stream_in_ != nullptr; }

private:
    QMediaDevices* devices_ = nullptr;
    // The reader as the player's output pulls from it.
    class Playback final : public QIODevice {
    public:
        WavReader reader;
        std::atomic<int> level{0};
        bool metering = true;

        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override;

    protected:
        qint64 readData(char* data, qint64 max) override;
        qint64 writeData(const char*, qint64) override { return -1; }
    };

    QAudioDevice input() const;
    QAudioDevice output() const;
    void on_monitor_data();
    void on_recorder_data();
    void on_recorder_state();

    int input_id_ = -1;
    int output_id_ = -1;
    int monitor_volume_ = 10;
    int player_volume_ = 10;

    QAudioSource* stream_in_ = nullptr;
    QPointer<QIODevice> stream_in_io_;
    QAudioSource* monitor_in_ = nullptr;
    QAudioSink* monitor_out_ = nullptr;
    QPointer<QIODevice> monitor_in_io_;
    QPointer<QIODevice> monitor_out_io_;
    int monitor_level_ = 0;
    bool monitor_muted_ = false;

    // A source that delivers nothing for this long has gone (the sound
    // server does not always say so).
    static constexpr int silent_source_ms = 4000;
    void check_recorder_flow();
    QTimer recorder_watch_;
    QElapsedTimer recorder_last_data_;
    QAudioSource* recorder_in_ = nullptr;
    QPointer<QIODevice> recorder_in_io_;
    WavWriter writer_;
    SquelchGate squelch_;
    int recorder_level_ = 0;

    QAudioSink* player_out_ = nullptr;
    Playback playback_;
    qint64 seek_base_bytes_ = 0;   // where the last seek went
    qint64 played_at_seek_us_ = 0; // the output's played time then
};

// The words for a device's error state.
QString audio_error_text(int error);

// Whether the PulseAudio (or PipeWire's) server socket answers: the one
// PULSE_SERVER names ("unix:PATH"), else $XDG_RUNTIME_DIR/pulse/native.
bool pulse_server_reachable();
