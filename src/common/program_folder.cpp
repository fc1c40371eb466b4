/*
 * Resolves the program's folder, and the absolute paths of files in it, from the --home option,
 * the executable's folder or the user's data folder.
 */
#include "common/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The path is made absolute against the current directory once, so a later change of that
// directory does not move the folder.
ProgramFolder::ProgramFolder(QString path) : path_(QDir(path).absolutePath()) {}

QString ProgramFolder::file(const QString& name) const {
    // An absolute name comes back as it is; a relative one is joined to the folder.
    return QDir(path_).absoluteFilePath(name);
}

QString choose_program_folder(const QString& home_option, const QString& executable_dir,
                              const QString& data_home) {
    if (!home_option.isEmpty()) {
        return QDir(home_option).absolutePath();
    }
    // Only a regular file named sondrel.ini counts; a folder of that name does not.
    if (QFileInfo(QDir(executable_dir).filePath(QStringLiteral("sondrel.ini"))).isFile()) {
        return QDir(executable_dir).absolutePath();
    }
    return QDir(data_home).absoluteFilePath(QStringLiteral("sondrel"));
}

QString user_data_home() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
