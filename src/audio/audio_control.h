#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class AudioEngine;
class Clock;
class Prompt;

// What the Audio page does, without its widgets: the monitor, the recorder
// and the player with the enabled state of every button, the texts of the
// page, the level bar and the position slider, the recordings' file list and
// its Delete and Rename. The page shows what is published here and sends the
// user's actions; changed() says when to look again.
class AudioControl : public QObject {
    Q_OBJECT
public:
    static constexpr int tick_ms = 100; // the level and position refresh
    static constexpr int double_click_wait_ms = 100;

    struct Buttons {
        bool play = true;
        bool record = true;
        bool stop = false;
        bool remove = true;
        bool setup = true;
        bool audio_on = true;
        bool audio_off = false;
        bool files = true;
        QString play_caption = QStringLiteral("Play");
        bool operator==(const Buttons&) const = default;
    };

    AudioControl(AudioEngine& engine, Prompt& prompt, const Clock& clock, QString folder,
                 QObject* parent = nullptr);

    const Buttons& buttons() const { return buttons_; }
    const QString& message() const { return message_; }
    const QString& recording_text() const { return recording_text_; }
    const QString& size_text() const { return size_text_; }
    int level() const { return level_; }       // 0..300
    int position() const { return position_; } // 0..100
    bool ticking() const { return timer_.isActive(); }
    const QString& folder() const { return folder_; }
    const QStringList& files() const { return files_; }
    const QString& selected() const { return selected_; }
    bool playing() const { return playing_; }
    bool paused() const { return paused_; }

    void select(const QString& name);
    // The file list again, as the folder now holds it; says so when the
    // folder is not there or is not a folder.
    void refresh_files();

    void audio_on();
    void audio_off();
    void record();
    void stop();
    void play();
    void play_file(const QString& name); // a double click
    void seek(int percent);              // the position slider, moved by the user
    void remove();
    void rename();

    void set_squelch(bool enabled, int position);
    void set_monitor_volume(int percent);
    void set_playback_volume(int percent);

    // One refresh of the level, the texts and the position.
    void tick();
    // Without sound devices: whether they came, or a sound server the sound
    // library will not use until the program starts again. Looked at every
    // server_look_ms while there are none.
    static constexpr int server_look_ms = 3000;
    void look_for_sound();

signals:
    void changed();
    // A recording began, or ended (Stop, a timed stop, its device lost).
    void recording_started(const QString& path);
    void recording_ended(const QString& path);

private:
    QTimer server_watch_;
    void stop_playback();
    void stop_recording();
    void on_recorder_lost(const QString& why);
    QString path_of(const QString& name) const;
    bool make_folder();

    AudioEngine& engine_;
    Prompt& prompt_;
    const Clock& clock_;
    QString folder_;
    QTimer timer_;
    Buttons buttons_;
    QString message_;
    QString recording_text_;
    QString size_text_ = QStringLiteral("-");
    int level_ = 0;
    int position_ = 0;
    QStringList files_;
    QString selected_;
    QString recording_path_;
    bool playing_ = false;
    bool paused_ = false;
};
