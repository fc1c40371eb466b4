#include "settings/settings_store.h"

SettingsStore::SettingsStore(QString path)
    : path_(std::move(path)), ini_(IniFile::load(path_)), settings_(read_settings(ini_)) {}

bool SettingsStore::save_window_and_volumes(int realtime, int playback, int squelch,
                                            const WindowPlacement& window, QString* error) {
    ::save_window_and_volumes(ini_, realtime, playback, squelch, window);
    return ini_.save(path_, error);
}
