#pragma once

#include <QDialog>

class AudioSetup;
class QComboBox;
class QSpinBox;

// "Audio properties" (form_audio): the input and output devices with their
// volume controls, and the maximum recording time. Made once and kept: Quit
// keeps what was chosen in its controls.
class AudioDialog : public QDialog {
    Q_OBJECT
public:
    AudioDialog(AudioSetup& setup, QWidget* parent = nullptr);

signals:
    // Saved: the monitor is to be switched off (it opened the old devices).
    void saved();

private:
    AudioSetup& setup_;
    QComboBox* inputs_;
    QComboBox* outputs_;
    QSpinBox* minutes_;
};
