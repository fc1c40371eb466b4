#pragma once

#include "common/program_folder.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "stations/database_files.h"

// Makes the databases a program folder needs to start (after its
// sondrel.ini, if any, was written).
inline bool prepare_databases(const QString& folder, QString* error = nullptr) {
    QString why;
    const Settings s = read_settings(IniFile::load(folder + QStringLiteral("/sondrel.ini")));
    init_missing_databases(DatabaseFiles::from_settings(ProgramFolder(folder), s), &why);
    if (error) {
        *error = why;
    }
    return why.isEmpty();
}
