#pragma once

#include <QString>
#include <QStringList>

// The settings file a new program folder starts with, every key left out;
// written only where there is none (false with *error otherwise).
bool write_default_settings(const QString& path, QString* error);

// Makes a program folder that does not exist yet: the folder, the settings
// file, both databases (empty), the code lists found in shared_data, and the
// AudioRec and IPFiles folders. A folder that exists is left as it is (true);
// a file in its place, or a folder that cannot be made, gives false with
// *error saying which and why. Nothing that exists is overwritten.
bool prepare_program_folder(const QString& folder, const QString& shared_data, QString* error);

// Where the installed data files are: <prefix>/share/sondrel beside the
// executable's bin folder, else the executable's own folder (a build).
QString shared_data_folder(const QString& executable_dir);

// Copies the code lists (country.dat, broadcast.dat, site.dat) found in
// shared_data that the folder lacks; returns the files made. One that is
// there is never overwritten.
QStringList copy_missing_code_lists(const QString& folder, const QString& shared_data);
