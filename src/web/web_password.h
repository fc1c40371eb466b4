#pragma once

#include <QString>

class SettingsStore;

// The web remote's password as the settings keep it: only its salted hash,
// [web] password_hash, in a file readable by its owner alone. A password
// written into the file by hand as [web] password is replaced by its hash
// the first time it is read.
QString web_password_hash(SettingsStore& settings);
// A new password (empty: none); false with *error when it was not saved.
bool set_web_password(SettingsStore& settings, const QString& password, QString* error);
