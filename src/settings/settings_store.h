#pragma once

#include "settings/ini_file.h"
#include "settings/settings.h"

// sondrel.ini of the program folder: read once at start, written back at
// close without disturbing what the user wrote in it.
class SettingsStore {
public:
    explicit SettingsStore(QString path);

    const QString& path() const { return path_; }
    const Settings& settings() const { return settings_; }
    // Why the file could not be read; empty when it was (or does not exist).
    const QString& load_error() const { return ini_.error(); }

    bool save_window_and_volumes(int realtime, int playback, int squelch,
                                 const WindowPlacement& window, QString* error = nullptr);

    // The "Audio properties" dialog's Save: devices, maximum recording time
    // (seconds, as text) and the unused "Mode" as read.
    bool save_audio(int in_device, int out_device, const QString& max_rec_time,
                    QString* error = nullptr);

    // Keys outside the start-up settings (the spotter's account): read from
    // the file as loaded, and written into it and saved at once, so that the
    // save at close keeps them.
    QString text(const QString& section, const QString& key) const;
    bool save_texts(const QString& section, const QList<std::pair<QString, QString>>& values,
                    QString* error = nullptr);

    // The file readable and writable by its owner only (it holds a secret).
    bool restrict_to_owner(QString* error = nullptr) const;

private:
    QString path_;
    IniFile ini_;
    Settings settings_;
};
