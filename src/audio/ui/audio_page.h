#pragma once

#include <QWidget>

class AudioControl;
class AudioSetup;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;

// The "  Audio" page: the recordings, the player, the recorder with its
// squelch and the monitor, as AudioControl runs them.
class AudioPage : public QWidget {
    Q_OBJECT
public:
    // volumes and squelch: the saved slider positions.
    AudioPage(AudioControl& control, int realtime, int playback, int squelch,
              QWidget* parent = nullptr);

    // The page with its "Audio properties" dialog, made once and kept (what
    // Quit leaves stays chosen); saved properties end what is playing.
    static AudioPage* make(AudioControl& control, AudioSetup& setup, int realtime, int playback,
                           int squelch, QWidget* window);

    // A widget above the recordings' file list (the recordings table).
    void add_above_files(QWidget* widget);

    int realtime_volume() const;
    int playback_volume() const;
    int squelch_position() const;

signals:
    void setup_requested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show_state();
    QPushButton* button(const char* name, const QString& caption);
    QSlider* slider(const char* name, const QString& accessible, int lowest, int highest);

    AudioControl& control_;
    QBoxLayout* files_column_ = nullptr;
    QListWidget* files_;
    QPushButton* play_;
    QPushButton* record_;
    QPushButton* setup_;
    QPushButton* stop_;
    QPushButton* delete_;
    QPushButton* on_;
    QPushButton* off_;
    QPushButton* rename_;
    QSlider* realtime_;
    QSlider* playback_;
    QCheckBox* squelch_on_;
    QSlider* squelch_;
    QProgressBar* level_;
    QLabel* recording_;
    QLabel* size_;
    QSlider* position_;
    QLabel* message_;
    QWidget* toolbar_;
};
