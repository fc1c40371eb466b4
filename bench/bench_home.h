#pragma once

#include "common/program_folder.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "stations/database_files.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A program folder for a benchmark: sondrel.ini with that text, and the
// databases it names made. Returns the settings the program will read.
inline Settings prepare_bench_home(const QString& folder, const QByteArray& ini_text) {
    QFile ini(folder + QStringLiteral("/sondrel.ini"));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write(ini_text);
        ini.close();
    }
    const Settings settings = read_settings(IniFile::load(ini.fileName()));
    QString error;
    init_missing_databases(DatabaseFiles::from_settings(ProgramFolder(folder), settings), &error);
    return settings;
}
