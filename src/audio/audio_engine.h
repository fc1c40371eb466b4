#pragma once

#include <QObject>
#include <QStringList>

// The three audio chains of the Audio page, as the page's logic drives them:
// the monitor (input straight to the output), the recorder (input to a WAV
// file) and the player (a WAV file to the output). Levels are peaks on the
// 16-bit scale (0..32767); volumes are percentages. A device identifier of
// -1 is the system's default device, n the n-th of its list.
class AudioEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QStringList input_names() const = 0;
    virtual QStringList output_names() const = 0;
    // Whether a sound server answers now, devices or not: one started after
    // the program is there, but the sound library does not come back to it.
    virtual bool sound_server_reachable() const = 0;
    virtual void set_input_device(int id) = 0;
    virtual void set_output_device(int id) = 0;

    virtual bool open_monitor(QString* error) = 0;
    virtual void close_monitor() = 0;
    virtual bool monitor_active() const = 0;
    virtual int monitor_level() const = 0;
    virtual void set_monitor_volume(int percent) = 0;
    virtual void set_monitor_muted(bool muted) = 0;

    virtual bool open_recorder(const QString& path, QString* error) = 0;
    // The file is complete once this returns.
    virtual void close_recorder() = 0;
    virtual bool recorder_active() const = 0;
    virtual int recorder_level() const = 0;
    virtual qint64 recorded_bytes() const = 0;
    virtual void set_squelch(bool enabled, int minimum_level) = 0;
    virtual bool squelch_holding() const = 0;

    virtual bool open_player(const QString& path, QString* error) = 0;
    virtual void close_player() = 0;
    virtual bool player_active() const = 0;
    virtual bool player_at_end() const = 0;
    virtual int player_level() const = 0;
    virtual qint64 player_position() const = 0;
    virtual qint64 player_size() const = 0;
    virtual void seek_player(qint64 bytes) = 0;
    virtual void pause_player() = 0;
    virtual void resume_player() = 0;
    virtual void set_player_volume(int percent) = 0;

    // The receiver's audio as it is captured, for listeners elsewhere:
    // 16 kHz 16-bit mono, told in blocks through stream_data.
    static constexpr int stream_rate = 16000;
    virtual bool open_stream(QString* error) = 0;
    virtual void close_stream() = 0;
    virtual bool stream_active() const = 0;

signals:
    // A block of the stream: 16-bit mono samples at stream_rate.
    void stream_data(const QByteArray& pcm);
    // Sound devices came or went.
    void devices_changed();
    // The recorder stopped by itself (its device went away, the disk is
    // full); the file is complete up to there.
    void recorder_lost(const QString& why);
};
