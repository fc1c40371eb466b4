/*
 * Stands in for the audio engine in tests of the page's logic. Every query returns a public field
 * that the test sets beforehand, and the setters and opens mostly just record what they were
 * given, so the test can read it back. The one string fail decides whether each open succeeds, and
 * it becomes that open's error. One level field answers for the monitor, the recorder and the
 * player alike. Only open_recorder touches the disk, and lose_recorder lets a test drop a
 * recording from outside.
 */
#pragma once

#include "audio/audio_engine.h"

#include <QFile>

// The audio chains as the page's logic sees them, set by the test: which
// are open, their levels, sizes and positions, and whether opening works.
class FakeAudioEngine final : public AudioEngine {
public:
    QStringList input_names() const override { return inputs; }
    QStringList output_names() const override { return outputs; }
    bool sound_server_reachable() const override { return server; }
    void set_input_device(int id) override { input_id = id; }
    void set_output_device(int id) override { output_id = id; }

    // The error is always overwritten, with an empty string on success, so an earlier error in the
    // caller's string does not linger.
    bool open_monitor(QString* error) override {
        *error = fail;
        monitor = fail.isEmpty();
        return monitor;
    }
    void close_monitor() override { monitor = false; }
    bool monitor_active() const override { return monitor; }
    int monitor_level() const override { return level; }
    void set_monitor_volume(int percent) override { monitor_volume = percent; }
    void set_monitor_muted(bool m) override { muted = m; }

    bool open_recorder(const QString& path, QString* error) override {
        *error = fail;
        if (!fail.isEmpty()) {
            return false;
        }
        QFile f(path);
        // True only if the file could be created or truncated. The QFile closes when it leaves
        // scope, so an empty file stays at the path.
        recorder = f.open(QIODevice::WriteOnly);
        recording_path = path;
        return recorder;
    }
    void close_recorder() override { recorder = false; }
    bool recorder_active() const override { return recorder; }
    int recorder_level() const override { return level; }
    qint64 recorded_bytes() const override { return recorded; }
    void set_squelch(bool enabled, int minimum) override {
        squelch_on = enabled;
        squelch_minimum = minimum;
    }
    bool squelch_holding() const override { return holding; }

    bool open_player(const QString& path, QString* error) override {
        *error = fail;
        player = fail.isEmpty();
        // The path is kept even when the open fails, and the file itself is never looked at.
        played = path;
        return player;
    }
    void close_player() override { player = false; }
    bool player_active() const override { return player; }
    bool player_at_end() const override { return at_end; }
    int player_level() const override { return level; }
    qint64 player_position() const override { return position; }
    qint64 player_size() const override { return size; }
    // The position is taken as given, with no limit at size.
    void seek_player(qint64 bytes) override { position = bytes; }
    void pause_player() override { player_paused = true; }
    void resume_player() override { player_paused = false; }
    void set_player_volume(int percent) override { player_volume = percent; }
    // Unlike the other opens, success leaves *error as it was.
    bool open_stream(QString* error) override {
        if (!fail.isEmpty()) {
            *error = fail;
            return false;
        }
        return stream = true;
    }
    void close_stream() override { stream = false; }
    bool stream_active() const override { return stream; }

    void lose_recorder(const QString& why) {
        // The flag drops before the signal, so a slot that asks recorder_active() already sees
        // false.
        recorder = false;
        emit recorder_lost(why);
    }

    QStringList inputs{"Line In"};
    QStringList outputs{"Speakers"};
    QString fail; // the error of every open while not empty
    bool server = false;
    int input_id = -1, output_id = -1;
    bool stream = false;
    bool monitor = false, recorder = false, player = false, player_paused = false;
    bool muted = false, holding = false, at_end = false, squelch_on = false;
    int level = 0, monitor_volume = 0, player_volume = 0, squelch_minimum = 0;
    qint64 recorded = 0, position = 0, size = 0;
    QString recording_path, played;
};
