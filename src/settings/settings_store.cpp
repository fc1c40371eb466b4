/*
 * Holds the settings path, the IniFile loaded from it and the Settings read once at construction.
 * Each save method edits the in-memory IniFile and then saves the whole file atomically, so every
 * edit made so far goes out together. After a load error the IniFile refuses to save, so each save
 * method returns false.
 */
#include "settings/settings_store.h"

#include <QFile>

// path_ is used for loading because the parameter path has already been moved from.
SettingsStore::SettingsStore(QString path)
    : path_(std::move(path)), ini_(IniFile::load(path_)), settings_(read_settings(ini_)) {}

bool SettingsStore::save_window_and_volumes(int realtime, int playback, int squelch,
                                            const WindowPlacement& window, QString* error) {
    ::save_window_and_volumes(ini_, realtime, playback, squelch, window);
    return ini_.save(path_, error);
}

bool SettingsStore::save_audio(int in_device, int out_device, const QString& max_rec_time,
                               QString* error) {
    const QString audio = QStringLiteral("Audio");
    ini_.write_integer(audio, QStringLiteral("InDevice"), in_device);
    ini_.write_integer(audio, QStringLiteral("OutDevice"), out_device);
    ini_.write_string(audio, QStringLiteral("MaxRecTime"), max_rec_time);
    // Mode is rewritten with the value read at start; settings_ is updated below even when the
    // save fails.
    ini_.write_string(audio, QStringLiteral("Mode"), settings_.audio_mode);
    settings_.in_device = in_device;
    settings_.out_device = out_device;
    settings_.max_rec_time = max_rec_time;
    return ini_.save(path_, error);
}

// An absent key and an empty value both give an empty string.
QString SettingsStore::text(const QString& section, const QString& key) const {
    return ini_.read_string(section, key, QString());
}

// All values are written before one save, so the file is written once for the whole list.
bool SettingsStore::save_texts(const QString& section,
                               const QList<std::pair<QString, QString>>& values, QString* error) {
    for (const auto& [key, value] : values) {
        ini_.write_string(section, key, value);
    }
    return ini_.save(path_, error);
}

bool SettingsStore::restrict_to_owner(QString* error) const {
    QFile file(path_);
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}
