#pragma once

#include <QString>
#include <QStringList>

class AudioEngine;
class Prompt;
class SettingsStore;

// "Audio properties" without its widgets: the device lists ("Wave Mapper",
// the system default, first), the chosen positions and the maximum
// recording time in minutes; Save applies and stores them.
class AudioSetup {
public:
    static constexpr int save_wait_ms = 500;

    AudioSetup(AudioEngine& engine, SettingsStore& settings, Prompt& prompt);

    QStringList inputs() const;
    QStringList outputs() const;
    // Position 0 is the default device (identifier -1), n the device n-1.
    static int identifier(int position) { return position - 1; }

    int in_position = 0;
    int out_position = 0;
    int max_minutes = 5;

    // The positions as the engine's devices.
    void apply();
    // Applies, then writes "InDevice", "OutDevice", "MaxRecTime" and "Mode";
    // a failed write is told.
    bool save();
    // "Volume": the system's volume control on its input or output devices,
    // started without waiting; nothing for the default device.
    void open_volume_control(bool input);

private:
    AudioEngine& engine_;
    SettingsStore& settings_;
    Prompt& prompt_;
};
