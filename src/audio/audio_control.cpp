/*
 * Runs the Audio page's logic over an AudioEngine: it opens and closes the monitor, the recorder
 * and the player, keeps each button's enabled state and the page's texts, and lists the WAV files
 * in the recordings folder. Each action changes this state and emits changed(), after which the
 * page reads the getters. A 100 ms timer runs tick() while something plays, records or monitors,
 * copying levels and position from the engine; it stops itself once nothing runs. A second timer
 * looks for sound devices when there were none at start, and the engine's recorder_lost ends a
 * recording from outside.
 */
#include "audio/audio_control.h"

#include "audio/audio_engine.h"
#include "audio/recording_name.h"
#include "audio/recording_note.h"
#include "common/clock.h"
#include "common/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {
// Compared by value in look_for_sound, which clears the message only when it is one of these two.
const QString kNoDevices =
    QStringLiteral("No sound devices: is a sound server (PulseAudio or PipeWire) running?");
const QString kRestart =
    QStringLiteral("A sound server runs now, started after Sondrel: start Sondrel again to use it");
} // namespace

AudioControl::AudioControl(AudioEngine& engine, Prompt& prompt, const Clock& clock, QString folder,
                           QObject* parent)
    : QObject(parent), engine_(engine), prompt_(prompt), clock_(clock), folder_(std::move(folder)) {
    timer_.setInterval(tick_ms);
    connect(&timer_, &QTimer::timeout, this, &AudioControl::tick);
    connect(&engine_, &AudioEngine::recorder_lost, this, &AudioControl::on_recorder_lost);
    server_watch_.setInterval(server_look_ms);
    connect(&server_watch_, &QTimer::timeout, this, &AudioControl::look_for_sound);
    connect(&engine_, &AudioEngine::devices_changed, this, &AudioControl::look_for_sound);
    // Only both lists empty at construction arms the watch; devices lost later do not start it.
    if (engine_.input_names().isEmpty() && engine_.output_names().isEmpty()) {
        message_ = kNoDevices;
        server_watch_.start();
    }
}

// Also called on every devices_changed. Devices present stops the watch; none plus a reachable
// server switches the message once.
void AudioControl::look_for_sound() {
    const bool devices = !engine_.input_names().isEmpty() || !engine_.output_names().isEmpty();
    if (devices) {
        server_watch_.stop();
        if (message_ == kNoDevices || message_ == kRestart) {
            message_.clear();
            emit changed();
        }
        return;
    }
    // Only from kNoDevices, so another message set meanwhile, or kRestart already shown, is left
    // alone.
    if (message_ == kNoDevices && engine_.sound_server_reachable()) {
        message_ = kRestart;
        emit changed();
    }
}

QString AudioControl::path_of(const QString& name) const {
    return QDir(folder_).filePath(name);
}

void AudioControl::select(const QString& name) {
    selected_ = name;
    emit changed();
}

// A missing folder gives an empty list without a message; only a file in its place is reported.
void AudioControl::refresh_files() {
    const QFileInfo info(folder_);
    if (info.exists() && !info.isDir()) {
        files_.clear();
        message_ = QStringLiteral("The recordings folder %1 is a file").arg(folder_);
    } else {
        files_ = QDir(folder_).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    }
    // A selection whose file is gone is cleared, so Play, Delete and Rename then do nothing.
    if (!files_.contains(selected_)) {
        selected_.clear();
    }
    emit changed();
}

bool AudioControl::make_folder() {
    const QFileInfo info(folder_);
    // Accepts an existing writable folder, or a missing one that mkpath creates with its parents.
    if ((info.isDir() && info.isWritable()) || (!info.exists() && QDir().mkpath(folder_))) {
        return true;
    }
    // The cause is chosen from the state read before mkpath: missing, unwritable folder, or a file
    // in the way.
    message_ =
        !info.exists() ? QStringLiteral("The recordings folder %1 cannot be made").arg(folder_)
        : info.isDir() ? QStringLiteral("The recordings folder %1 cannot be written").arg(folder_)
                       : QStringLiteral("The recordings folder %1 is a file").arg(folder_);
    emit changed();
    return false;
}

void AudioControl::audio_on() {
    QString error;
    if (!engine_.open_monitor(&error)) {
        prompt_.task(::message(PromptIcon::Error,
                               QStringLiteral("Unable to open Input device, error: "), error));
        return;
    }
    // The timer refreshes the monitor's level.
    timer_.start();
    buttons_.audio_off = true;
    buttons_.audio_on = false;
    emit changed();
}

void AudioControl::audio_off() {
    level_ = 0;
    engine_.close_monitor();
    buttons_.audio_off = false;
    buttons_.audio_on = true;
    // Setup is enabled again here, though audio_on never disables it.
    buttons_.setup = true;
    emit changed();
}

void AudioControl::record() {
    if (!make_folder()) {
        return;
    }
    // The file name comes from the folder and the local time; path_of joins it to the folder.
    const QString path = path_of(recording_name(folder_, clock_.now_local()));
    QString error;
    if (!engine_.open_recorder(path, &error)) {
        // The timer starts recordings too: said without waiting for a click.
        prompt_.notice(::message(PromptIcon::Error,
                                 QStringLiteral("Unable to open Input device, error = "), error));
        return;
    }
    // While recording, only Stop stays usable.
    buttons_.files = false;
    buttons_.play = false;
    buttons_.record = false;
    buttons_.remove = false;
    buttons_.setup = false;
    buttons_.stop = true;
    message_ = QStringLiteral("Recording: ") + QDir::toNativeSeparators(path);
    timer_.start();
    // Shows the new file in the list while the current selection is kept.
    refresh_files();
    // Set after the refresh; stop_recording empties it with std::exchange, so recording_ended is
    // emitted once per recording even if stop runs twice.
    recording_path_ = path;
    emit recording_started(path);
}

void AudioControl::stop_recording() {
    engine_.close_recorder();
    if (!recording_path_.isEmpty()) {
        emit recording_ended(std::exchange(recording_path_, QString()));
    }
    refresh_files();
    level_ = 0;
    buttons_.files = true;
    buttons_.play = true;
    buttons_.record = true;
    buttons_.remove = true;
    buttons_.stop = false;
    message_.clear();
    recording_text_.clear();
    size_text_.clear();
    // The timer keeps running while the monitor is on, since tick still has its level to show.
    if (!engine_.monitor_active()) {
        timer_.stop();
    }
    emit changed();
}

// stop_recording clears message_, so the reason is written after it; Setup is enabled here because
// stop_recording leaves it as it was.
void AudioControl::on_recorder_lost(const QString& why) {
    stop_recording();
    buttons_.setup = true;
    message_ = QStringLiteral("Recording ended: ") + why;
    emit changed();
}

void AudioControl::stop() {
    buttons_.setup = true;
    if (engine_.player_active()) {
        stop_playback();
    }
    if (engine_.recorder_active()) {
        stop_recording();
    }
    if (!files_.isEmpty()) {
        // After any stop, the selection moves to the last name of the sorted list.
        selected_ = files_.last();
    }
    emit changed();
}

// Leaves audio_off and the timer alone; tick stops the timer once nothing runs.
void AudioControl::stop_playback() {
    engine_.close_player();
    playing_ = false;
    paused_ = false;
    buttons_.audio_on = true;
    buttons_.record = true;
    buttons_.play = true;
    buttons_.remove = true;
    buttons_.stop = false;
    buttons_.play_caption = QStringLiteral("Play");
    emit changed();
}

void AudioControl::play() {
    if (selected_.isEmpty()) {
        return;
    }
    buttons_.setup = false;
    // A second Play while playing toggles pause; the caption reads Pause while sound plays and
    // Resume while paused.
    if (playing_) {
        paused_ = !paused_;
        if (paused_) {
            engine_.pause_player();
        } else {
            engine_.resume_player();
        }
        buttons_.play_caption = paused_ ? QStringLiteral("Resume") : QStringLiteral("Pause");
        emit changed();
        return;
    }
    // Only a "wav" suffix passes, in any case: "a.WAV" is accepted.
    if (QFileInfo(selected_).suffix().toLower() != QLatin1String("wav")) {
        message_ = QStringLiteral("Unknow file extension");
        emit changed();
        return;
    }
    playing_ = true;
    buttons_.play_caption = QStringLiteral("Pause");
    level_ = 0;
    // The monitor is closed and its level zeroed, and Audio On/Off are disabled so it cannot come
    // back during playback.
    engine_.close_monitor();
    buttons_.record = false;
    buttons_.remove = false;
    buttons_.audio_on = false;
    buttons_.audio_off = false;
    buttons_.stop = true;
    engine_.close_player();
    QString error;
    if (!engine_.open_player(path_of(selected_), &error)) {
        // Said at once, and the player back at rest.
        stop_playback();
        buttons_.setup = true;
        message_ = QStringLiteral("%1 cannot be played: %2").arg(selected_, error);
        emit changed();
        return;
    }
    timer_.start();
    emit changed();
}

void AudioControl::play_file(const QString& name) {
    selected_ = name;
    if (engine_.player_active()) {
        stop_playback();
    }
    if (engine_.recorder_active()) {
        stop_recording();
    }
    // Stopping happens at once, but Play waits double_click_wait_ms (100 ms). playing_ is already
    // false then, so play() starts the file instead of toggling pause.
    QTimer::singleShot(double_click_wait_ms, this, &AudioControl::play);
}

void AudioControl::seek(int percent) {
    if (!engine_.player_active()) {
        return;
    }
    // Divides first, in integers: size 1,000,050 at 50 gives 10,000 × 50 = 500,000 bytes.
    engine_.seek_player((engine_.player_size() / 100) * percent);
}

void AudioControl::tick() {
    if (engine_.monitor_active() && !engine_.recorder_active()) {
        // Engine levels run 0..32767, so a peak of 16384 shows as 163.
        level_ = engine_.monitor_level() / 100;
    } else if (engine_.recorder_active()) {
        level_ = engine_.recorder_level() / 100;
        // While the squelch holds, the size text keeps its last value.
        if (engine_.squelch_holding()) {
            recording_text_ = QStringLiteral("Pause");
        } else {
            recording_text_ = QStringLiteral("Rec");
            // recorded_bytes divided by 1000: 480,000 bytes shows as 480.
            size_text_ = QStringLiteral("File Size = %1 KBit").arg(engine_.recorded_bytes() / 1000);
        }
    } else if (engine_.player_active()) {
        if (!engine_.player_at_end()) {
            level_ = engine_.player_level() / 100;
            const qint64 size = engine_.player_size();
            const qint64 at = engine_.player_position();
            // 250,000 played of 1,000,000 gives 25; a size of 0 gives 0 instead of dividing by
            // zero.
            position_ = size > 0 && at > 0 ? int(std::lround(double(at) * 100 / size)) : 0;
            message_ = QStringLiteral("Playing back  ( %1 % )").arg(position_);
        } else {
            // The player stays active at its end, so the timer keeps ticking here until Stop.
            message_ = QStringLiteral("Finished playing back");
        }
    } else {
        // Nothing runs: a playback that was going has stopped; anything else
        // keeps its own words (why a file would not play, above all).
        if (playing_) {
            message_ = QStringLiteral("Stopped playing back");
            stop_playback();
        }
        level_ = 0;
        // The only place where tick stops its own timer.
        timer_.stop();
    }
    emit changed();
}

void AudioControl::remove() {
    if (selected_.isEmpty()) {
        return;
    }
    TaskDialog ask = yes_no_warning(QStringLiteral("Delete audio file ?"), selected_);
    ask.icon = PromptIcon::Question;
    // Only a result of 0 goes on to delete; anything else cancels.
    if (prompt_.task(ask) != 0) {
        return;
    }
    // The recording's note goes with it.
    if (QString error; !recording_notes::remove(path_of(selected_), &error)) {
        // The error message survives, because refresh_files does not touch message_.
        message_ = QStringLiteral("%1 could not be deleted: %2").arg(selected_, error);
    }
    refresh_files();
    // With no files left, the selection stays cleared by refresh_files.
    if (!files_.isEmpty()) {
        selected_ = files_.last();
    }
    emit changed();
}

void AudioControl::rename() {
    if (selected_.isEmpty()) {
        prompt_.beep();
        return;
    }
    const QString from = path_of(selected_);
    const QString to = prompt_.save_file(QStringLiteral("Rename"), QStringLiteral("wav (*.wav)"),
                                         from, QStringLiteral("wav"));
    // An empty answer is a cancelled dialog; the same file under another spelling is not moved.
    if (!to.isEmpty() && QFileInfo(to) != QFileInfo(from)) {
        // The dialog asked before an existing file is replaced; it is
        // replaced in one step, never removed first.
        const bool moved = QFileInfo::exists(to)
                               ? std::rename(QFile::encodeName(from).constData(),
                                             QFile::encodeName(to).constData()) == 0
                               : QFile::rename(from, to);
        // On failure the note keeps its old name.
        if (!moved) {
            prompt_.task(::message(PromptIcon::Error,
                                   QStringLiteral("Unable to create new audio file."), to));
        } else if (QFile::exists(recording_notes::note_path(from))) {
            // The recording's note goes with it (one the new name had is replaced).
            std::rename(QFile::encodeName(recording_notes::note_path(from)).constData(),
                        QFile::encodeName(recording_notes::note_path(to)).constData());
        }
    }
    // Refreshed even after a cancel; a renamed file's old name is gone, so the selection is
    // cleared.
    refresh_files();
}

void AudioControl::set_squelch(bool enabled, int position) {
    // The slider position is scaled by 100 to the engine's level scale: 50 gives 5000 of 32767.
    engine_.set_squelch(enabled, position * 100);
}

void AudioControl::set_monitor_volume(int percent) {
    engine_.set_monitor_volume(percent);
}

void AudioControl::set_playback_volume(int percent) {
    engine_.set_player_volume(percent);
}
