#include "common/program_folder.h"

#include <QDir>

ProgramFolder::ProgramFolder(QString path) : path_(QDir(path).absolutePath()) {}

QString ProgramFolder::file(const QString& name) const {
    return QDir(path_).absoluteFilePath(name);
}
